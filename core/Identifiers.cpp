/*
 * Thin wrappers over Boost.Uuid. A new generator is built on each call, and a null text parses as
 * an empty string and so throws bad_lexical_cast.
 */
#include "core/Identifiers.h"

#include <boost/lexical_cast.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Quorvanta {

boost::uuids::uuid GenerateUuid() {
  return boost::uuids::random_generator()();
}

std::string UuidToString(const boost::uuids::uuid& id) {
  return boost::uuids::to_string(id);
}

boost::uuids::uuid ParseUuid(const char* text) {
  return boost::lexical_cast<boost::uuids::uuid>(std::string(text ? text : ""));
}

} // namespace Quorvanta

#pragma once

// Random identifiers (UUIDs) and their 36-character text form.

#include <string>

#include <boost/uuid/uuid.hpp>

namespace Quorvanta {

// A new random identifier (version 4, RFC 4122 variant) from a freshly seeded generator.
boost::uuids::uuid GenerateUuid();
// 32 lower-case hexadecimal digits in groups of 8-4-4-4-12 separated by hyphens.
std::string UuidToString(const boost::uuids::uuid& id);
// Accepts exactly the 36-character form (digits in either case); any other text raises
// boost::bad_lexical_cast.
boost::uuids::uuid ParseUuid(const char* text);

} // namespace Quorvanta

/*
 * Keeps the message as its own string; a null message becomes empty.
 */
#include "core/VException.h"

namespace Quorvanta {

VException::VException(const char* message) : message(message ? message : "") {}

const char* VException::what() const noexcept {
  return message.c_str();
}

} // namespace Quorvanta

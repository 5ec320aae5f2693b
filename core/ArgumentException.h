#pragma once

#include "core/DataException.h"

namespace Quorvanta {

// An argument the operation cannot accept.
class ArgumentException : public DataException {
public:
  explicit ArgumentException(const char* message) : DataException(message) {}
};

} // namespace Quorvanta

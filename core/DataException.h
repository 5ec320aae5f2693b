#pragma once

#include "core/VException.h"

namespace Quorvanta {

// Groups the failures caused by the data handed to the core.
class DataException : public VException {
public:
  explicit DataException(const char* message) : VException(message) {}
};

} // namespace Quorvanta

#pragma once

#include "core/VException.h"

namespace Quorvanta {

// A failure of input or output.
class IOException : public VException {
public:
  explicit IOException(const char* message) : VException(message) {}
};

} // namespace Quorvanta

#pragma once

#include "core/FileException.h"

namespace Quorvanta {

// A file whose format is not recognised or not supported.
class FileFormatException : public FileException {
public:
  explicit FileFormatException(const char* message) : FileException(message) {}
};

} // namespace Quorvanta

#pragma once

#include "core/FileException.h"

namespace Quorvanta {

// A file that exists but whose content could not be read.
class FileReadException : public FileException {
public:
  explicit FileReadException(const char* message) : FileException(message) {}
};

} // namespace Quorvanta

#pragma once

#include "core/FileException.h"

namespace Quorvanta {

// Groups the failures to write a file; thrown only as a subclass.
class FileWriteException : public FileException {
protected:
  explicit FileWriteException(const char* message) : FileException(message) {}
};

} // namespace Quorvanta

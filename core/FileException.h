#pragma once

#include "core/IOException.h"

namespace Quorvanta {

// A failure to open, read, write or list a file or folder.
class FileException : public IOException {
public:
  explicit FileException(const char* message) : IOException(message) {}
};

} // namespace Quorvanta

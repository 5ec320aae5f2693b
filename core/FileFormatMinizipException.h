#pragma once

#include "core/FileFormatException.h"

namespace Quorvanta {

// A zip archive the zip library could not read. The code is the failing call's result (a negative
// minizip error code), or 0 when the archive holds no entry of the wanted name. what() is the
// message alone.
class FileFormatMinizipException : public FileFormatException {
public:
  FileFormatMinizipException(const char* message, int code)
      : FileFormatException(message), code(code) {}

  int GetCode() const { return code; }

private:
  int code;
};

} // namespace Quorvanta

#pragma once

#include "core/FileWriteException.h"

namespace Quorvanta {

// An XML document that could not be written.
class XmlFileWriteException : public FileWriteException {
public:
  explicit XmlFileWriteException(const char* message) : FileWriteException(message) {}
};

} // namespace Quorvanta

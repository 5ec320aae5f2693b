#pragma once

#include "core/FileReadException.h"

namespace Quorvanta {

// An XML document that could not be parsed or lacks its root element.
class XmlFileReadException : public FileReadException {
public:
  explicit XmlFileReadException(const char* message) : FileReadException(message) {}
};

} // namespace Quorvanta

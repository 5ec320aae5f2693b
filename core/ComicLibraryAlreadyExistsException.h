#pragma once

#include "core/DataException.h"

namespace Quorvanta {

// A library that is already registered.
class ComicLibraryAlreadyExistsException : public DataException {
public:
  explicit ComicLibraryAlreadyExistsException(const char* message) : DataException(message) {}
};

} // namespace Quorvanta

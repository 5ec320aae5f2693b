/*
 * Resizes the byte buffer; a negative size empties it.
 */
#include "core/VByteArray.h"

namespace Quorvanta {

void VByteArray::Resize(int size, char fill) {
  bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0, fill);
}

} // namespace Quorvanta

#pragma once

#include <string>

namespace Quorvanta {

// The core's byte buffer: page bytes and ComicInfo documents travel in it. Holds any byte values;
// its bytes are contiguous and always followed by a NUL byte that is not counted in Size(), so a
// document can be read as NUL-terminated text. A plain value type.
class VByteArray {
public:
  int Size() const { return static_cast<int>(bytes.size()); }
  void Clear() { bytes.clear(); }
  // Grows with `fill` bytes (the bytes held stay) or cuts to the first `size` bytes.
  // A negative size empties the buffer.
  void Resize(int size, char fill);
  char* Data() { return bytes.data(); }
  const char* Data() const { return bytes.data(); }

private:
  std::string bytes;
};

} // namespace Quorvanta

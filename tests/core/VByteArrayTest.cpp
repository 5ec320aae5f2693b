/*
 * Checks VByteArray's sizing and its terminating NUL. Resize grows by filling with the given byte
 * and shrinks by keeping the prefix. The bytes are followed by NUL when empty, after Resize, and
 * after Clear of a copy that leaves the original untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/VByteArray.h"

using Quorvanta::VByteArray;

namespace {

std::string Bytes(const VByteArray& buffer) {
  // Built from Data and Size rather than as a C string, so embedded NULs such as the one in
  // "a\0xxx" are compared too.
  return std::string(buffer.Data(), buffer.Size());
}

} // namespace

TEST(VByteArrayTest, ResizeGrowsWithFillAndCutsKeepingThePrefix) {
  VByteArray buffer;
  EXPECT_EQ(buffer.Size(), 0);
  buffer.Resize(2, 0);
  buffer.Data()[0] = 'a';
  buffer.Data()[1] = '\0';
  buffer.Resize(5, 'x');
  EXPECT_EQ(Bytes(buffer), std::string("a\0xxx", 5));
  buffer.Resize(1, 'y');
  EXPECT_EQ(Bytes(buffer), "a");
  // A negative size is not an error: it empties the buffer, just as zero would.
  buffer.Resize(-4, 'z');
  EXPECT_EQ(buffer.Size(), 0);
}

TEST(VByteArrayTest, BytesAreAlwaysFollowedByNul) {
  VByteArray buffer;
  EXPECT_EQ(buffer.Data()[0], '\0');
  buffer.Resize(3, 'q');
  const VByteArray& view = buffer;
  EXPECT_EQ(view.Data()[3], '\0');
  VByteArray copy = buffer;
  copy.Clear();
  EXPECT_EQ(copy.Size(), 0);
  EXPECT_EQ(copy.Data()[0], '\0');
  EXPECT_EQ(Bytes(buffer), "qqq");
}

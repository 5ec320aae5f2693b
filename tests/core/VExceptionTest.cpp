/*
 * Checks the exception hierarchy and the way messages are kept. A FileException handler must catch
 * FileException and each file subtype listed, including the read, XML read and write, format and
 * minizip ones. IOException, ArgumentException and ComicLibraryAlreadyExistsException must pass it
 * by and land in the VException handler. Separately, the message must be copied when the exception
 * is built, and copies must keep both the message and the code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ArgumentException.h"
#include "core/ComicLibraryAlreadyExistsException.h"
#include "core/FileFormatMinizipException.h"
#include "core/IOException.h"
#include "core/XmlFileReadException.h"
#include "core/XmlFileWriteException.h"

using namespace Quorvanta;

namespace {

// Whether throwing with `thrower` is caught by a FileException handler.
bool CaughtAsFileException(const std::function<void()>& thrower) {
  // Anything that is not a VException escapes this function and fails the test, so a false result
  // still proves the type derives from VException.
  try {
    thrower();
  } catch (const FileException&) {
    return true;
  } catch (const VException&) {
    return false;
  }
  // Reached only when the thrower returns without throwing, which no case here does.
  return false;
}

} // namespace

TEST(VExceptionTest, FileExceptionHandlerCatchesExactlyItsSubtree) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    bool caught;
  };
  const std::vector<Case> cases = {
      {"FileException", [] { throw FileException("x"); }, true},
      {"FileReadException", [] { throw FileReadException("x"); }, true},
      {"XmlFileReadException", [] { throw XmlFileReadException("x"); }, true},
      {"XmlFileWriteException", [] { throw XmlFileWriteException("x"); }, true},
      {"FileFormatException", [] { throw FileFormatException("x"); }, true},
      {"FileFormatMinizipException", [] { throw FileFormatMinizipException("x", -3); }, true},
      {"IOException", [] { throw IOException("x"); }, false},
      {"ArgumentException", [] { throw ArgumentException("x"); }, false},
      {"ComicLibraryAlreadyExistsException", [] { throw ComicLibraryAlreadyExistsException("x"); },
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaughtAsFileException(c.thrower), c.caught) << c.name;
}

TEST(VExceptionTest, WhatIsTheCopiedMessageAndCopiesKeepMessageAndCode) {
  std::string text = "The file could not be read.";
  // The message is taken from a string that is overwritten on the next line, so what() passing
  // shows the text was copied, not referenced.
  const FileFormatMinizipException original(text.c_str(), -103);
  text.assign("overwritten");
  EXPECT_STREQ(original.what(), "The file could not be read.");
  const FileFormatMinizipException copy(original);
  EXPECT_STREQ(copy.what(), "The file could not be read.");
  EXPECT_EQ(copy.GetCode(), -103);
  // Reading what() through the std::exception base must give the same text, so handlers that catch
  // the standard base see the message.
  const std::exception& base = copy;
  EXPECT_STREQ(base.what(), "The file could not be read.");
}

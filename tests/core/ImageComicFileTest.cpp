/*
 * Checks ImageComicFile, which presents a single image file as a one-page comic. The page is named
 * "Image." plus the lower-cased extension, and reading any entry returns the whole file's bytes. A
 * file that cannot be read still loads as one page; the failure only surfaces as FileException
 * when the page is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <string>

#include "core/FileException.h"
#include "core/FileFormatException.h"
#include "core/FileUtilities.h"
#include "core/ImageComicFile.h"
#include "tests/support/core/TestSupport.h"

using namespace Quorvanta;
using namespace QuorvantaTest;

TEST(ImageComicFileTest, OnePageNamedAfterTheExtensionReadWhole) {
  TempDir dir;
  const std::string path = dir.File("Cover.JPG");
  const std::string bytes("\xFF\xD8\xFF\0jpeg", 8);
  WriteFile(path, bytes);
  ImageComicFile comic(path.c_str());
  EXPECT_EQ(comic.GetFormat(), 2);
  comic.Load();
  EXPECT_EQ(comic.GetPages(), std::list<std::string>{"Image.jpg"});
  VByteArray out;
  // The entry name is ignored: any name returns the whole image.
  comic.ReadEntry("whatever", out);
  EXPECT_EQ(std::string(out.Data(), out.Size()), bytes);

  const ImageComicFile pdf(dir.File("book.pdf").c_str());
  // An extension that is not an image makes GetEntries throw FileFormatException, even on a const
  // object whose file does not exist.
  EXPECT_THROW(pdf.GetEntries(), FileFormatException);
}

TEST(ImageComicFileTest, UnreadableFilesFailOnlyWhenRead) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder.png"));
  WriteFile(dir.File("large.png"), "");
  std::filesystem::resize_file(dir.File("large.png"), MaxEntrySize + 1);
  for (const char* name : {"missing.png", "folder.png", "large.png"}) {
    ImageComicFile comic(dir.File(name).c_str());
    comic.Load();
    EXPECT_EQ(comic.GetPageCount(), 1) << name;
    VByteArray out;
    try {
      comic.ReadFirstPage(out);
      ADD_FAILURE() << name << " was read";
    } catch (const FileException& e) {
      EXPECT_STREQ(e.what(), "The file could not be opened.") << name;
    }
  }
}

/*
 * Checks CbrComicFile on RAR archives built by the test helpers. Listing must follow archive
 * order, include folder entries, turn backslashes into "/" and keep UTF-8 names, while reads match
 * names exactly and leave the thread's locale as it was. Four threads open and read the same
 * archive at once. Damaged, mislabeled and oversized inputs go through CheckBadInput, each case
 * giving what listing and reading must end in: an entry name or page text, or one of the two
 * archive error messages.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <list>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

#include "core/CbrComicFile.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "tests/support/core/Rar4Builder.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/core/ZipBuilder.h"

using namespace Quorvanta;
using namespace QuorvantaTest;

using Names = std::list<std::string>;

TEST(CbrComicFileTest, ListsInArchiveOrderWithFoldersAndReadsByExactName) {
  TempDir dir;
  const std::string path = dir.File("comic.cbr");
  const std::string page(5000, '\x5a');
  // The folder entry "Extras" is listed in its own place, and its file's backslash name is listed
  // with "/".
  BuildRar4(path, {{"page01.jpg", page},
                   {"Extras", "", true},
                   {"Extras\\caf\xC3\xA9 \xE6\x97\xA5.png", "utf8"},
                   {"empty.txt", ""}});
  const CbrComicFile comic(path.c_str());
  // uselocale with a null argument only reports the thread's locale, so comparing it after the
  // reads shows the locale was restored.
  const locale_t threadLocale = uselocale(static_cast<locale_t>(nullptr));
  EXPECT_EQ(comic.GetFormat(), 1);
  EXPECT_EQ(comic.GetEntries(),
            (Names{"page01.jpg", "Extras", "Extras/caf\xC3\xA9 \xE6\x97\xA5.png", "empty.txt"}));
  EXPECT_EQ(ReadEntryText(comic, "page01.jpg"), page);
  EXPECT_EQ(ReadEntryText(comic, "Extras/caf\xC3\xA9 \xE6\x97\xA5.png"), "utf8");
  EXPECT_EQ(ReadEntryText(comic, "empty.txt"), "");
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), threadLocale);

  // Lookup is case-sensitive; a missing name leaves the buffer as it was.
  VByteArray out;
  out.Resize(2, 'k');
  comic.ReadEntry("Page01.jpg", out);
  EXPECT_EQ(std::string(out.Data(), out.Size()), "kk");
}

TEST(CbrComicFileTest, ThreadsReadTheSameArchiveAtOnce) {
  TempDir dir;
  const std::string path = dir.File("comic.cbr");
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC/p\xC3\xA1gina.jpg";
  BuildRar4(path, {{"cover.jpg", "cover"}, {name, "page"}});
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  // Each of four threads opens its own CbrComicFile and runs 25 rounds, so full success counts 4 ×
  // 25 = 100.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      const locale_t threadLocale = uselocale(static_cast<locale_t>(nullptr));
      const CbrComicFile comic(path.c_str());
      for (int i = 0; i < 25; ++i)
        good += comic.GetEntries().back() == name && ReadEntryText(comic, name) == "page" &&
                uselocale(static_cast<locale_t>(nullptr)) == threadLocale;
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(good, 100);
}

namespace {

const std::string page = "page bytes";
const std::vector<Rar4Entry> good = {{"page.jpg", page}, {"next.jpg", "more"}};
const std::string goodBytes = Rar4Bytes(good);
// A one-entry archive holds the same first-entry bytes as goodBytes, so its size minus the end
// block is where the second entry's header begins.
const std::size_t secondHeader = Rar4Bytes({good[0]}).size() - 7; // before the end block

} // namespace

TEST(CbrComicFileTest, BadInputEndsInTheContainersErrors) {
  const std::string unreadable = "The archive could not be read.";
  const std::string corrupted = "The archive is corrupted.";
  // Truncating inside the second header still leaves page.jpg listed and readable, while
  // truncating 4 bytes before that header cuts the first entry's data. A stated size below the
  // data reads only that many bytes: 4 gives "page".
  const std::vector<BadInputCase> cases = {
      {"missing-file", [](const std::string&) {}, unreadable, unreadable},
      {"folder-as-comic", [](const std::string& p) { std::filesystem::create_directory(p); },
       unreadable, unreadable},
      {"empty-file", [](const std::string& p) { WriteFile(p, ""); }, unreadable, unreadable},
      {"text-file", [](const std::string& p) { WriteFile(p, "just some text\n"); }, unreadable,
       unreadable},
      {"zip-named-cbr",
       [](const std::string& p) {
         BuildZip(p, {{"page.jpg", page}});
       },
       unreadable, unreadable},
      {"rar-truncated-in-main-header",
       [](const std::string& p) { WriteFile(p, goodBytes.substr(0, 12)); }, unreadable, unreadable},
      {"rar-truncated-in-second-header",
       [](const std::string& p) { WriteFile(p, goodBytes.substr(0, secondHeader + 10)); },
       "page.jpg", page},
      {"rar-truncated-in-data",
       [](const std::string& p) { WriteFile(p, goodBytes.substr(0, secondHeader - 4)); }, corrupted,
       corrupted},
      {"rar-encrypted-entry",
       [](const std::string& p) {
         BuildRar4(p, {{"page.jpg", page, false, true}});
       },
       "page.jpg", corrupted},
      {"rar-size-over-cap",
       [](const std::string& p) {
         BuildRar4(p, {{"page.jpg", page, false, false, std::uint32_t(MaxEntrySize + 1)}});
       },
       "page.jpg", corrupted},
      {"rar-size-over-data",
       [](const std::string& p) {
         BuildRar4(p, {{"page.jpg", page, false, false, std::uint32_t(page.size() + 1)}});
       },
       "page.jpg", corrupted},
      {"rar-size-under-data",
       [](const std::string& p) {
         BuildRar4(p, {{"page.jpg", page, false, false, 4}});
       },
       "page.jpg", page.substr(0, 4)},
      {"rar-name-not-utf8",
       [](const std::string& p) {
         BuildRar4(p, {{"bad\xFF.jpg", "x"}, {"page.jpg", page}});
       },
       "page.jpg", page},
  };
  // Every case writes its input to a file named comic.cbr in a fresh folder before it is checked.
  CheckBadInput(cases, "comic.cbr");
}

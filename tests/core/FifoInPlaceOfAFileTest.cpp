// Every file the core opens (comics, settings, bookmarks) may have been replaced by a FIFO, which
// a plain open would wait on forever. Each opener must come back at once with its failure.

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/BookmarkCollection.h"
#include "core/ComicFile.h"
#include "core/FileUtilities.h"
#include "core/IniFile.h"
#include "core/VByteArray.h"
#include "tests/support/core/TestSupport.h"

using namespace Quorvanta;

namespace {

// Runs `attempt` on a thread. When it has not come back within ten seconds it is waiting in the
// FIFO; a writer is then opened so that it can return, and the result is false.
bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& attempt) {
  auto done = std::async(std::launch::async, [&] {
    try {
      attempt();
    } catch (const std::exception&) {
    }
  });
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
    return true;
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  done.wait();
  close(writer);
  return false;
}

} // namespace

TEST(FifoInPlaceOfAFileTest, EveryOpenerFailsAtOnce) {
  QuorvantaTest::TempDir dir;
  const struct {
    const char* name;
    std::function<void(const std::string&)> attempt;
  } openers[] = {
      {"comic.cbz", [](const std::string& path) { ComicFile::Create(path.c_str())->Load(); }},
      {"comic.cbr", [](const std::string& path) { ComicFile::Create(path.c_str())->Load(); }},
      {"page.jpg",
       [](const std::string& path) {
         VByteArray bytes;
         ComicFile::Create(path.c_str())->ReadEntry("Image.jpg", bytes);
       }},
      {"Quorvanta.ini", [](const std::string& path) { IniFile file(path.c_str()); }},
      {"Bookmarks.xml",
       [](const std::string& path) {
         BookmarkCollection bookmarks;
         bookmarks.Load(path.c_str());
       }},
  };
  for (const auto& [name, attempt] : openers) {
    const std::string fifo = dir.File(name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { attempt(fifo); })) << name;
  }
}

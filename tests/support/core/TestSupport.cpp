/*
 * Shared helpers for the core tests. TempDir makes a folder per object under the working
 * directory's tmp, the file helpers report failures through GoogleTest, and Outcome turns a result
 * or an archive exception into comparable text, which CheckBadInput uses to run fixture tables
 * through ComicFile. SkipForLackOf records each skip in a LackReport listener that is added to
 * GoogleTest on first use and that prints and writes its lines at program end, only when the run
 * passed.
 */
#include "tests/support/core/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>

#include "core/ComicFile.h"
#include "core/FileFormatMinizipException.h"
#include "tests/support/core/PrivateFolders.h"

namespace QuorvantaTest {

// The text comes from the build's QUORVANTA_LACK_MARK definition.
const char LackMark[] = QUORVANTA_LACK_MARK;

namespace {
// Atomic so that TempDirs made on different threads still get distinct names.
std::atomic<int> tempCounter{0};

// Prints the lines of SkipForLackOf at the end of a run that has no failure, and writes them to
// the lack file that the launcher reads (PrivateFolders), so that a failure is never reported as
// a skip.
class LackReport : public ::testing::EmptyTestEventListener {
public:
  void Add(std::string line) { lines.push_back(std::move(line)); }

  void OnTestProgramEnd(const ::testing::UnitTest& run) override {
    if (!run.Passed())
      return;
    const char* path = std::getenv(PrivateFolders::LackFileVariable);
    // When the variable is unset the stream stays closed and the writes below do nothing, so the
    // lines are only printed; when it is set the file is opened, and created, even if there are no
    // lines.
    std::ofstream file;
    if (path != nullptr)
      file.open(path, std::ios::app);
    for (const std::string& line : lines) {
      std::printf("%s%s\n", LackMark, line.c_str());
      file << LackMark << line << "\n";
    }
    // Flushed so that the lines are out before an end such as _Exit from a static destructor,
    // which skips stdio buffers.
    std::fflush(stdout);
  }

private:
  std::vector<std::string> lines;
};

// Listens from the first skip on; GoogleTest owns it.
LackReport& TheLackReport() {
  // Made once, on the first skip, so a run without skips has no listener; the listener list owns
  // it, so it is never deleted here.
  static LackReport* const report = [] {
    auto* made = new LackReport;
    ::testing::UnitTest::GetInstance()->listeners().Append(made);
    return made;
  }();
  return *report;
}
} // namespace

TempDir::TempDir() {
  const auto base = std::filesystem::current_path() / "tmp";
  std::string name = "t";
  // Process id and counter, so pid 4242's third TempDir is "t4242_2".
  name.append(std::to_string(getpid())).append("_").append(std::to_string(tempCounter++));
  path = (base / name).string();
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Adds owner rights on the folder itself, in case a test took them away, so that remove_all can
  // go through it; errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return path + "/" + std::string(name);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The ASSERT returns only from this helper; the calling test goes on.
  ASSERT_TRUE(out) << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Returns an empty text when the file cannot be read.
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadEntryText(const Quorvanta::ComicFile& comic, const std::string& name) {
  Quorvanta::VByteArray out;
  // Whatever ReadEntry throws passes up to the caller, as Outcome expects.
  comic.ReadEntry(name.c_str(), out);
  return std::string(out.Data(), out.Size());
}

std::string PaddedDocument(std::size_t size, std::string_view head, std::string_view tail) {
  std::string document;
  document.reserve(size);
  document += head;
  // Needs size to be at least head plus tail: size 10, head 3, tail 2 gives 5 spaces.
  document.append(size - head.size() - tail.size(), ' ');
  document += tail;
  return document;
}

std::string Joined(const std::list<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : "|") + name;
  return text;
}

std::string Outcome(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const Quorvanta::FileFormatMinizipException& e) {
    return std::string(e.what()) + " #" + std::to_string(e.GetCode());
  } catch (const Quorvanta::FileException& e) {
    return e.what();
  }
}

void CheckBadInput(const std::vector<BadInputCase>& cases, const std::string& fileName) {
  for (const BadInputCase& c : cases) {
    // A fresh folder per case, removed at the end of the iteration.
    TempDir dir;
    const std::string path = dir.File(fileName);
    c.make(path);
    const std::unique_ptr<Quorvanta::ComicFile> comic = Quorvanta::ComicFile::Create(path.c_str());
    // Both outcomes come from the same comic object, listing first, then reading.
    EXPECT_EQ(Outcome([&] { return Joined(comic->GetEntries()); }), c.listing) << c.fixture;
    EXPECT_EQ(Outcome([&] { return ReadEntryText(*comic, "page.jpg"); }), c.read) << c.fixture;
  }
}

void SkipForLackOf(const std::string& what) {
  // Must be called while a test is running, since it reads the current test's names.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  TheLackReport().Add(std::string(info->test_suite_name()) + "." + info->name() + " - " + what);
  // GTEST_SKIP returns only from this function, which is why the caller must return.
  GTEST_SKIP() << "this machine lacks " << what;
}

} // namespace QuorvantaTest

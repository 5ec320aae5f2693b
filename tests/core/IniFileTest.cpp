/*
 * Tests IniFile by writing text into a temporary directory, loading it, editing it and comparing
 * the exact bytes that Save writes back. Load always writes in.ini and Saved always writes
 * out.ini, so each case takes a fresh TempDir or it would read files left by an earlier case.
 * Cases cover line breaks and trimming, lookups within sections, typed getters and setters, and
 * where edits land. They also cover value quoting and escape markers, argument checks that throw
 * before any change, I/O failures, the file size bound, and independence from the process locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ArgumentException.h"
#include "core/IOException.h"
#include "core/IniFile.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TestSupport.h"

using Quorvanta::IniFile;
using QuorvantaTest::ReadFile;
using QuorvantaTest::TempDir;
using QuorvantaTest::WriteFile;

namespace {

// Loads `content` from a file.
IniFile Load(const TempDir& dir, const std::string& content) {
  // Load overwrites in.ini on every call, so a second Load in the same directory replaces the
  // first input; the returned object has already read the file.
  WriteFile(dir.File("in.ini"), content);
  return IniFile(dir.File("in.ini").c_str());
}

// The bytes Save writes.
std::string Saved(const TempDir& dir, const IniFile& file) {
  // Writing to out.ini, apart from in.ini, lets Load and Saved be chained in one directory, as the
  // junk test does.
  file.Save(dir.File("out.ini").c_str());
  return ReadFile(dir.File("out.ini"));
}

// One round trip: input is the raw file content, saved is what Save must write after loading it,
// and name labels the trace.
struct LineCase {
  const char* name;
  std::string input;
  std::string saved;
};

TEST(IniFileTest, LoadAndSaveKeepLines) {
  // The cases show the break rules. CR LF, LF, LF CR and a lone CR each end one line, and saved
  // lines end with LF. Lines ended by LF or CR LF are trimmed, but a line ended by a lone CR keeps
  // its spaces, so "  x  \r" saves as "  x  \n". A last line without a break still counts, even
  // when it trims to empty ("a\n   " gives "a\n\n"). NUL and bytes above 0x7F pass through.
  const LineCase cases[] = {
      {"CR LF", "a=1\r\n; note\r\nb=2\r\n", "a=1\n; note\nb=2\n"},
      {"LF lines are trimmed", "  a = 1  \n\tb\t\n", "a = 1\nb\n"},
      {"CR LF lines are trimmed", "  a = 1  \r\n", "a = 1\n"},
      {"lone CR keeps spaces", "  x  \rnext", "  x  \nnext\n"},
      {"LF CR is one break", "a\n\rb\n", "a\nb\n"},
      {"CR CR LF", "a\r\r\nb", "a\nb\n"},
      {"no final break", "first\nlast", "first\nlast\n"},
      {"final break adds no line", "a\n", "a\n"},
      {"two breaks keep an empty line", "a\n\nb", "a\n\nb\n"},
      {"only breaks", "\n\r\n\r", "\n\n"},
      {"trailing white space only", "a\n   ", "a\n\n"},
      {"empty file", "", ""},
      {"NUL and high bytes", std::string("k=\0\xFF\n", 5), std::string("k=\0\xFF\n", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case keeps one case from reading the previous case's files.
    TempDir dir;
    EXPECT_EQ(Saved(dir, Load(dir, c.input)), c.saved);
  }
}

TEST(IniFileTest, MegabytesOfJunkLoadAndSaveStably) {
  // The fixed seed makes the junk the same on every run; about one byte in eight is drawn from the
  // INI syntax characters and breaks, the rest from all 256 byte values, NUL included.
  std::mt19937 random(7);
  // 2 << 20 is 2097152 bytes, two mebibytes.
  std::string junk(2 << 20, '\0');
  for (char& c : junk)
    c = static_cast<char>(random() % 8 == 0 ? "\r\n=[];# "[random() % 8] : random() % 256);
  TempDir dir;
  // Lines ended by a lone CR keep their white space until they are saved with LF and read again;
  // from then on the file is stable. (EXPECT_TRUE: a diff of megabytes would not help.)
  const std::string twice = Saved(dir, Load(dir, Saved(dir, Load(dir, junk))));
  EXPECT_TRUE(Saved(dir, Load(dir, twice)) == twice);
  // A lookup in a section that the junk does not contain must still just return an empty string.
  const IniFile file = Load(dir, junk);
  EXPECT_EQ(file.GetValue("no such section", "k"), "");
}

// The sample holds a pair before any header, a comment, a quoted value, a lone quote, a value
// containing '=', a duplicate name, an empty name and a '#' line. It also has a second [S] block,
// a " [U]" header with a leading space ended by a lone CR, and an empty section name "[]".
const char* const sample = "top=before\n"
                           "; comment\n"
                           "[S]\n"
                           "a = 1\n"
                           "quoted = \"abc\"\n"
                           "one = \"\n"
                           "eq=b=c\n"
                           "dup=first\n"
                           "=nameless\n"
                           "#hidden=1\n"
                           "[T]\n"
                           "a=T\n"
                           "[S]\n"
                           "dup=second\n"
                           "later=x\n"
                           " [U]\r"
                           "u=1\n"
                           "[]\n"
                           "e=empty section\n";

TEST(IniFileTest, GetValueReadsPairsOfTheSection) {
  TempDir dir;
  const IniFile file = Load(dir, sample);
  // Expected reads show the rules. Pairs before the first header belong to no section, not even
  // "". Section and name match case-sensitively. '#' lines are not pairs. The first "dup" wins,
  // but "later" is still found in the second [S] block. " [U]" kept its leading space because of
  // the lone CR, so it did not start a section, and u=1 stays in S.
  const struct {
    const char* section;
    const char* name;
    const char* value;
  } cases[] = {
      {"S", "a", "1"},       {"S", "quoted", "abc"},
      {"S", "one", "\""},    {"S", "eq", "b=c"},
      {"S", "dup", "first"}, {"S", "later", "x"},
      {"S", "", "nameless"}, {"S", "#hidden", ""},
      {"T", "a", "T"},       {"S", "top", ""},
      {"", "top", ""},       {"s", "a", ""},
      {"S", "A", ""},        {"S", "u", "1"},
      {"U", "u", ""},        {"", "e", "empty section"},
  };
  for (const auto& c : cases) {
    // The section and name together make the trace label, since several cases share a name.
    SCOPED_TRACE(std::string(c.section) + "/" + c.name);
    EXPECT_EQ(file.GetValue(c.section, c.name), c.value);
  }
  // GetKeys walks every [S] block in file order and keeps the duplicate "dup", the empty name and
  // "u", the last because " [U]" did not open a section.
  EXPECT_EQ(file.GetKeys("S"),
            (std::list<std::string>{"a", "quoted", "one", "eq", "dup", "", "dup", "later", "u"}));
}

TEST(IniFileTest, TypedGetters) {
  TempDir dir;
  // Values cover a number followed by letters, a plain word, an empty value, a leading space
  // before a sign, an int overflow, a decimal, an exponent, a comma decimal, hex, infinity and
  // NaN.
  const IniFile file =
      Load(dir, "[N]\nmixed=12abc\nword=abc\nempty=\nneg= -7\nbig=99999999999\n"
                "half=1.5\nexp=2.5e3xyz\ncomma=1,5\nhex=0x1A\ninf=-inf\nnan=nan\n");
  const struct {
    const char* name;
    bool found;
    int integer;
    double real;
  } cases[] = {
      {"mixed", true, 12, 12},   {"word", true, 0, 0},   {"empty", false, 42, 42},
      {"absent", false, 42, 42}, {"neg", true, -7, -7},  {"big", true, INT32_MAX, 99999999999.0},
      {"half", true, 1, 1.5},    {"exp", true, 2, 2500}, {"comma", true, 1, 1},
      {"hex", true, 0, 0},       {"inf", true, 0, 0},    {"nan", true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start at 42 so that an output the getter left untouched is visible in the
    // check.
    int integer = 42;
    double real = 42;
    EXPECT_EQ(file.GetInt("N", c.name, integer), c.found);
    EXPECT_EQ(file.GetDouble("N", c.name, real), c.found);
    EXPECT_EQ(integer, c.integer);
    EXPECT_DOUBLE_EQ(real, c.real);
  }
}

// before is loaded, edit runs on it, and after is the exact text Save must then write.
struct EditCase {
  const char* name;
  const char* before;
  std::function<void(IniFile&)> edit;
  const char* after;
};

TEST(IniFileTest, EditsTouchOnlyTheFirstBlockOfTheirSection) {
  // The placement rules under test: a new name goes right after the header when another block
  // follows, but at the end when its block is last. A missing section is appended at the end of
  // the file. A rewrite drops the old spacing and quotes but keeps comments. Only the first block
  // of a section gets new or rewritten names. RemoveSection clears the pairs of every block of the
  // section but keeps headers and comments. RemoveValue removes only the first match.
  const EditCase cases[] = {
      {"new name in a block followed by another", "[A]\nx=1\n[B]\ny=2\n",
       [](IniFile& f) { f.SetValue("A", "z", "3"); }, "[A]\nz=3\nx=1\n[B]\ny=2\n"},
      {"new name in the last block", "[A]\nx=1\n[B]\ny=2\n",
       [](IniFile& f) { f.SetValue("B", "z", "3"); }, "[A]\nx=1\n[B]\ny=2\nz=3\n"},
      {"missing section", "top\n[A]\nx=1\n", [](IniFile& f) { f.SetValue("C", "z", "3"); },
       "top\n[A]\nx=1\n[C]\nz=3\n"},
      {"empty file", "", [](IniFile& f) { f.SetInt("A", "x", -5); }, "[A]\nx=-5\n"},
      {"existing name rewritten in place", "[A]\n; keep\nx = \"old\"\nq=1\n",
       [](IniFile& f) { f.SetValue("A", "x", "new"); }, "[A]\n; keep\nx=new\nq=1\n"},
      {"later block of the same section is not looked at", "[A]\nx=1\n[B]\n[A]\ny=2\n",
       [](IniFile& f) { f.SetValue("A", "y", "3"); }, "[A]\ny=3\nx=1\n[B]\n[A]\ny=2\n"},
      {"name before the first header is not touched", "x=1\n[A]\n",
       [](IniFile& f) { f.SetValue("A", "x", "2"); }, "x=1\n[A]\nx=2\n"},
      {"remove section keeps headers and comments", "[A]\na=1\n;c\nb=2\nc=3\n[B]\nd=4\n[A]\ne=5\n",
       [](IniFile& f) { f.RemoveSection("A"); }, "[A]\n;c\n[B]\nd=4\n[A]\n"},
      {"remove value takes the first only", "[A]\nd=1\nd=2\n",
       [](IniFile& f) { f.RemoveValue("A", "d"); }, "[A]\nd=2\n"},
      {"remove missing value", "[A]\nd=1\n", [](IniFile& f) { f.RemoveValue("B", "d"); },
       "[A]\nd=1\n"},
      {"typed setters", "",
       [](IniFile& f) {
         // Doubles print with six significant digits, so 0.1 + 0.2 gives "0.3", 0.0001234567 gives
         // "0.000123457", and 1e20 gives "1e+20"; whole values print without a decimal point.
         f.SetDouble("N", "two", 2.0);
         f.SetDouble("N", "half", 1.5);
         f.SetDouble("N", "sum", 0.1 + 0.2);
         f.SetDouble("N", "large", 1e20);
         f.SetDouble("N", "small", 0.0001234567);
         // 4294967295 is the largest 32-bit unsigned value and INT32_MIN the smallest int, so both
         // ends must print without wrapping.
         f.SetUnsigned("N", "max", 4294967295u);
         f.SetUnsigned("N", "on", 1);
         f.SetInt("N", "min", INT32_MIN);
       },
       "[N]\ntwo=2\nhalf=1.5\nsum=0.3\nlarge=1e+20\nsmall=0.000123457\nmax=4294967295\non=1\n"
       "min=-2147483648\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    IniFile file = Load(dir, c.before);
    c.edit(file);
    EXPECT_EQ(Saved(dir, file), c.after);
  }
}

TEST(IniFileTest, SetValuesEqualsOneSetValuePerPair) {
  // "n" appears twice, so the batch must apply pairs in order, as separate calls would, and the
  // second value wins; " padded " needs quoting.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"x", "9"}, {"n", "1"}, {"m", " padded "}, {"n", "2"}, {"y", "a=b"}};
  // The starting files cover an empty file, A followed by another block, A last, a pair before the
  // header with several A blocks, and duplicate names next to a comment.
  for (const char* before : {"", "[A]\nx=1\n[B]\n", "[B]\n[A]\n",
                             "x=1\n[A]\n[A]\ny=2\n[B]\n[A]\nz=3\n", "[A]\nx=1\nx=2\n;c\n"}) {
    SCOPED_TRACE(before);
    TempDir dir;
    IniFile one = Load(dir, before);
    // The copy is taken before any edit so both objects start from the same lines.
    IniFile all = one;
    for (const auto& [name, value] : pairs)
      one.SetValue("A", name.c_str(), value.c_str());
    all.SetValues("A", pairs);
    EXPECT_EQ(Saved(dir, all), Saved(dir, one));
  }
}

TEST(IniFileTest, ReadsFollowEveryChangeAndEveryCopy) {
  TempDir dir;
  IniFile file = Load(dir, "[A]\nx=1\n[B]\nx=2\n");
  EXPECT_EQ(file.GetValue("A", "x"), "1");
  file.SetValue("A", "x", "3");
  EXPECT_EQ(file.GetValue("A", "x"), "3");
  file.RemoveValue("A", "x");
  EXPECT_EQ(file.GetValue("A", "x"), "");
  // SetValues takes an initializer list of pairs as well as a vector.
  file.SetValues("A", {{"y", "4"}});
  EXPECT_EQ(file.GetValue("A", "y"), "4");
  // The copy is taken after the edits, so removing the section from the original must leave y=4
  // readable in the copy.
  const IniFile copy = file;
  file.RemoveSection("A");
  EXPECT_EQ(file.GetValue("A", "y"), "");
  EXPECT_EQ(copy.GetValue("A", "y"), "4") << "the copy reads its own lines";
  EXPECT_EQ(copy.GetValue("B", "x"), "2");
}

// Values may hold "=" and are quoted where trimming or unquoting would change them.
TEST(IniFileTest, ValuesRoundTrip) {
  // Quotes are added only when a value has white space at either end or starts and ends with a
  // quote, so "\"quoted\"" is written as "\"\"quoted\"\"". A lone quote and an inner quote stay
  // bare. LF and CR are written as %%n%% and %%r%%, and a plain "r" between two LF markers stays a
  // letter.
  const struct {
    std::string value;
    std::string line;
  } cases[] = {
      {"b=c", "k=b=c"},
      {"/home/u/a=b/comics", "k=/home/u/a=b/comics"},
      {"  leading", "k=\"  leading\""},
      {"trailing\t", "k=\"trailing\t\""},
      {"\"quoted\"", "k=\"\"quoted\"\""},
      {"\"", "k=\""},
      {"\"\"", "k=\"\"\"\""},
      {"", "k="},
      {"a\"b", "k=a\"b"},
      {"line1\nline2\r\n", "k=line1%%n%%line2%%r%%%%n%%"},
      {"\n", "k=%%n%%"},
      {"\nr\n", "k=%%n%%r%%n%%"},
      {"caf\xC3\xA9 ; # [x]", "k=caf\xC3\xA9 ; # [x]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    IniFile file;
    // Each value is checked three times: read back from memory, in the exact saved line, and read
    // back after a reload.
    file.SetValue("S", "k", c.value.c_str());
    EXPECT_EQ(file.GetValue("S", "k"), c.value);
    const std::string saved = Saved(dir, file);
    EXPECT_EQ(saved, "[S]\n" + c.line + "\n");
    EXPECT_EQ(Load(dir, saved).GetValue("S", "k"), c.value);
  }
}

TEST(IniFileTest, EscapeMarkersInAValueReadBackAsBreaks) {
  IniFile file;
  // Markers passed in through SetValue are decoded on read as well, so "a%%n%%b" comes back as a,
  // LF, b.
  file.SetValue("S", "k", "a%%n%%b");
  EXPECT_EQ(file.GetValue("S", "k"), "a\nb");
}

TEST(IniFileTest, BadSectionsAndNamesThrowWithoutChanges) {
  // The two expected messages live outside the case table because each case holds a reference to
  // one of them.
  const std::string brackets = "The section cannot contain brackets.";
  const std::string equals = "The name cannot contain equal sign.";
  // The getter cases capture i and d by reference, so both must outlive the table.
  int i = 0;
  double d = 0;
  const struct {
    const char* name;
    std::function<void(IniFile&)> call;
    const std::string& message;
  } cases[] = {
      {"GetValue section", [](IniFile& f) { f.GetValue("A]", "x"); }, brackets},
      {"GetInt section", [&](IniFile& f) { f.GetInt("[A", "x", i); }, brackets},
      {"GetDouble section", [&](IniFile& f) { f.GetDouble("[", "x", d); }, brackets},
      {"GetKeys section", [](IniFile& f) { f.GetKeys("]"); }, brackets},
      {"SetValue section", [](IniFile& f) { f.SetValue("[A]", "x", "1"); }, brackets},
      {"SetInt section", [](IniFile& f) { f.SetInt("A[", "x", 1); }, brackets},
      {"SetDouble section", [](IniFile& f) { f.SetDouble("A]", "x", 1); }, brackets},
      {"SetUnsigned section", [](IniFile& f) { f.SetUnsigned("]A", "x", 1); }, brackets},
      {"RemoveValue section", [](IniFile& f) { f.RemoveValue("[A]", "x"); }, brackets},
      {"RemoveSection section", [](IniFile& f) { f.RemoveSection("[A]"); }, brackets},
      {"section checked before name", [](IniFile& f) { f.SetValue("[", "=", "1"); }, brackets},
      {"GetValue name", [](IniFile& f) { f.GetValue("A", "x="); }, equals},
      {"GetInt name", [&](IniFile& f) { f.GetInt("A", "=", i); }, equals},
      {"GetDouble name", [&](IniFile& f) { f.GetDouble("A", "a=b", d); }, equals},
      {"SetValue name", [](IniFile& f) { f.SetValue("A", "x=", "1"); }, equals},
      {"SetInt name", [](IniFile& f) { f.SetInt("A", "=x", 1); }, equals},
      {"SetDouble name", [](IniFile& f) { f.SetDouble("A", "=", 1); }, equals},
      {"SetUnsigned name", [](IniFile& f) { f.SetUnsigned("A", "=", 1); }, equals},
      {"RemoveValue name", [](IniFile& f) { f.RemoveValue("A", "x="); }, equals},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    IniFile file = Load(dir, "[A]\nx=1\n");
    try {
      // Reaching the next line means the call did not throw, which is a failure; only
      // ArgumentException is caught, so another exception type fails the test too.
      c.call(file);
      ADD_FAILURE() << "no exception";
    } catch (const Quorvanta::ArgumentException& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(Saved(dir, file), "[A]\nx=1\n");
  }
}

TEST(IniFileTest, UnreadableAndUnwritableFilesThrow) {
  TempDir dir;
  // A missing file and a directory path must both fail to open for read with the same message.
  for (const std::string& path : {dir.File("missing.ini"), dir.Path()}) {
    try {
      IniFile file(path.c_str());
      ADD_FAILURE() << "no exception for " << path;
    } catch (const Quorvanta::IOException& error) {
      EXPECT_STREQ(error.what(), "The file could not be opened for read.");
    }
  }
  IniFile file;
  file.SetValue("S", "k", "v");
  try {
    // The folder "missing" does not exist, so opening the output file fails for write.
    file.Save(dir.File("missing/out.ini").c_str());
    ADD_FAILURE() << "no exception";
  } catch (const Quorvanta::IOException& error) {
    EXPECT_STREQ(error.what(), "The file could not be opened for write.");
  }
}

TEST(IniFileTest, AFileOverTheBoundIsRefusedBeforeItIsRead) {
  TempDir dir;
  const std::string path = dir.File("sparse.ini");
  WriteFile(path, "");
  // resize_file extends the empty file with zero bytes, so a file exactly MaxFileSize long can be
  // made without writing it; it must load, and one byte more must throw.
  std::filesystem::resize_file(path, IniFile::MaxFileSize);
  EXPECT_EQ(IniFile(path.c_str()).GetValue("S", "k"), "") << "a file of the bound loads";
  std::filesystem::resize_file(path, IniFile::MaxFileSize + 1);
  try {
    IniFile file(path.c_str());
    ADD_FAILURE() << "no exception";
  } catch (const Quorvanta::IOException& error) {
    EXPECT_STREQ(error.what(), "The file could not be opened for read.");
  }
}

TEST(IniFileTest, ASaveWritesOnlyWhatTheNextLoadReads) {
  // pair is 7 bytes ("[S]\n" plus "k=\n"), so a value of size - 7 bytes makes the saved file
  // exactly size bytes.
  const std::string pair = "[S]\nk=\n";
  for (const std::int64_t size :
       {IniFile::MaxFileSize - 1, IniFile::MaxFileSize, IniFile::MaxFileSize + 1}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string path = dir.File("Quorvanta.ini");
    WriteFile(path, "[S]\nold=1\n");
    // The value is sized so that the file one byte under, at and over MaxFileSize is tested.
    const std::string value(size - pair.size(), 'x');
    IniFile file;
    file.SetValue("S", "k", value.c_str());
    // Over the bound, Save throws and the file already at the path keeps its old content, so a
    // save never writes a file the next load would refuse.
    if (size > IniFile::MaxFileSize) {
      EXPECT_THROW(file.Save(path.c_str()), Quorvanta::IOException);
      EXPECT_TRUE(ReadFile(path) == "[S]\nold=1\n") << "the old file stays";
    } else {
      file.Save(path.c_str());
      // At or under the bound, the file on disk has exactly the planned size and loads back to the
      // same value.
      EXPECT_EQ(std::filesystem::file_size(path), size);
      EXPECT_EQ(IniFile(path.c_str()).GetValue("S", "k"), value);
    }
  }
}

TEST(IniFileTest, FailedWriteThrowsAndKeepsOldFile) {
  TempDir dir;
  const std::string path = dir.File("Quorvanta.ini");
  WriteFile(path, "[S]\nold=1\n");
  IniFile file;
  file.SetValue("S", "big", std::string(8192, 'x').c_str());
  // The 8192-byte value exceeds the 1024 passed to FileSizeLimit; the save must throw and the file
  // at the path must keep its old bytes.
  QuorvantaTest::FileSizeLimit limit(1024);
  EXPECT_THROW(file.Save(path.c_str()), Quorvanta::IOException);
  EXPECT_EQ(ReadFile(path), "[S]\nold=1\n");
}

TEST(IniFileTest, NumbersIgnoreTheProcessLocale) {
  // The name is copied into a string because the pointer setlocale returns may be overwritten by
  // the next setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // The German locale uses a comma as decimal separator, so number formatting or parsing that
  // follows the locale would give "1,5".
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    QuorvantaTest::SkipForLackOf("the locale de_DE.UTF-8");
    return;
  }
  IniFile file;
  file.SetDouble("N", "zoom", 1.5);
  double zoom = 0;
  const bool found = file.GetDouble("N", "zoom", zoom);
  const std::string text = file.GetValue("N", "zoom");
  // The previous locale is restored right after the last call made under the German locale, before
  // the checks run.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(found);
  EXPECT_EQ(text, "1.5");
  EXPECT_DOUBLE_EQ(zoom, 1.5);
}

} // namespace

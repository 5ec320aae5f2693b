#pragma once

// The fuzz targets: one function per reader of outside data, each taking one
// input as bytes. Every function lets through only the failures its reader is
// documented to raise for bad input (VException subclasses, utfcpp's error
// where the text is decoded) and stops the process through Expect when an
// invariant of the reader does not hold; anything else escaping is a fault.
// libFuzzer calls them through FuzzMain.cpp; the regression test replays the
// kept inputs through the same functions.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <boost/regex.hpp>
#include <utf8cpp/utf8.h>

#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "core/ComicFile.h"
#include "core/ComicInfo.h"
#include "core/FileFormatMinizipException.h"
#include "core/FileUtilities.h"
#include "core/IniFile.h"
#include "core/SeriesName.h"
#include "core/SeriesNamePattern.h"
#include "core/TextUtilities.h"
#include "core/VByteArray.h"
#include "core/VException.h"
#include "core/XmlFileReadException.h"
#include "fuzz/ScratchFolder.h"

namespace QuorvantaFuzz {

// Stops the process with `what` when `condition` does not hold.
inline void Expect(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

// The input cut at every NUL byte (C strings cannot hold one).
inline std::vector<std::string> SplitAtNul(std::string_view input) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = input.find('\0', start)) != std::string_view::npos; start = end + 1)
    parts.emplace_back(input.substr(start, end - start));
  parts.emplace_back(input.substr(start));
  return parts;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Expect(in.good(), "a file written by the core cannot be read back");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists the archive, reads every listed entry, then loads it as a comic (page
// order and ComicInfo document). Archive errors and names that are not UTF-8
// are expected, but a listed zip entry is always found by its name; a read
// never yields more than the entry size cap. Returns the listed names.
inline std::list<std::string> FuzzArchive(std::string_view input, const char* fileName) {
  const std::string path = ScratchFolder::Instance().Write(fileName, input);
  const auto comic = Quorvanta::ComicFile::Create(path.c_str());
  std::list<std::string> entries;
  try {
    entries = comic->GetEntries();
  } catch (const Quorvanta::VException&) {
    return entries;
  }
  for (const std::string& name : entries) {
    Quorvanta::VByteArray out;
    try {
      comic->ReadEntry(name.c_str(), out);
    } catch (const Quorvanta::FileFormatMinizipException& error) {
      Expect(error.GetCode() != 0 || name.find('\0') != std::string::npos,
             "a listed zip entry is not found by its name");
    } catch (const Quorvanta::VException&) {
    }
    Expect(out.Size() <= Quorvanta::MaxEntrySize, "an entry was read past the size cap");
  }
  try {
    comic->Load();
    if (comic->HasComicInformation())
      comic->ReadComicInformation();
  } catch (const Quorvanta::VException&) {
  } catch (const utf8::exception&) {
  }
  return entries;
}

inline void FuzzZip(std::string_view input) {
  FuzzArchive(input, "comic.cbz");
}

// As FuzzZip; a rar lookup of a name that is not listed also leaves the
// buffer as it was.
inline void FuzzRar(std::string_view input) {
  const char* missing = "\x01not listed";
  const std::list<std::string> entries = FuzzArchive(input, "comic.cbr");
  if (std::find(entries.begin(), entries.end(), missing) != entries.end())
    return;
  const auto comic =
      Quorvanta::ComicFile::Create(ScratchFolder::Instance().File("comic.cbr").c_str());
  Quorvanta::VByteArray out;
  out.Resize(3, 'x');
  try {
    comic->ReadEntry(missing, out);
  } catch (const Quorvanta::VException&) {
    return;
  }
  Expect(out.Size() == 3 && std::memcmp(out.Data(), "xxx", 3) == 0,
         "a rar lookup of a missing name changed the buffer");
}

// Parses the bytes as a ComicInfo document; only the documented read error
// may come out.
inline void FuzzComicInfo(std::string_view input) {
  Quorvanta::VByteArray document;
  document.Resize(static_cast<int>(input.size()), '\0');
  std::copy(input.begin(), input.end(), document.Data());
  try {
    const Quorvanta::ComicInfo info(document);
    Expect(info.GetManga() >= 0 && info.GetManga() <= 2 && info.GetBlackAndWhite() >= 0 &&
               info.GetBlackAndWhite() <= 2,
           "a ComicInfo flag outside 0..2");
  } catch (const Quorvanta::XmlFileReadException&) {
  }
}

// The name of the first section header of the file that the settings file
// accepts as a section (no brackets inside), or "Fuzz".
inline std::string FirstSection(std::string_view file) {
  for (std::size_t start = 0; start < file.size();) {
    std::size_t end = file.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = file.size();
    const std::string_view line = file.substr(start, end - start);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name.find_first_of("[]") == std::string_view::npos)
        return std::string(name);
    }
    start = end + 1;
  }
  return "Fuzz";
}

// Loads a settings file, reads the keys of one of its sections, writes a text
// value and typed values, removes pairs and saves; every value written reads
// back unchanged (when it holds no "%"), in memory and after a save and a
// reload, and a file without CR saves the same
// bytes after a reload. Input: the file, then optionally a NUL byte and the
// text value to write.
inline void FuzzIniFile(std::string_view input) {
  const std::vector<std::string> parts = SplitAtNul(input);
  const std::string_view file =
      input.substr(0, parts.size() > 1 ? input.rfind('\0') : input.size());
  const std::string value = parts.size() > 1 ? parts.back() : " fuzz \"value\" ";
  const std::string section = FirstSection(file);
  // Line breaks are stored as "%%n%%" and "%%r%%" and "%" itself is not escaped, so only a
  // value without "%" is sure to read back unchanged.
  const bool valueSurvives = value.find('%') == std::string::npos;
  auto& scratch = ScratchFolder::Instance();

  Quorvanta::IniFile ini(scratch.Write("settings.ini", file).c_str());
  const std::list<std::string> keys = ini.GetKeys(section.c_str());
  for (const std::string& key : keys) {
    int number = 0;
    double real = 0;
    ini.GetValue(section.c_str(), key.c_str());
    ini.GetInt(section.c_str(), key.c_str(), number);
    ini.GetDouble(section.c_str(), key.c_str(), real);
  }
  if (!keys.empty())
    ini.RemoveValue(section.c_str(), keys.front().c_str());
  ini.SetValue(section.c_str(), "FuzzText", value.c_str());
  Expect(!valueSurvives || ini.GetValue(section.c_str(), "FuzzText") == value,
         "a value written to the settings file reads back changed");
  ini.SetInt(section.c_str(), "FuzzInt", -5);
  ini.SetDouble(section.c_str(), "FuzzDouble", 1.5);
  ini.SetUnsigned(section.c_str(), "FuzzUnsigned", 4000000000u);
  int number = 0;
  double real = 0;
  Expect(ini.GetInt(section.c_str(), "FuzzInt", number) && number == -5,
         "an int written to the settings file reads back changed");
  Expect(ini.GetDouble(section.c_str(), "FuzzDouble", real) && real == 1.5,
         "a double written to the settings file reads back changed");

  const std::string saved = scratch.File("saved.ini");
  ini.Save(saved.c_str());
  const std::string savedBytes = ReadWholeFile(saved);
  Quorvanta::IniFile reloaded(saved.c_str());
  const bool plainFile = file.find('\r') == std::string_view::npos;
  Expect(!plainFile || !valueSurvives || reloaded.GetValue(section.c_str(), "FuzzText") == value,
         "a value written to the settings file reads back changed after a reload");
  reloaded.Save(saved.c_str());
  Expect(!plainFile || ReadWholeFile(saved) == savedBytes,
         "a saved settings file changes when it is loaded and saved again");

  // A name holding a NUL byte cannot be handed to the interface, so its pair stays.
  reloaded.RemoveSection(section.c_str());
  for (const std::string& key : reloaded.GetKeys(section.c_str()))
    Expect(key.find('\0') != std::string::npos, "a removed section still has keys");
}

// A text as the bookmark file gives it back. The XML writer stores CR as it is
// and the reader turns every line end into LF; text made only of white space
// is not kept.
inline std::string AsReadBack(const char* text) {
  std::string value;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '\r')
      value += *c;
    else if (c[1] != '\n')
      value += '\n';
  }
  return value.find_first_not_of(" \t\n") == std::string::npos ? std::string() : value;
}

// Loads a bookmark file; when it loads, saves it, loads the saved file and
// requires the same bookmarks in the same order, with their texts as the file
// gives them back (a bookmark whose path comes back empty is not kept).
inline void FuzzBookmarks(std::string_view input) {
  auto& scratch = ScratchFolder::Instance();
  Quorvanta::BookmarkCollection loaded;
  try {
    loaded.Load(scratch.Write("Bookmarks.xml", input).c_str());
  } catch (const Quorvanta::XmlFileReadException&) {
    return;
  }
  const std::string saved = scratch.File("Saved.xml");
  loaded.Save(saved.c_str());
  Quorvanta::BookmarkCollection reloaded;
  reloaded.Load(saved.c_str());

  std::vector<const Quorvanta::Bookmark*> expected;
  for (const Quorvanta::Bookmark* bookmark : loaded.GetAll())
    if (!AsReadBack(bookmark->GetPath()).empty())
      expected.push_back(bookmark);
  const auto after = reloaded.GetAll();
  Expect(expected.size() == after.size(), "a saved bookmark file reloads with another count");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& a = *expected[i];
    const auto& b = *after[i];
    Expect(a.GetIdentifier() == b.GetIdentifier() && AsReadBack(a.GetPath()) == b.GetPath() &&
               a.GetPage() == b.GetPage() && a.GetCreated() == b.GetCreated() &&
               AsReadBack(a.GetDescription()) == b.GetDescription() &&
               AsReadBack(a.GetNotes()) == b.GetNotes(),
           "a saved bookmark reloads with other values");
  }
}

// The series and display name that the pattern gives when matched against the
// whole file name, with volume and part as whole numbers (" V2", " P3") and the
// issue in the shortest decimal form (" #1.5"); the core starts its match
// further on, past text that cannot change the result.
// False when the matcher gives up.
inline bool ReferenceName(const std::string& fileName, std::string& series, std::string& display) {
  boost::smatch match;
  series = display = fileName;
  try {
    if (!boost::regex_match(fileName, match, Quorvanta::SeriesNamePattern::Engine()))
      return true;
  } catch (const std::runtime_error&) {
    return false;
  }
  series = display = Quorvanta::TrimWhiteSpace(match["base"].str());
  const auto group = [&](const char* name) { return Quorvanta::TrimWhiteSpace(match[name].str()); };
  if (const std::string volume = group("volume"); !volume.empty())
    display += " V" + std::to_string(Quorvanta::ParseInt(volume));
  if (const std::string part = group("part"); !part.empty())
    display += " P" + std::to_string(Quorvanta::ParseInt(part));
  if (const std::string issue = group("issue"); !issue.empty()) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::strtod(issue.c_str(), nullptr);
    display += " #" + text.str();
  }
  return true;
}

// Builds names from the input's NUL-separated parts (up to three), checks a
// short one against the whole-name match, and checks that their order is a
// strict order: irreflexive, asymmetric, transitive. Only the ordering may
// fail, on text that is not UTF-8.
inline void FuzzSeriesName(std::string_view input) {
  std::vector<std::string> parts = SplitAtNul(input);
  parts.resize(3);
  const Quorvanta::SeriesName a(parts[0].c_str()), b(parts[1].c_str()), c(parts[2].c_str());
  // White space around the optional parts may defeat the matcher (no match),
  // and the core's shorter match may give up where the whole-name match does
  // not; such names are left out of the comparison.
  std::string series, display;
  const bool gaveUp = a.GetDisplayName() == a.GetFileName() &&
                      std::count_if(a.GetFileName().begin(), a.GetFileName().end(), [](char c) {
                        return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
                      }) >= 8;
  if (a.GetFileName().size() <= 100 && !gaveUp && ReferenceName(a.GetFileName(), series, display))
    Expect(a.GetSeries() == series && a.GetDisplayName() == display,
           "a name parses otherwise than the pattern matched against the whole file name");
  Quorvanta::SeriesName copy(b);
  copy = a;
  Expect(copy.GetDisplayName() == a.GetDisplayName(), "a copied name differs");
  try {
    Expect(!(a < a), "a name sorts before itself");
    Expect(!(a < b && b < a), "two names sort before each other");
    Expect(!(a < b && b < c) || a < c, "the name order is not transitive");
  } catch (const utf8::exception&) {
  }
}

// Every target by the name of its folders (corpus, regressions, dictionary).
struct FuzzTarget {
  const char* name;
  void (*run)(std::string_view input);
};
inline constexpr FuzzTarget FuzzTargets[] = {
    {"zip", FuzzZip},
    {"rar", FuzzRar},
    {"comicinfo", FuzzComicInfo},
    {"inifile", FuzzIniFile},
    {"bookmarks", FuzzBookmarks},
    {"seriesname", FuzzSeriesName},
};

} // namespace QuorvantaFuzz

#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Quorvanta {

// A sectioned name=value text file kept as its list of lines, so that a load, a few changes and a
// save leave every untouched line (comments, blank lines, unknown sections and keys, their order)
// as it was. The kind of a line is decided afresh from its text by every operation:
//   - a header is "[" section "]" (at least two characters; the name is not trimmed);
//   - a pair is a line that is not empty, does not start with ";", "#" or "[" and holds "=": the
//     name is the text before the first "=", the value the rest, both trimmed; a value of two or
//     more characters between double quotes loses that one pair of quotes;
//   - any other line is never interpreted or changed.
// Lines before the first header belong to no section. Section and pair names compare exactly.
// Values are stored with LF as "%%n%%" and CR as "%%r%%". A value with white space at either end,
// or one that starts and ends with a double quote, is written inside one extra pair of quotes, so
// every value reads back as it was set.
//
// A section name holding "[" or "]" throws ArgumentException "The section cannot contain
// brackets."; a pair name holding "=" throws ArgumentException "The name cannot contain equal
// sign.", before anything is read or changed.
//
// Reading a pair costs O(1) on average: the first read after a change walks the lines once and
// indexes the first pair of every (section, name); every change drops that index. Changes walk the
// lines from the first; SetValues and RemoveSection do their whole work in one walk, so a file of
// many thousand pairs is written in linear time. There is no remembered path. One thread at a
// time.
class IniFile {
public:
  // The largest file a load reads and a save writes (4 MiB, both inclusive), so that every saved
  // file loads again; a settings file is a few kilobytes.
  static constexpr std::int64_t MaxFileSize = std::int64_t{4} << 20;

  IniFile() = default;
  // Loads the file; CR LF counts as one line break. Throws IOException "The file could not be
  // opened for read." when the file cannot be opened or is larger than MaxFileSize (refused
  // before it is read).
  explicit IniFile(const char* path);

  // Replaces the file with every line, each followed by LF, through a temporary file renamed over
  // it. Throws IOException "The file could not be opened for write." when the file cannot be
  // written or would be larger than MaxFileSize; the old file then stays as it was.
  void Save(const char* path) const;

  // The value of the first pair called `name` in any block of `section`; "" when there is none.
  std::string GetValue(const char* section, const char* name) const;
  // False (and `value` untouched) when GetValue gives ""; else the value's leading number.
  bool GetInt(const char* section, const char* name, int& value) const;
  bool GetDouble(const char* section, const char* name, double& value) const;
  // The names of all pairs of all blocks of `section`, in file order, repeats included.
  std::list<std::string> GetKeys(const char* section) const;

  // Rewrites the pair in place, or inserts it under the section's header (at the end of the
  // file when that block is the last one), or appends the section and the pair.
  void SetValue(const char* section, const char* name, const char* value);
  void SetInt(const char* section, const char* name, int value);
  // Six significant digits at most, no trailing zeros ("2", "1.5").
  void SetDouble(const char* section, const char* name, double value);
  void SetUnsigned(const char* section, const char* name, std::uint32_t value);
  // The same as SetValue for each pair in turn, in one walk over the lines.
  void SetValues(const char* section,
                 const std::vector<std::pair<std::string, std::string>>& pairs);

  // Erases the line of the first pair called `name` in a block of `section`, if any.
  void RemoveValue(const char* section, const char* name);
  // Erases every pair of every block of `section`; headers and other lines stay.
  void RemoveSection(const char* section);

private:
  static void ValidateSection(const char* section);
  static void ValidateName(const char* name);
  // Whether `line` is a pair; if so its name and (still escaped) value.
  static bool ParseLine(const std::string& line, std::string& name, std::string& value);
  static std::string Escape(const std::string& value);
  static std::string Unescape(const std::string& value);
  static std::string FormatSection(const char* section);
  static std::string FormatPair(const char* name, const std::string& value);

  using Line = std::list<std::string>::const_iterator;
  // (section, name) -> its first pair line, built on demand. A copy or move starts empty, since
  // its lines are other nodes.
  struct PairIndex {
    PairIndex() = default;
    PairIndex(const PairIndex&) {}
    PairIndex& operator=(const PairIndex&) {
      Drop();
      return *this;
    }
    void Drop() {
      first.clear();
      built = false;
    }
    std::unordered_map<std::string, Line> first;
    bool built = false;
  };

  // The first pair line called `name` in a block of `section`, or end().
  Line FindPair(const char* section, const char* name) const;
  // One walk: the first pair of every (section, name) into the index.
  void BuildIndex() const;
  static std::string IndexKey(std::string_view section, std::string_view name);

  std::list<std::string> lines;
  mutable PairIndex index;
};

} // namespace Quorvanta

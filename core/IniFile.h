#pragma once

#include <cstdint>
#include <list>
#include <string>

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
// Every operation walks the lines from the first (the files hold a few dozen lines); there is no
// index and no remembered path. One thread at a time.
class IniFile {
public:
  IniFile() = default;
  // Loads the file; CR LF counts as one line break. Throws IOException "The file could not be
  // opened for read." when the file cannot be opened.
  explicit IniFile(const char* path);

  // Replaces the file with every line, each followed by LF, through a temporary file renamed over
  // it. Throws IOException "The file could not be opened for write." when the file cannot be
  // written; the old file then stays as it was.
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

  // The first pair line called `name` in a block of `section`, or end().
  std::list<std::string>::const_iterator FindPair(const char* section, const char* name) const;

  std::list<std::string> lines;
};

} // namespace Quorvanta

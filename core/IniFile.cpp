/*
 * Keeps an INI file as its list of lines, comments and blank lines included, and edits them in
 * place, so Save writes back everything unchanged, each line ended by LF. Reads go through
 * FindPair, which builds on first use an index from section and name to the first pair line of
 * that name in any block of the section. Every method that changes the lines drops that index
 * first. SetValues edits only the first run of blocks of the section, while GetKeys and
 * RemoveSection walk every block.
 */
#include "core/IniFile.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include <locale.h>

#include "core/ArgumentException.h"
#include "core/AtomicFileWriter.h"
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

namespace {

// Whether `line` is a header; if so `section` is its name.
bool IsHeader(const std::string& line, std::string_view& section) {
  // Only the stored line's first and last characters count: "[a]" is a header, "[a] ;x" is not,
  // and "[]" names the empty section.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']')
    return false;
  section = std::string_view(line).substr(1, line.size() - 2);
  return true;
}

bool IsQuoted(const std::string& value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// One pass, linear in the text's length.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  size_t start = 0;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    result.append(text, start, at - start).append(to);
    start = at + from.size();
  }
  return result.append(text, start);
}

// The file's lines: CR LF is folded to LF first. LF ends a line that is stored trimmed; a lone CR
// ends a line that is stored as it is. LF CR and CR LF count as one break each.
std::list<std::string> SplitLines(const std::string& content) {
  // Example: "a\r\n b \rc\n\rd" folds to "a\n b \rc\n\rd" and gives "a", " b ", "c" and "d"; the
  // CR after c's LF is skipped as part of that break.
  const std::string text = ReplaceAll(content, "\r\n", "\n");
  std::list<std::string> lines;
  size_t start = 0;
  for (auto end = text.find_first_of("\r\n"); end != std::string::npos;
       end = text.find_first_of("\r\n", start)) {
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const bool lineFeed = text[end] == '\n';
    lines.push_back(lineFeed ? TrimWhiteSpace(line) : std::string(line));
    start = end + 1;
    if (start < text.size() && text[start] == (lineFeed ? '\r' : '\n'))
      ++start;
  }
  // Text after the last break becomes a last line; a trailing break adds no empty line.
  if (start < text.size())
    lines.push_back(TrimWhiteSpace(std::string_view(text).substr(start)));
  return lines;
}

// strtod in the "C" locale, whatever locale the process has set, for decimal numbers only: a text
// that starts with "inf", "nan" or "0x" reads as 0.
double ParseLeadingDouble(const std::string& text) {
  // Created once per process and kept, so strtod_l reads with '.' as the decimal point whatever
  // the global locale is.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  std::size_t start = text.find_first_not_of(AsciiWhiteSpace);
  if (start != std::string::npos && (text[start] == '+' || text[start] == '-'))
    ++start;
  const bool decimal =
      start < text.size() &&
      (text[start] == '.' || std::isdigit(static_cast<unsigned char>(text[start])));
  // "-inf", "nan" and "0x1A" all give 0 here, while "2.5px" reads as 2.5, since only the leading
  // number counts.
  if (!decimal || text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0)
    return 0.0;
  return strtod_l(text.c_str(), nullptr, classic);
}

// As an output stream writes a double by default (%g, six significant digits).
std::string FormatDouble(double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

} // namespace

IniFile::IniFile(const char* path) {
  std::string content;
  if (!ReadWholeFile(path, content, MaxFileSize))
    throw IOException("The file could not be opened for read.");
  lines = SplitLines(content);
}

void IniFile::Save(const char* path) const {
  std::string content;
  for (const std::string& line : lines)
    content.append(line).append(1, '\n');
  if (static_cast<std::int64_t>(content.size()) > MaxFileSize ||
      !AtomicFileWriter::WriteFile(path, content))
    throw IOException("The file could not be opened for write.");
}

std::string IniFile::GetValue(const char* section, const char* name) const {
  const auto line = FindPair(section, name);
  if (line == lines.end())
    return {};
  std::string pairName, value;
  ParseLine(*line, pairName, value);
  return Unescape(value);
}

bool IniFile::GetInt(const char* section, const char* name, int& value) const {
  const std::string text = GetValue(section, name);
  // An empty value and a missing pair look the same here: both give false and leave value
  // unchanged.
  if (text.empty())
    return false;
  value = ParseInt(text);
  return true;
}

bool IniFile::GetDouble(const char* section, const char* name, double& value) const {
  const std::string text = GetValue(section, name);
  if (text.empty())
    return false;
  value = ParseLeadingDouble(text);
  return true;
}

std::list<std::string> IniFile::GetKeys(const char* section) const {
  ValidateSection(section);
  std::list<std::string> keys;
  bool inSection = false;
  std::string_view header;
  std::string name, value;
  for (const std::string& line : lines) {
    // Every block of the section counts, so a name set in two blocks is listed twice; lines before
    // the first header belong to no section.
    if (IsHeader(line, header))
      inSection = header == section;
    else if (inSection && ParseLine(line, name, value))
      keys.push_back(name);
  }
  return keys;
}

void IniFile::SetValue(const char* section, const char* name, const char* value) {
  SetValues(section, {{name, value}});
}

void IniFile::SetValues(const char* section,
                        const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Every argument is checked before anything changes, so a bad name leaves the lines as they
  // were.
  ValidateSection(section);
  for (const auto& pair : pairs)
    ValidateName(pair.first.c_str());
  index.Drop();
  // The first run of blocks of the section: its last header, whether another header follows it,
  // and its pairs by name.
  auto runHeader = lines.end();
  bool headerFollows = false;
  std::unordered_map<std::string, std::list<std::string>::iterator> runPairs;
  std::string_view header;
  std::string pairName, pairValue;
  // The scan stops at the first other header after the section, so only the first run of
  // consecutive blocks of the section is edited.
  for (auto line = lines.begin(); line != lines.end() && !headerFollows; ++line) {
    if (IsHeader(*line, header)) {
      if (header == section)
        runHeader = line;
      else
        headerFollows = runHeader != lines.end();
    } else if (runHeader != lines.end() && ParseLine(*line, pairName, pairValue)) {
      runPairs.try_emplace(pairName, line);
    }
  }
  for (const auto& [name, value] : pairs) {
    const std::string pair = FormatPair(name.c_str(), Escape(value));
    if (const auto found = runPairs.find(name); found != runPairs.end()) {
      *found->second = pair;
      continue;
    }
    // A section not yet present gets its header appended at the end of the file.
    if (runHeader == lines.end())
      runHeader = lines.insert(lines.end(), FormatSection(section));
    // Example: "[a]", "x=1", "[b]" with y=2 set in a gives "[a]", "y=2", "x=1", "[b]"; with no
    // header following, the end of the file lies inside the run.
    const auto at = headerFollows ? std::next(runHeader) : lines.end();
    // Recording the new line makes a name repeated in `pairs` replace it rather than add a second
    // line.
    runPairs.emplace(name, lines.insert(at, pair));
  }
}

void IniFile::SetInt(const char* section, const char* name, int value) {
  SetValue(section, name, std::to_string(value).c_str());
}

void IniFile::SetDouble(const char* section, const char* name, double value) {
  SetValue(section, name, FormatDouble(value).c_str());
}

void IniFile::SetUnsigned(const char* section, const char* name, std::uint32_t value) {
  SetValue(section, name, std::to_string(value).c_str());
}

void IniFile::RemoveValue(const char* section, const char* name) {
  const auto line = FindPair(section, name);
  if (line == lines.end())
    return;
  index.Drop();
  // Only the first pair of that name in the section is removed; a copy in a later block stays.
  lines.erase(line);
}

void IniFile::RemoveSection(const char* section) {
  ValidateSection(section);
  index.Drop();
  bool inSection = false;
  std::string_view header;
  std::string name, value;
  for (auto line = lines.begin(); line != lines.end();) {
    if (IsHeader(*line, header))
      inSection = header == section;
    else if (inSection && ParseLine(*line, name, value)) {
      line = lines.erase(line);
      continue;
    }
    ++line;
  }
}

void IniFile::ValidateSection(const char* section) {
  if (std::string_view(section).find_first_of("[]") != std::string_view::npos)
    throw ArgumentException("The section cannot contain brackets.");
}

void IniFile::ValidateName(const char* name) {
  if (std::string_view(name).find('=') != std::string_view::npos)
    throw ArgumentException("The name cannot contain equal sign.");
}

bool IniFile::ParseLine(const std::string& line, std::string& name, std::string& value) {
  // Comment lines start with ';' or '#'; a line starting with '[' is never a pair, even when it
  // holds '='.
  if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
    return false;
  const auto equals = line.find('=');
  if (equals == std::string::npos)
    return false;
  name = TrimWhiteSpace(std::string_view(line).substr(0, equals));
  value = TrimWhiteSpace(std::string_view(line).substr(equals + 1));
  // One pair of enclosing quotes is removed after trimming: x = " a " gives the value " a ".
  if (IsQuoted(value))
    value = value.substr(1, value.size() - 2);
  return true;
}

std::string IniFile::Escape(const std::string& value) {
  std::string escaped = ReplaceAll(ReplaceAll(value, "\n", "%%n%%"), "\r", "%%r%%");
  const bool padded =
      !escaped.empty() && (AsciiWhiteSpace.find(escaped.front()) != std::string::npos ||
                           AsciiWhiteSpace.find(escaped.back()) != std::string::npos);
  // Quoting keeps ParseLine's trim and unquote from changing the value: a value with spaces at an
  // edge, or one already between quotes, gets one more pair.
  if (padded || IsQuoted(escaped))
    escaped = '"' + escaped + '"';
  return escaped;
}

// One pass from the left, so that the escape of one line break never pairs up with the text after
// it: "\nr\n" is stored as "%%n%%r%%n%%", which holds "%%r%%" from its third character.
std::string IniFile::Unescape(const std::string& value) {
  std::string text;
  for (std::size_t at = 0; at < value.size();) {
    const std::string_view rest = std::string_view(value).substr(at);
    if (rest.starts_with("%%n%%") || rest.starts_with("%%r%%")) {
      text += rest[2] == 'n' ? '\n' : '\r';
      at += 5;
    } else {
      text += value[at++];
    }
  }
  return text;
}

std::string IniFile::FormatSection(const char* section) {
  return std::string("[").append(section).append("]");
}

std::string IniFile::FormatPair(const char* name, const std::string& value) {
  return std::string(name) + "=" + value;
}

IniFile::Line IniFile::FindPair(const char* section, const char* name) const {
  ValidateSection(section);
  ValidateName(name);
  if (!index.built)
    BuildIndex();
  const auto found = index.first.find(IndexKey(section, name));
  return found == index.first.end() ? lines.end() : found->second;
}

void IniFile::BuildIndex() const {
  std::string_view header;
  bool inSection = false;
  std::string name, value;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    // Any header starts a section, so pairs before the first header are not indexed; each key
    // keeps its first line.
    if (IsHeader(*line, header))
      inSection = true;
    else if (inSection && ParseLine(*line, name, value))
      index.first.try_emplace(IndexKey(header, name), line);
  }
  index.built = true;
}

std::string IniFile::IndexKey(std::string_view section, std::string_view name) {
  std::string key;
  key.reserve(section.size() + name.size() + 1);
  // The NUL between the parts cannot occur in a C-string section or name, so ("ab", "c") and ("a",
  // "bc") get different keys.
  return key.append(section).append(1, '\0').append(name);
}

} // namespace Quorvanta

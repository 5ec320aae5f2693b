/*
 * Builds the whole text in one string, then hands it to AtomicFileWriter in one call, turning a
 * false result into FileException.
 */
#include "core/ComicListWriter.h"

#include "core/AtomicFileWriter.h"
#include "core/FileException.h"

namespace Quorvanta {

void WriteComicList(const std::map<std::string, std::vector<std::string>>& groups,
                    const char* path) {
  constexpr char lineBreak[] = "\r\n";
  std::string content;
  for (const auto& [name, lines] : groups) {
    content.append(name).append(lineBreak).append("=======================").append(lineBreak);
    for (const std::string& line : lines)
      content.append(line).append(lineBreak);
    // Every group, the last one included, is followed by an empty line.
    content.append(lineBreak);
  }
  if (!AtomicFileWriter::WriteFile(path, content))
    throw FileException("The file could not be opened for write.");
}

} // namespace Quorvanta

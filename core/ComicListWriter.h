#pragma once

#include <map>
#include <string>
#include <vector>

namespace Quorvanta {

// Writes the exported comic list: for each group, in the map's byte-wise order, its name, a rule
// of 23 "=", its lines and an empty line, every line ended by CR LF (UTF-8, no byte-order mark).
// The file is replaced through a temporary file renamed over it, so a failure leaves the old one
// as it was. Throws FileException "The file could not be opened for write." when the file cannot
// be created or written.
void WriteComicList(const std::map<std::string, std::vector<std::string>>& groups,
                    const char* path);

} // namespace Quorvanta

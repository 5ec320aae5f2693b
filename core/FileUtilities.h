#pragma once

// Paths and files. Paths are UTF-8 and use "/" as their only separator.

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "core/DirectoryEntry.h"
#include "core/VByteArray.h"

namespace Quorvanta {

// Upper bound of every declared entry or file size that the core reads into memory (zip and rar
// entries, single images). A larger entry fails with its container's read error before any buffer
// is allocated.
constexpr std::int64_t MaxEntrySize = std::int64_t{256} * 1024 * 1024;

// The text after the last "." of the whole path, ASCII lower-cased; empty when there is no "." or
// the "." ends the text. Separators are not looked at.
std::string GetFileExtension(const char* path);
// "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", in this order.
std::list<std::string> GetImageExtensions();
// Whether `extension` (already lower case) is one of GetImageExtensions().
bool IsImageExtension(const std::string& extension);

// open(2) of `path` with `flags` that never waits (O_NONBLOCK: a FIFO, a device or a socket file
// put in place of a file cannot hang the caller), then fstat: the descriptor, back in blocking
// mode, when it names a regular file; otherwise -1 with errno set (EISDIR for a folder, EINVAL for
// anything else that is not a regular file) and nothing left open. Close-on-exec.
int OpenRegularFile(const char* path, int flags);
// The stdio stream over OpenRegularFile for a mode such as "rb" ("r" reads, "w" creates or
// truncates, "a" appends, "+" adds the other direction); null when the file cannot be opened or
// is not a regular file.
FILE* OpenFileUtf8(const char* path, const char* mode);
// Replaces `out` with the whole content of the regular file at `path` (OpenFileUtf8); false,
// with `out` empty, when it cannot be opened or read or holds more than `limit` bytes (at most
// MaxEntrySize). A file declared larger is refused before anything is read.
bool ReadWholeFile(const char* path, std::string& out, std::int64_t limit = MaxEntrySize);
// Replaces `out` with the whole content of the regular file at `path`. Throws FileException
// "The file could not be opened." when it cannot be opened, is not a regular file or is larger
// than `limit` (at most MaxEntrySize); `out` is then empty.
void ReadFileContents(const char* path, VByteArray& out, std::int64_t limit = MaxEntrySize);
// Appends one entry per entry of the folder at `path` (except "." and "..", and names that are
// not valid UTF-8), in the order the file system returns them. Throws FileException
// "The directory was not found." when the folder cannot be opened and "The directory could not be
// read." when reading it fails (entries already appended stay).
void ListDirectory(const char* path, std::vector<DirectoryEntry>& out);
// Whether two UTF-8 paths name the same comic; on this platform they must be equal byte for byte,
// letter case included. Links are not resolved.
bool IsSamePath(const std::string& a, const std::string& b);

} // namespace Quorvanta

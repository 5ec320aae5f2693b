/*
 * Wraps POSIX calls for the core's file access. Every open goes through OpenRegularFile, which
 * refuses anything but a regular file without blocking on it. OpenFileUtf8 puts a stdio stream
 * over that descriptor, and both readers build on it: ReadWholeFile reports failure by its result,
 * ReadFileContents by FileException. ListDirectory normalises the folder, reads it with readdir
 * and stats each entry relative to the open folder. Streams and folders are closed by unique_ptr
 * deleters on every path, exceptions included.
 */
#include "core/FileUtilities.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8.h>

#include "core/FileException.h"
#include "core/TextUtilities.h"

namespace Quorvanta {

namespace {

constexpr std::array<std::string_view, 7> imageExtensions = {"png", "jpg", "jpeg", "bmp",
                                                             "gif", "tif", "tiff"};

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// The folder as an absolute, lexically normalised path without a trailing separator (except "/").
std::string NormalisedFolder(const char* path) {
  std::filesystem::path folder(*path ? path : ".");
  std::error_code ignored;
  folder = std::filesystem::absolute(folder, ignored).lexically_normal();
  std::string text = folder.string();
  // Trailing separators are dropped so the prefix in ListDirectory adds exactly one: "/a/" gives
  // "/a", while "/" stays.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

// Fills isFile and modified from the entry `name` of the open folder `folder`: from its target,
// or from the link itself when the target is missing. False when the entry is gone. Relative to
// the folder's descriptor, so the kernel does not walk the whole path again for every entry.
bool StatEntry(int folder, const char* name, DirectoryEntry& entry) {
  struct stat info {};
  // The first call follows a link; if that fails, as for a link whose target is gone, the second
  // stats the link itself, which then counts as a file.
  if (fstatat(folder, name, &info, 0) != 0 &&
      fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  entry.isFile = !S_ISDIR(info.st_mode);
  entry.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  return true;
}

} // namespace

std::string GetFileExtension(const char* path) {
  const std::string_view text(path ? path : "");
  // Takes the last dot anywhere in the text: "a.b/c" gives "b/c", "x.CBZ" gives "cbz", and "x."
  // gives an empty string.
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos)
    return {};
  return ToLowerAscii(text.substr(dot + 1));
}

std::list<std::string> GetImageExtensions() {
  return {imageExtensions.begin(), imageExtensions.end()};
}

bool IsImageExtension(const std::string& extension) {
  return std::find(imageExtensions.begin(), imageExtensions.end(), extension) !=
         imageExtensions.end();
}

int OpenRegularFile(const char* path, int flags) {
  // With O_NONBLOCK, open returns at once for a FIFO with no writer; 0666 only matters with
  // O_CREAT and is reduced by the umask.
  const int descriptor = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0)
    return -1;
  struct stat info {};
  const bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  // Blocking mode is restored before the descriptor is handed out, so the stream reads and writes
  // as on an ordinary file.
  if (!regular || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    // errno is chosen before close, which may change it; a failed fstat leaves info zeroed and so
    // reports EINVAL.
    const int error = regular ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

FILE* OpenFileUtf8(const char* path, const char* mode) {
  const std::string_view text(mode ? mode : "");
  const bool both = text.find('+') != std::string_view::npos;
  int flags = both ? O_RDWR : O_RDONLY;
  if (text.starts_with('w'))
    flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  else if (text.starts_with('a'))
    flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  else if (!text.starts_with('r'))
    return nullptr;
  const int descriptor = OpenRegularFile(path, flags);
  if (descriptor < 0)
    return nullptr;
  FILE* file = fdopen(descriptor, mode);
  if (!file)
    close(descriptor);
  return file;
}

bool ReadWholeFile(const char* path, std::string& out, std::int64_t limit) {
  out.clear();
  const std::unique_ptr<FILE, FileCloser> file(OpenFileUtf8(path, "rb"));
  if (!file)
    return false;
  // A negative limit clamps to 0, and one above MaxEntrySize to MaxEntrySize, so bound never
  // exceeds 256 MiB.
  const auto bound = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, MaxEntrySize));
  // One buffer of the file's size, so that a large file is not copied and touched again as
  // the text grows.
  struct stat info {};
  // The declared size is checked first, so an oversized file allocates nothing.
  if (fstat(fileno(file.get()), &info) != 0 || static_cast<std::uint64_t>(info.st_size) > bound)
    return false;
  out.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    if (read > bound - out.size()) { // it grew while being read
      out.clear();
      return false;
    }
    out.append(chunk, read);
  }
  // A loop ended by a read error rather than end of file empties out, so a false result always
  // leaves it empty.
  if (std::ferror(file.get()))
    out.clear();
  return !std::ferror(file.get());
}

void ReadFileContents(const char* path, VByteArray& out, std::int64_t limit) {
  out.Clear();
  const std::unique_ptr<FILE, FileCloser> file(OpenFileUtf8(path, "rb"));
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > std::min(limit, MaxEntrySize))
    throw FileException("The file could not be opened.");
  // The size is at most MaxEntrySize here, 256 MiB, which fits in an int.
  out.Resize(static_cast<int>(info.st_size), 0);
  const std::size_t ignoredCount = std::fread(out.Data(), 1, out.Size(), file.get());
  static_cast<void>(ignoredCount);
}

void ListDirectory(const char* path, std::vector<DirectoryEntry>& out) {
  const std::string folder = NormalisedFolder(path);
  const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
  if (!directory)
    throw FileException("The directory was not found.");
  // The root already ends in "/", so its entries become "/name" rather than "//name".
  const std::string prefix = folder == "/" ? folder : folder + "/";
  for (;;) {
    // readdir returns null both at the end and on failure; only errno, cleared first, tells them
    // apart.
    errno = 0;
    const dirent* found = readdir(directory.get());
    if (!found) {
      if (errno != 0)
        throw FileException("The directory could not be read.");
      return;
    }
    DirectoryEntry entry;
    entry.name = found->d_name;
    // Names that are not valid UTF-8 are skipped, because every path in the core is UTF-8.
    if (entry.name == "." || entry.name == ".." ||
        !utf8::is_valid(entry.name.begin(), entry.name.end()))
      continue;
    entry.path = prefix + entry.name;
    // An entry removed between readdir and the stat is left out rather than reported.
    if (StatEntry(dirfd(directory.get()), found->d_name, entry))
      out.push_back(std::move(entry));
  }
}

bool IsSamePath(const std::string& a, const std::string& b) {
  return a == b;
}

} // namespace Quorvanta

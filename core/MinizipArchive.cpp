#include "core/MinizipArchive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include "core/FileException.h"
#include "core/FileFormatMinizipException.h"
#include "core/FileUtilities.h"

namespace Quorvanta {

namespace {

struct ArchiveCloser {
  void operator()(void* archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, ArchiveCloser>;

struct EntryCloser {
  void operator()(void* archive) const { unzCloseCurrentFile(archive); }
};
using EntryHandle = std::unique_ptr<void, EntryCloser>;

voidpf ZCALLBACK OpenArchiveFile(voidpf, const void* filename, int mode) {
  const char* modeText = "rb";
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
    modeText = (mode & ZLIB_FILEFUNC_MODE_EXISTING) ? "r+b" : "wb";
  return OpenFileUtf8(static_cast<const char*>(filename), modeText);
}

// Whether the file is a zip without entries: only an end-of-central-directory record (and its
// comment). minizip cannot open one, since it takes a record at offset 0 for "not found".
bool IsEmptyZip(const std::string& path) {
  constexpr std::size_t recordSize = 22;
  const std::unique_ptr<FILE, int (*)(FILE*)> file(OpenFileUtf8(path.c_str(), "rb"), std::fclose);
  std::array<unsigned char, recordSize> record;
  if (!file || std::fread(record.data(), 1, recordSize, file.get()) != recordSize ||
      std::fseek(file.get(), 0, SEEK_END) != 0)
    return false;
  const auto word = [&](std::size_t at) { return record[at] | record[at + 1] << 8; };
  const long commentSize = word(20);
  return std::string_view(reinterpret_cast<const char*>(record.data()), 4) == "PK\x05\x06" &&
         word(8) == 0 && word(10) == 0 && std::ftell(file.get()) == long(recordSize) + commentSize;
}

// Opens the archive through OpenFileUtf8; a null handle for a zip without entries. Throws
// FileException "The file could not be loaded." when it cannot be opened.
ArchiveHandle OpenArchive(const std::string& path) {
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = OpenArchiveFile;
  ArchiveHandle archive(unzOpen2_64(path.c_str(), &functions));
  if (!archive && !IsEmptyZip(path))
    throw FileException("The file could not be loaded.");
  return archive;
}

[[noreturn]] void ThrowUnreadable(int code) {
  throw FileFormatMinizipException("The file could not be read.", code);
}

// Reads the information and the whole name of the current entry; `name` grows to the name's own
// length when needed.
int CurrentEntry(void* archive, unz_file_info64& info, std::string& name) {
  name.resize(name.capacity());
  int result =
      unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0);
  if (result == UNZ_OK && info.size_filename > name.size()) {
    name.resize(info.size_filename);
    result =
        unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0);
  }
  name.resize(result == UNZ_OK ? info.size_filename : 0);
  return result;
}

// Deflate expands at most 1032 to 1 and stored data is the entry itself, so no entry unpacks to
// more than 1032 times the archive's size: a larger declared size is a damaged header, refused
// before a buffer of that size is allocated.
bool ExceedsArchive(const std::string& path, ZPOS64_T size) {
  struct stat file;
  return stat(path.c_str(), &file) == 0 && size / 1032 > static_cast<ZPOS64_T>(file.st_size);
}

bool EqualsFoldingAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Reads `size` bytes at `offset` of the file; empty when they cannot all be read.
std::string ReadAt(FILE* file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, size, file) != size)
    bytes.clear();
  return bytes;
}

enum class Lookup { Found, Missing, Unknown };

// Finds the first central-directory entry whose name matches `wanted` by reading the directory
// in one block (minizip's own walk costs several system calls per entry). `offset` is then the
// entry's position as unzSetOffset64 takes it. Unknown for archives this does not cover (zip64
// records, an end record that does not add up); minizip's walk decides those.
Lookup FindInCentralDirectory(const std::string& path, std::string_view wanted, ZPOS64_T& offset) {
  constexpr std::size_t endSize = 22;
  constexpr std::size_t headerSize = 46;
  const std::unique_ptr<FILE, int (*)(FILE*)> file(OpenFileUtf8(path.c_str(), "rb"), std::fclose);
  if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
    return Lookup::Unknown;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(ftello(file.get()));
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0xffff + endSize));
  const std::string tail = ReadAt(file.get(), fileSize - tailSize, tailSize);
  // minizip takes the last end signature even when its record is cut short by the end of the
  // file, and zip64 records when their locator is there: both are left to its walk.
  const std::size_t end = tail.rfind("PK\x05\x06");
  if (end == std::string::npos || end + endSize > tail.size() ||
      tail.find("PK\x06\x07") != std::string::npos)
    return Lookup::Unknown;
  const std::uint32_t directorySize = Little(tail, end + 12, 4);
  const std::uint32_t directoryOffset = Little(tail, end + 16, 4);
  const std::uint64_t endPosition = fileSize - tailSize + end;
  if (directoryOffset == 0xffffffffu || directorySize == 0xffffffffu ||
      Little(tail, end + 10, 2) == 0xffff || directorySize > endPosition)
    return Lookup::Unknown;
  const std::string directory = ReadAt(file.get(), endPosition - directorySize, directorySize);
  if (directory.size() != directorySize)
    return Lookup::Unknown;
  std::size_t at = 0;
  while (at + headerSize <= directory.size() && Little(directory, at, 4) == 0x02014b50) {
    const std::size_t nameSize = Little(directory, at + 28, 2);
    if (at + headerSize + nameSize > directory.size())
      break;
    if (EqualsFoldingAscii(std::string_view(directory).substr(at + headerSize, nameSize), wanted)) {
      offset = directoryOffset + at;
      return Lookup::Found;
    }
    at += headerSize + nameSize + Little(directory, at + 30, 2) + Little(directory, at + 32, 2);
  }
  // Headers that do not fill the block exactly (zip64 end records between the directory and
  // the end record, damage): minizip's walk decides.
  return at == directory.size() ? Lookup::Missing : Lookup::Unknown;
}

// Walks minizip's central directory to the first entry whose name matches `wanted`.
bool WalkToEntry(void* archive, std::string_view wanted) {
  unz_file_info64 info;
  std::string name;
  name.reserve(256);
  for (int result = unzGoToFirstFile(archive); result == UNZ_OK;
       result = unzGoToNextFile(archive)) {
    if (CurrentEntry(archive, info, name) == UNZ_OK && EqualsFoldingAscii(name, wanted))
      return true;
  }
  return false;
}

// Makes the first entry whose name matches `wanted` (ASCII case folded) the current one; false
// when there is none.
bool LocateEntry(void* archive, const std::string& path, std::string_view wanted) {
  ZPOS64_T offset = 0;
  switch (FindInCentralDirectory(path, wanted, offset)) {
  case Lookup::Found: {
    // The block was read where minizip may not see the directory: check the name it finds there.
    unz_file_info64 info;
    std::string name;
    if (unzSetOffset64(archive, offset) == UNZ_OK && CurrentEntry(archive, info, name) == UNZ_OK &&
        EqualsFoldingAscii(name, wanted))
      return true;
    break;
  }
  case Lookup::Missing:
    return false;
  case Lookup::Unknown:
    break;
  }
  return WalkToEntry(archive, wanted);
}

} // namespace

void MinizipArchive::GetEntries(std::list<std::string>& out) const {
  const ArchiveHandle archive = OpenArchive(path);
  if (!archive)
    return;
  unz_global_info64 global;
  if (const int result = unzGetGlobalInfo64(archive.get(), &global); result != UNZ_OK)
    ThrowUnreadable(result);
  unz_file_info64 info;
  std::string name;
  name.reserve(512);
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    if (CurrentEntry(archive.get(), info, name) == UNZ_OK)
      out.push_back(name);
    if (i + 1 < global.number_entry) {
      if (const int result = unzGoToNextFile(archive.get()); result != UNZ_OK)
        throw FileFormatMinizipException("Could not move to next file.", result);
    }
  }
}

void MinizipArchive::ReadEntry(const char* name, VByteArray& out, std::int64_t limit) const {
  const ArchiveHandle archive = OpenArchive(path);
  if (!archive || !LocateEntry(archive.get(), path, name ? name : ""))
    ThrowUnreadable(0);
  unz_file_info64 info;
  if (const int result =
          unzGetCurrentFileInfo64(archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0);
      result != UNZ_OK)
    ThrowUnreadable(result);
  if (info.uncompressed_size > static_cast<ZPOS64_T>(std::min(limit, MaxEntrySize)) ||
      ExceedsArchive(path, info.uncompressed_size))
    ThrowUnreadable(UNZ_BADZIPFILE);
  out.Clear();
  out.Resize(static_cast<int>(info.uncompressed_size), 0);
  if (const int result = unzOpenCurrentFilePassword(archive.get(), nullptr); result != UNZ_OK)
    ThrowUnreadable(result);
  const EntryHandle entry(archive.get());
  const int read = unzReadCurrentFile(entry.get(), out.Data(), static_cast<unsigned>(out.Size()));
  if (read < 0)
    ThrowUnreadable(read);
}

} // namespace Quorvanta

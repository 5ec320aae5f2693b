#include "core/CbrComicFile.h"

#include <algorithm>
#include <array>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/ComicFormat.h"
#include "core/FileException.h"
#include "core/FileUtilities.h"
#include "core/Utf8LocaleGuard.h"

namespace Quorvanta {

namespace {

constexpr std::size_t readBlockSize = 64 * 1024;

// Frees the reader, then closes the descriptor it read from (libarchive leaves that open).
struct ArchiveFreer {
  int descriptor = -1;
  void operator()(archive* handle) const {
    archive_read_free(handle);
    if (descriptor >= 0)
      close(descriptor);
  }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFreer>;

[[noreturn]] void ThrowCorrupted() {
  throw FileException("The archive is corrupted.");
}

// Opens the archive, a regular file (OpenRegularFile), with only the RAR and RAR5 readers. Call
// under a Utf8LocaleGuard.
ArchiveHandle OpenArchive(const std::string& path) {
  const int descriptor = OpenRegularFile(path.c_str(), O_RDONLY);
  if (descriptor < 0)
    throw FileException("The archive could not be read.");
  ArchiveHandle handle(archive_read_new(), ArchiveFreer{descriptor});
  if (!handle)
    close(descriptor);
  if (!handle || archive_read_support_format_rar(handle.get()) != ARCHIVE_OK ||
      archive_read_support_format_rar5(handle.get()) != ARCHIVE_OK ||
      archive_read_open_fd(handle.get(), descriptor, readBlockSize) != ARCHIVE_OK)
    throw FileException("The archive could not be read.");
  return handle;
}

// Moves to the next entry. False at the end of the archive and when a header cannot be read
// (the walk ends there), except that an archive whose first header cannot be read could not be
// read at all.
bool NextEntry(archive* handle, archive_entry*& entry, bool first) {
  const int result = archive_read_next_header(handle, &entry);
  if (result == ARCHIVE_OK || result == ARCHIVE_WARN)
    return true;
  if (first && result != ARCHIVE_EOF)
    throw FileException("The archive could not be read.");
  return false;
}

// Reads the current entry whole into `out`: exactly its declared size (at most `limit`, else
// the archive counts as corrupted), bytes past it dropped. The
// buffer grows with the data read, so a header that declares far more than its data holds costs
// no more than the data.
void ReadCurrentEntry(archive* handle, archive_entry* entry, VByteArray& out, std::int64_t limit) {
  const la_int64_t size = archive_entry_size(entry);
  if (archive_entry_is_encrypted(entry) || size < 0 || size > std::min(limit, MaxEntrySize))
    ThrowCorrupted();
  out.Clear();
  for (int filled = 0; filled < size;) {
    const int block = static_cast<int>(std::min<la_int64_t>(size - filled, readBlockSize));
    out.Resize(filled + block, 0);
    const la_ssize_t read = archive_read_data(handle, out.Data() + filled, block);
    if (read <= 0)
      ThrowCorrupted();
    filled += static_cast<int>(read);
  }
  // Read on to the end so that the entry's checksum is verified.
  std::array<char, 4096> rest;
  for (la_ssize_t read = 1; read > 0;) {
    read = archive_read_data(handle, rest.data(), rest.size());
    if (read < 0)
      ThrowCorrupted();
  }
}

} // namespace

int CbrComicFile::GetFormat() const {
  return ComicFormat::Rar;
}

std::list<std::string> CbrComicFile::GetEntries() const {
  const Utf8LocaleGuard locale;
  const ArchiveHandle handle = OpenArchive(GetFilePath());
  std::list<std::string> names;
  archive_entry* entry = nullptr;
  for (bool first = true; NextEntry(handle.get(), entry, first); first = false) {
    if (const char* name = archive_entry_pathname_utf8(entry))
      names.emplace_back(name);
    if (archive_read_data_skip(handle.get()) != ARCHIVE_OK)
      ThrowCorrupted();
  }
  return names;
}

void CbrComicFile::ReadEntry(const char* name, VByteArray& out, std::int64_t limit) const {
  const std::string wanted = name ? name : "";
  const Utf8LocaleGuard locale;
  const ArchiveHandle handle = OpenArchive(GetFilePath());
  archive_entry* entry = nullptr;
  for (bool first = true; NextEntry(handle.get(), entry, first); first = false) {
    const char* entryName = archive_entry_pathname_utf8(entry);
    if (entryName && wanted == entryName) {
      ReadCurrentEntry(handle.get(), entry, out, limit);
      return;
    }
    if (archive_read_data_skip(handle.get()) != ARCHIVE_OK)
      ThrowCorrupted();
  }
}

} // namespace Quorvanta

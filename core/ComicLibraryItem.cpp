/*
 * Builds a scanned comic's record from its directory entry; the extension comes from the full
 * path.
 */
#include "core/ComicLibraryItem.h"

#include "core/FileUtilities.h"

namespace Quorvanta {

ComicLibraryItem::ComicLibraryItem(const DirectoryEntry& entry, int format)
    : name(entry.path.c_str()), path(entry.path), extension(GetFileExtension(entry.path.c_str())),
      modified(entry.modified), format(format) {}

} // namespace Quorvanta

#pragma once

// Two lookups of comic paths that several windows share. GUI thread only.

#include <QString>

// The text under which a comic is shown: the path itself when the full-path setting is on,
// otherwise the display name parsed from its file name.
QString ComicDisplayName(const QString& path);

// `path` when it names an existing file; otherwise the path of the first existing library comic
// (libraries by name, comics in their name order) whose file name, after the last "/" or "\",
// equals that of `path` without regard to case; a null string when there is none.
QString FindComicInLibraries(const QString& path);

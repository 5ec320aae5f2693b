#pragma once

// The hand-over of a comic to the external metadata editor, an independent program the user
// installs. The editor's program file is the configuration's editor path; when none is stored,
// or the stored one is gone, the user is asked for it (and each change of it is saved at once).
// A comic open in a tab may first be closed through the host. The editor is started detached,
// without a shell, with the absolute comic path as its only argument; a failed start offers to
// forget the stored path. The boxes and the file dialog are modal and parentless. GUI thread only.

#include <QString>

void LaunchComicTagger(const QString& comicPath);

// The editor's project page, shown in the first-use explanation.
QString ComicTaggerUrl();

// Where the file dialog for the editor starts: the "ComicTagger" folder of ProgramFilesDirectory
// when it exists, else the folder of a "comictagger" found on PATH, else ProgramFilesDirectory.
QString ComicTaggerStartFolder();

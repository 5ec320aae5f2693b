#pragma once

// Loading and saving the personal settings file "Quorvanta.ini" in the data directory: the
// Configuration's display settings, libraries and editor path (section "VComicState" and
// "VLibraries"); every other line of the file is kept. GUI thread only; neither function throws.

// The start-up load: reads the file when it exists; a file that cannot be read or is rejected is
// reported ("Load" box), kept as "Quorvanta.ini.bak", and the defaults are restored. Then saves.
void LoadPersonalSettings();

// Read-modify-write of the file, replaced atomically; a failure, a file larger than a load reads
// (IniFile::MaxFileSize) included, is reported ("Save" box) and leaves the old file intact.
void SavePersonalSettings();

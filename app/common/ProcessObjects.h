#pragma once

// The process-wide objects made during static initialisation, before main runs, in this order:
// ComicLaunchEventType, ComicInfoViewerWindows, LoadedTranslationPath, PageRotationSettings,
// ComicFileNamePattern. Making the rotation store calls GetDataDirectory, so the application and
// organisation names are set before main and every per-user settings store uses them.
// AppTranslationLoaded is set by main. GUI thread only.

#include <string>

#include <QMap>
#include <QSettings>
#include <QString>

class ComicInfoViewer;

// The event type number of the comic launch event, registered with the toolkit.
extern const int ComicLaunchEventType;
// The open information viewer window of each comic path.
extern QMap<QString, ComicInfoViewer*> ComicInfoViewerWindows;
// Where the program's translation was looked for or loaded from (UTF-8); "<unset>" at first.
extern std::string LoadedTranslationPath;
// The per-page rotation store on "PageRotation.ini" in the data directory (see PageRotation.h),
// made after that file was checked (CheckedSettingsFile).
extern QSettings PageRotationSettings;
// The regular expression text of the file-name parser.
extern const std::string ComicFileNamePattern;
// Whether the program's translation file was loaded.
extern bool AppTranslationLoaded;

#pragma once

// Every key of the per-user settings store (QSettings("Tolvenex", "Quorvanta")) that the window,
// the reader and the panels keep, each with its type and the value read when it is missing. The
// texts are those of the files users already have: a changed text loses what they stored. The
// store notice's two keys are declared in app/common (StoreNoticeKeys.h, included here), which
// app/online may include.

#include <string>

#include <QByteArray>
#include <QStringList>

#include "app/common/SettingsKey.h"
#include "app/common/StoreNoticeKeys.h"

namespace PerUserKeys {

// A layout the toolkit saves as bytes (a window's state or geometry, a splitter's or a header's
// state) and the check value of those bytes, stored beside them (StoredLayout). A file of an
// older build holds the bytes alone.
struct LayoutKey {
  SettingsKey<QByteArray> bytes;
  SettingsKey<QString> check;
};

// The main window's layout and tool bar, stored at close.
inline const LayoutKey MainWindowState{{QStringLiteral("MainWindow/State")},
                                       {QStringLiteral("MainWindow/StateCheck")}};
inline const LayoutKey MainWindowGeometry{{QStringLiteral("MainWindow/Geometry")},
                                          {QStringLiteral("MainWindow/GeometryCheck")}};
inline const LayoutKey SubWindowState{{QStringLiteral("MainWindow/SubState")},
                                      {QStringLiteral("MainWindow/SubStateCheck")}};
inline const LayoutKey SubWindowGeometry{{QStringLiteral("MainWindow/SubGeometry")},
                                         {QStringLiteral("MainWindow/SubGeometryCheck")}};
// Whether the tool bar shows its full width (false: collapsed).
inline const SettingsKey<bool> ToolbarFull{QStringLiteral("MainWindow/MenuFull"), true};

// The folder the open dialog starts in: that of the comic opened through it last.
inline const SettingsKey<QString> OpenDirectory{QStringLiteral("Desktop/OpenDirectory")};
// The comics open at the last close, in tab order, and the current tab (0: the home tab).
inline const SettingsKey<QStringList> LastSessionComics{QStringLiteral("LastSessionComics")};
inline const SettingsKey<int> LastSessionIndex{QStringLiteral("LastSessionIndex"), 0};
// The recent menu's paths, newest first.
inline const SettingsKey<QStringList> RecentComics{QStringLiteral("RecentComics")};

// The libraries panel: the splitter between tree and preview, the view type, and the folders its
// add and export dialogs start in.
inline const LayoutKey LibrarySplitter{{QStringLiteral("Library/SplitFactor")},
                                       {QStringLiteral("Library/SplitFactorCheck")}};
inline const SettingsKey<int> LibraryViewType{QStringLiteral("Library/ViewType"), 0};
inline const SettingsKey<QString> LibraryDirectory{QStringLiteral("InitialLibraryDirectory")};
inline const SettingsKey<QString> ExportDirectory{QStringLiteral("InitialExportLibraryDirectory")};
// The bookmarks panel's table header (column sizes, order and sort).
inline const LayoutKey BookmarkTableHeader{{QStringLiteral("Bookmarkings/TableState")},
                                           {QStringLiteral("Bookmarkings/TableStateCheck")}};

// The layouts whose restore has begun and not ended, by the names of their bytes' keys: a name
// found at a start is that of a restore the last start did not survive.
inline const SettingsKey<QStringList> LayoutsRestoring{QStringLiteral("LayoutsRestoring")};
// The group that keeps a stored layout that was not restored, under the keys it had.
inline const QString LayoutsKeptAside = QStringLiteral("LayoutsKeptAside");

// The last page shown of the comic at `comicPath` (UTF-8): "PageMemory/" and the path with
// blanks, "/" and "\" replaced by "_".
SettingsKey<int> PageMemory(const std::string& comicPath);

} // namespace PerUserKeys

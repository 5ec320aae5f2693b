#pragma once

// Helpers shared by the reader's windows and the organiser panels: the per-user data directory,
// the version text, page pixmaps and colours, the comic format icons, and the conversion of the
// core's UTF-8 strings.
// GUI thread only (GetDataDirectory also runs during static initialisation).

#include <string>

#include <QPixmap>
#include <QString>

namespace Quorvanta {
class VByteArray;
}

// The per-user data directory ($XDG_DATA_HOME/Tolvenex/Quorvanta/), ending in "/", created when
// missing (a failure is not reported). Sets the application name "Quorvanta" and the organisation
// name "Tolvenex" first, which also selects the per-user settings store of the windows.
QString GetDataDirectory();

// "v2.51-4".
QString GetVersionString();

// False for a null pixmap; otherwise whether its width is at least its height.
bool IsWidePage(const QPixmap& page);

// Decodes page bytes (format from the content, the toolkit's allocation limit in force). When
// width and height are both positive the result is scaled smoothly to fit inside them, keeping
// its aspect ratio (enlarging as well). A null pixmap when the bytes cannot be decoded.
QPixmap LoadPixmap(const Quorvanta::VByteArray& bytes, int width, int height);

// "#000000" when the colour's red or green component is above 128 or its blue one is 128 or
// above; "#FFFFFF" otherwise.
std::string ContrastColor(const char* colorName);

// The resource path of the icon of a ComicFormat value: the zip and rar icons, the image icon
// for every other value.
QString ComicFormatIcon(int format);

// The UTF-8 text up to its first NUL.
QString FromStdString(const std::string& text);

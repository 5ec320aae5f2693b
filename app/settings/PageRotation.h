#pragma once

// The per-page rotation store ("PageRotation.ini" in the data directory, PageRotationSettings):
// one group per comic file name in lower case, one key per rotated page (the page number in
// decimal) holding its quarter turns. A page without a key has rotation 0; 0 is never stored.
// The toolkit writes changes on its own schedule and at the latest at process exit; once the
// per-user stores live in the session (UserSettings::InSession), changes are kept in memory for
// the rest of it and the file is left alone.

#include <string>

#include <QString>

// The key of the comic at `comicPath` (UTF-8): its file name, the last component of the path, so
// comics of one file name in different folders share their rotations.
QString PageRotationKey(const std::string& comicPath);

// The stored rotation of `page` of the comic named `comicKey` (its file name without folder),
// taken modulo 4 into 0..3, so that any stored number can be turned further without overflow.
int GetPageRotation(const QString& comicKey, int page);
// Stores `rotation` for `page`; rotation 0 removes the page's key.
void SetPageRotation(const QString& comicKey, int page, int rotation);

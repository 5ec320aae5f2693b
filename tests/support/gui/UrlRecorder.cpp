/*
 * Registers its Open slot by name as the desktop URL handler for each listed scheme and
 * unregisters them on destruction, so no handler outlives it.
 */
#include "tests/support/gui/UrlRecorder.h"

#include <QDesktopServices>

namespace QuorvantaTest {

namespace {
const char* const schemes[] = {"http", "https", "mailto", "file", "ftp"};
}

UrlRecorder::UrlRecorder() {
  for (const char* scheme : schemes)
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

UrlRecorder::~UrlRecorder() {
  for (const char* scheme : schemes)
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlRecorder::Open(const QUrl& url) {
  urls << url;
}

} // namespace QuorvantaTest

/*
 * Delivers a request to open a comic at a given page to the desktop window as a custom event of
 * the registered launch type; it does nothing when no window exists.
 */
#include "app/ComicLaunchEvent.h"

#include <QCoreApplication>

#include "app/ComicDesktop.h"
#include "app/ProcessObjects.h"

ComicLaunchEvent::ComicLaunchEvent(const char* path, int page)
    : QEvent(static_cast<QEvent::Type>(ComicLaunchEventType)), path(path), page(page) {}

ComicLaunchEvent::~ComicLaunchEvent() = default;

void LaunchComic(const QString& path, int page) {
  ComicDesktop* window = ComicDesktop::Instance();
  if (!window)
    return;
  const QByteArray utf8 = path.toUtf8();
  ComicLaunchEvent event(utf8.constData(), page);
  // sendEvent delivers synchronously, so the event on the stack and the UTF-8 bytes behind its
  // path stay alive for the whole delivery.
  QCoreApplication::sendEvent(window, &event);
}

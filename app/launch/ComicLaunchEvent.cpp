/*
 * Builds the launch event from a UTF-8 path and sends it at once to the registered host's launch
 * receiver.
 */
#include "app/launch/ComicLaunchEvent.h"

#include <QCoreApplication>

#include "app/common/ProcessObjects.h"
#include "app/launch/ComicHost.h"

ComicLaunchEvent::ComicLaunchEvent(const char* path, int page)
    : QEvent(static_cast<QEvent::Type>(ComicLaunchEventType)), path(path), page(page) {}

ComicLaunchEvent::~ComicLaunchEvent() = default;

void LaunchComic(const QString& path, int page) {
  ComicHost* host = ComicHost::Current();
  if (!host)
    return;
  // `utf8` only has to live until the event's constructor copies it into its own string.
  const QByteArray utf8 = path.toUtf8();
  ComicLaunchEvent event(utf8.constData(), page);
  QCoreApplication::sendEvent(host->LaunchReceiver(), &event);
}

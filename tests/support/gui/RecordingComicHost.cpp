/*
 * Registers itself as the ComicHost for its lifetime and records launch events and closed comics.
 */
#include "tests/support/gui/RecordingComicHost.h"

#include "app/common/ProcessObjects.h"
#include "app/launch/ComicLaunchEvent.h"

namespace QuorvantaTest {

RecordingComicHost::RecordingComicHost() : window(std::make_unique<QWidget>()) {
  ComicHost::Register(this);
}

RecordingComicHost::~RecordingComicHost() {
  ComicHost::Unregister(this);
}

void RecordingComicHost::CloseComic(const QString& path) {
  closed.push_back(path);
  openComics.remove(path);
}

bool RecordingComicHost::event(QEvent* event) {
  // Launch events are recorded and consumed here, since returning true stops further handling;
  // other events go to QObject.
  if (event->type() == static_cast<QEvent::Type>(ComicLaunchEventType)) {
    const auto* launch = static_cast<const ComicLaunchEvent*>(event);
    launches.emplace_back(launch->Path(), launch->Page());
    return true;
  }
  return QObject::event(event);
}

} // namespace QuorvantaTest

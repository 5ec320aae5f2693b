#include "tests/support/gui/FinishedReaders.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/widgets/ComicImageReader.h"

namespace QuorvantaTest {

FinishedReaders::FinishedReaders() {
  QCoreApplication::instance()->installEventFilter(this);
}

FinishedReaders::~FinishedReaders() {
  QCoreApplication::instance()->removeEventFilter(this);
}

// A reader's deletion is posted after its delivery, both when its thread has finished.
bool FinishedReaders::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && qobject_cast<ComicImageReader*>(watched))
    ++count;
  return false;
}

} // namespace QuorvantaTest

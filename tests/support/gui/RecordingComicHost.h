#pragma once

// A ComicHost for tests that need no main window: registered while it lives, it records every
// launch request (path and page, in order) and every closed comic, answers IsComicOpen from a
// set of paths the test chooses, shows no comic as current, and parents boxes on a plain widget
// of its own.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QSet>
#include <QString>
#include <QWidget>

#include "app/launch/ComicHost.h"

namespace QuorvantaTest {

class RecordingComicHost : public QObject, public ComicHost {
  Q_OBJECT

public:
  RecordingComicHost();
  ~RecordingComicHost() override;

  QObject* LaunchReceiver() override { return this; }
  bool IsComicOpen(const QString& path) const override { return openComics.contains(path); }
  void CloseComic(const QString& path) override;
  bool CurrentComic(QString&, int&) const override { return false; }
  QWidget* HostWindow() override { return window.get(); }

  // The paths IsComicOpen answers true for; CloseComic removes from it.
  QSet<QString> openComics;
  // Each launch request as (UTF-8 path, page).
  std::vector<std::pair<std::string, int>> launches;
  // Each path passed to CloseComic, in order.
  std::vector<QString> closed;

protected:
  bool event(QEvent* event) override;

private:
  std::unique_ptr<QWidget> window;
};

} // namespace QuorvantaTest

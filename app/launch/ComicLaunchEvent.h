#pragma once

// The request to open a comic, and its one delivery path: every part of the reader that wants a
// comic opened calls LaunchComic, which sends a ComicLaunchEvent synchronously to the launch
// receiver of the registered ComicHost (the main window). When LaunchComic returns the comic is
// open, or refused with the main window's message box; a request made while the window handles
// another (its box open) waits until that one is done.

#include <string>

#include <QEvent>
#include <QString>

class ComicLaunchEvent : public QEvent {
public:
  // `path` is UTF-8; a negative `page` leaves the view's page as it is.
  ComicLaunchEvent(const char* path, int page);
  ~ComicLaunchEvent() override;

  std::string Path() const { return path; }
  int Page() const { return page; }

private:
  std::string path;
  int page;
};

// Delivers a launch event for `path` and `page` to the host's launch receiver and returns after
// it was handled; nothing when no host is registered.
void LaunchComic(const QString& path, int page);

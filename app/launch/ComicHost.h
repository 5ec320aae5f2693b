#pragma once

// The one seam through which everything below the main window reaches it: the launch receiver,
// the open-comic questions, the comic being read and the parent of boxes. The main window
// registers itself when it is made and clears the registration when it is destroyed; tests
// register a recording host instead. Below the window, where the include rule keeps
// ComicDesktop::Instance() out of reach, Current() stands for it: the same registration. With no
// host registered, callers do nothing. GUI thread only.

#include <QString>

class QObject;
class QWidget;

class ComicHost {
public:
  virtual ~ComicHost();

  // The object that receives ComicLaunchEvent.
  virtual QObject* LaunchReceiver() = 0;
  // Whether a tab shows the comic at `path` (exact path equality).
  virtual bool IsComicOpen(const QString& path) const = 0;
  // Closes the first tab showing `path`; nothing when none does.
  virtual void CloseComic(const QString& path) = 0;
  // The comic of the current tab and its current page (0-based); false, writing nothing, when
  // the current tab shows no comic.
  virtual bool CurrentComic(QString& path, int& page) const = 0;
  // The window that parents boxes and dialogs opened on the host's behalf.
  virtual QWidget* HostWindow() = 0;

  // Null while no host is registered.
  static ComicHost* Current();
  // Replaces any registration; a host registers once, when it is made.
  static void Register(ComicHost* host);
  // Leaves a later registration of another host in place; every host calls it when destroyed.
  static void Unregister(ComicHost* host);
};

#pragma once

// The drop-down menu of the main window's Recent button: the ten comics opened last, newest
// first, kept under "RecentComics" in the per-user settings store and written on every change.
// Choosing an entry emits RecentClicked with its path, or, when the file has gone, offers to
// remove the entry. Entry texts follow the full-path setting; a long one is cut in the middle,
// and every entry's tool tip is its full path. GUI thread only.

#include <string>

#include <boost/signals2/connection.hpp>

#include <QMenu>
#include <QStringList>

class RecentComicMenu : public QMenu {
  Q_OBJECT

public:
  static constexpr int MaxEntries = 10;

  explicit RecentComicMenu(QWidget* parent);
  ~RecentComicMenu() override;

  // Puts `path` (UTF-8) at the top of the list, dropping an equal entry and the eleventh.
  void AddRecent(std::string path);
  // Makes the entries again from the list. The old entries are removed at once and deleted
  // only when control is back in the event loop, as the one that led here may still be running.
  void Rebuild();

Q_SIGNALS:
  void RecentClicked(std::string path);

private Q_SLOTS:
  void Triggered(QString map);

private:
  void Store() const;

  boost::signals2::scoped_connection showFullPathConnection;
  QStringList recent;
};

#pragma once

// The libraries panel of the main window's left dock. For now it holds only what the main window
// calls: the comic count signal, the search focus and the next comic of a series. It lists no
// libraries yet and so never emits NumberOfComicsChanged.

#include <QString>
#include <QWidget>

class LibraryViewContent : public QWidget {
  Q_OBJECT

public:
  explicit LibraryViewContent(QWidget* parent = nullptr);

  // Gives the search box the keyboard focus (no search box yet: nothing).
  void FocusSearch();

  // The comic after `path` in its series; `found` tells whether `path` is in a library (never,
  // while the panel lists no libraries: an empty path with `found` false).
  QString NextComicPath(QString path, bool* found);

Q_SIGNALS:
  void NumberOfComicsChanged(long count);
};

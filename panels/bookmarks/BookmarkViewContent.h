#pragma once

// The bookmarks panel of the sub window's bottom dock. For now it holds only what the main window
// calls: the request for the comic being read and the offer to save unsaved changes, of which it
// has none yet.

#include <QString>
#include <QWidget>

class BookmarkViewContent : public QWidget {
  Q_OBJECT

public:
  explicit BookmarkViewContent(QWidget* parent = nullptr);

  // Offers to save unsaved bookmark changes (there are none yet: nothing).
  void PromptSaveChanges();

Q_SIGNALS:
  // Asks for the comic and page (from 1) being read; the receiver fills both arguments over a
  // direct connection, or leaves them when no comic is shown.
  void ActiveComicRequested(QString& comic, int& page);
};

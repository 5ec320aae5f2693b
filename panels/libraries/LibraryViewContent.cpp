#include "panels/libraries/LibraryViewContent.h"

LibraryViewContent::LibraryViewContent(QWidget* parent) : QWidget(parent) {}

void LibraryViewContent::FocusSearch() {}

QString LibraryViewContent::NextComicPath(QString, bool* found) {
  if (found)
    *found = false;
  return QString();
}

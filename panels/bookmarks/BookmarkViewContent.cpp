#include "panels/bookmarks/BookmarkViewContent.h"

BookmarkViewContent::BookmarkViewContent(QWidget* parent) : QWidget(parent) {}

void BookmarkViewContent::PromptSaveChanges() {}

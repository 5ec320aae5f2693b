#include "panels/bookmarks/BoundedTextDelegate.h"

#include <limits>

#include <QLineEdit>

void BoundedTextDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->text.size() > MaxShownCharacters) {
    option->text.truncate(MaxShownCharacters);
    option->text += QChar(0x2026);
  }
}

QWidget* BoundedTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    line->setMaxLength(std::numeric_limits<int>::max());
  return editor;
}

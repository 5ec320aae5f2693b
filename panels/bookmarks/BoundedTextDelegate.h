#pragma once

// Draws and measures at most the first MaxShownCharacters characters of a cell's text, followed
// by an ellipsis, so that a text of megabytes (from a bookmark file made so) cannot stall every
// paint and every row measure of its table. The cell keeps its whole text, and its line editor
// takes texts of any length (the editor's own limit would cut a long text as soon as the cell
// is edited).

#include <QStyledItemDelegate>

class BoundedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  static constexpr int MaxShownCharacters = 10000;

  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

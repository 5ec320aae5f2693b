#pragma once

// Draws, measures and edits at most the first MaxShownCharacters characters of a cell's text
// (drawn followed by an ellipsis), so that a text of megabytes (from a bookmark file made so)
// can stall neither a paint, a row measure nor the opening of an editor: the line editor lays out
// only what it holds. The cell keeps its whole text: an edit replaces the start that the editor
// held and keeps the rest after it, and an editor closed unchanged writes nothing. The editor takes
// texts of any length (its own limit would cut a typed text).

#include <QPointer>
#include <QStyledItemDelegate>

class BoundedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  static constexpr int MaxShownCharacters = 10000;

  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // Writes what the open editor of this delegate holds, if any, into its cell and closes it, as
  // leaving the cell would; the tool buttons take no focus, so a command that reads the table
  // calls this first.
  void CommitAndClose();

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
  mutable QPointer<QWidget> openEditor; // the view opens one editor at a time
};

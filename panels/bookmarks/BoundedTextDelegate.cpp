/*
 * Keeps a cell's full text in the model while only its start reaches the screen and the line
 * editor. initStyleOption cuts what is drawn, setEditorData loads the start, and setModelData
 * joins the edited start to the untouched tail. createEditor and destroyEditor track the single
 * open editor so CommitAndClose can flush it on request.
 */
#include "panels/bookmarks/BoundedTextDelegate.h"

#include <limits>

#include <QLineEdit>

namespace {

// The length of the start of `text` that is shown and edited; a pair of surrogates is not split.
qsizetype ShownLength(const QString& text) {
  constexpr qsizetype limit = BoundedTextDelegate::MaxShownCharacters;
  if (text.size() <= limit)
    return text.size();
  // With the limit of 10000, a high surrogate at index 9999 would lose its low half at 10000, so
  // 9999 is returned and the whole pair stays in the tail.
  return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

QString CellText(const QModelIndex& index) {
  return index.data(Qt::EditRole).toString();
}

} // namespace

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
  openEditor = editor;
  return editor;
}

void BoundedTextDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (editor == openEditor)
    openEditor = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

void BoundedTextDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  const QString text = CellText(index);
  line->setText(text.left(ShownLength(text)));
}

void BoundedTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const QString text = CellText(index);
  const qsizetype shown = ShownLength(text);
  // An unchanged start calls no setData, so no dataChanged is sent and nothing marks the table
  // dirty.
  if (QStringView(text).left(shown) == line->text())
    return; // unchanged: the whole text stays as it is
  QString edited = line->text();
  // A 25000-character text shows 10000; deleting 3 of them writes 9997 plus the 15000-character
  // tail, 24997 in all.
  edited.append(QStringView(text).mid(shown));
  model->setData(index, edited, Qt::EditRole);
}

void BoundedTextDelegate::CommitAndClose() {
  // The local copy keeps the same editor for both signals; commitData goes first so the text is
  // written before the editor closes.
  if (QWidget* editor = openEditor) {
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

#include "panels/info/InertTextEdit.h"

#include <QByteArray>
#include <QPixmap>
#include <QTextDocument>

InertTextEdit::InertTextEdit(QWidget* parent) : QTextEdit(parent) {}

QVariant InertTextEdit::loadResource(int type, const QUrl&) {
  if (type != QTextDocument::ImageResource)
    return QVariant(QByteArray());
  QPixmap pixel(1, 1);
  pixel.fill(Qt::transparent);
  return pixel;
}

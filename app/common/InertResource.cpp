/*
 * Gives unsupplied document resources harmless values, so the toolkit itself loads nothing.
 */
#include "app/common/InertResource.h"

#include <QByteArray>
#include <QPixmap>
#include <QTextDocument>

QVariant InertResource(int type) {
  if (type != QTextDocument::ImageResource)
    return QVariant(QByteArray());
  QPixmap pixel(1, 1);
  pixel.fill(Qt::transparent);
  return pixel;
}

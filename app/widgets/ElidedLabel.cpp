/*
 * Paints the label's text elided in the middle within the contents rectangle less the margin, and
 * reports a minimum width of about one ellipsis, so the label can shrink well below its text.
 */
#include "app/widgets/ElidedLabel.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}

QRect ElidedLabel::TextRect() const {
  // The same rectangle serves eliding and painting, so the elided width matches the space the text
  // is drawn in.
  return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize full = QLabel::minimumSizeHint();
  const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026"));
  // With text 300 px wide, an ellipsis of 10 px, margin 3 and no frame: min(300, 10 + 6 + 0) = 16
  // px.
  return QSize(std::min(full.width(), ellipsis + 2 * margin() + frameWidth() * 2), full.height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  // visualAlignment mirrors left and right alignment in a right-to-left layout.
  style()->drawItemText(&painter, TextRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

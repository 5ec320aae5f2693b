#pragma once

// A label for one line of text that may be longer than the room it gets: it paints the text
// elided in the middle to its width, asks for almost no width of its own, and shows the whole
// text as its tool tip (as plain text). text() is always the whole text. GUI thread only.

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT

public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the text and its tool tip.
  void SetFullText(const QString& text);
  // The text as it is painted at the current width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect TextRect() const;
};

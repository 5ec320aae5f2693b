#pragma once

// A colour swatch 20 pixels high (its width follows the layout): the colour inside a one-pixel
// gray outline. A mouse press followed by a release of any button, wherever it ends, opens the
// colour dialog; an accepted choice becomes the colour. No signal tells of a change: the owner
// reads GetColor when it needs the colour.

#include <QColor>
#include <QWidget>

class ColorPicker : public QWidget {
  Q_OBJECT

public:
  explicit ColorPicker(QWidget* parent);

  void SetColor(const QColor& newColor);
  QColor GetColor() const { return color; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QColor color{Qt::black};
  bool pressed = false;
};

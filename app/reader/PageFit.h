#pragma once

// Fit and zoom arithmetic of the page view, without widgets.
//
// The relative scale is the zoom relative to the whole-page fit: 1 means the whole page (or page
// pair) fits in the widget, 2 twice that size. A fit is computed from the widget's size less a
// margin of 5 pixels on each axis and the size of everything in the scene. A scene side without
// extent (an empty page image) puts no limit on the fit, so no factor is ever infinite or zero.

#include <QSize>
#include <QSizeF>

#include "app/reader/FitMode.h"

class PageFit {
public:
  static constexpr int Margin = 5;
  static constexpr double MinScale = 1.0;
  static constexpr double MaxScale = 4.0;

  PageFit(QSize widget, QSizeF content, Quorvanta::FitMode mode, double relativeScale);

  // The factor of the view transform, the same on both axes.
  double ViewScale() const { return viewScale; }
  // The relative scale after the fit (changed by every mode except Scaled).
  double RelativeScale() const { return relativeScale; }
  // The factor at which the whole content fits the widget.
  double WholePageFactor() const { return wholePage; }
  // Whether the fit reports its relative scale (every mode except Scaled).
  bool ReportsScale() const { return reports; }

  // Whether a zoom request is taken: within 1..4 and at least 0.1 away from the current scale.
  static bool AcceptsScale(double current, double requested);
  // One zoom step from the current scale: ×1.2 up to 4, ×0.8 down to 1.
  static double ZoomInTarget(double current);
  static double ZoomOutTarget(double current);

private:
  double viewScale = 1;
  double relativeScale = 1;
  double wholePage = 1;
  bool reports = false;
};

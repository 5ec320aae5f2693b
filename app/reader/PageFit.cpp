/*
 * Computes a fit factor per axis from the widget less the margin and takes the smaller as the
 * whole-page fit. The view and relative scales for the chosen mode follow from it, and the static
 * helpers bound and step zoom requests.
 */
#include "app/reader/PageFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The factor that fits one side, or none when the content has no extent on it.
std::optional<double> SideFactor(int widgetSide, double contentSide) {
  // A NaN side fails the comparison and counts as no extent, as do zero, negative and infinite
  // sides.
  if (!(contentSide > 0) || !std::isfinite(contentSide))
    return std::nullopt;
  // At least one pixel, so a widget smaller than the margin still gives a positive factor.
  const int available = std::max(1, widgetSide - PageFit::Margin);
  return available / contentSide;
}

} // namespace

PageFit::PageFit(QSize widget, QSizeF content, Quorvanta::FitMode mode, double scale) {
  const std::optional<double> widthFit = SideFactor(widget.width(), content.width());
  const std::optional<double> heightFit = SideFactor(widget.height(), content.height());
  if (widthFit && heightFit)
    wholePage = std::min(*widthFit, *heightFit);
  else
    wholePage = widthFit.value_or(heightFit.value_or(1.0));
  // An axis without extent takes the whole-page factor, so FitWidth on content without width gives
  // relative scale 1.
  const double widthFactor = widthFit.value_or(wholePage);
  const double heightFactor = heightFit.value_or(wholePage);

  using Quorvanta::FitMode;
  switch (mode) {
  case FitMode::FitAll:
    relativeScale = 1;
    viewScale = wholePage;
    reports = true;
    break;
  case FitMode::Scaled:
    relativeScale = scale;
    viewScale = wholePage * scale;
    reports = false;
    break;
  case FitMode::FitWidth:
    relativeScale = widthFactor / wholePage;
    viewScale = widthFactor;
    reports = true;
    break;
  default:
    relativeScale = heightFactor / wholePage;
    viewScale = heightFactor;
    reports = true;
    break;
  }
}

bool PageFit::AcceptsScale(double current, double requested) {
  if (requested < MinScale || requested > MaxScale)
    return false;
  // Changes smaller than 0.1 are refused: at 2.0 a request for 2.05 is refused and one for 2.2 is
  // taken.
  return !(requested > current - 0.1 && requested < current + 0.1);
}

double PageFit::ZoomInTarget(double current) {
  return std::min(current * 1.2, MaxScale);
}

double PageFit::ZoomOutTarget(double current) {
  return std::max(current * 0.8, MinScale);
}

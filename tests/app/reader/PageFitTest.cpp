#include <cmath>

#include <gtest/gtest.h>

#include "app/reader/PageFit.h"

using Quorvanta::FitMode;

namespace {

struct FitCase {
  const char* name;
  QSize widget;
  QSizeF content;
  FitMode mode;
  double relativeIn;
  double viewScale;
  double relativeOut;
  double wholePage;
  bool reports;
};

// A 1000 x 1500 page in a 505 x 605 widget: width factor 0.5, height factor 0.4.
const FitCase fitCases[] = {
    {"FitWidth", {505, 605}, {1000, 1500}, FitMode::FitWidth, 2, 0.5, 1.25, 0.4, true},
    {"FitAll", {505, 605}, {1000, 1500}, FitMode::FitAll, 2, 0.4, 1, 0.4, true},
    {"Scaled", {505, 605}, {1000, 1500}, FitMode::Scaled, 2, 0.8, 2, 0.4, false},
    {"FitHeight", {505, 605}, {1000, 1500}, FitMode::FitHeight, 2, 0.4, 1, 0.4, true},
    {"UnknownModeFitsHeight",
     {505, 605},
     {1000, 1500},
     static_cast<FitMode>(7),
     2,
     0.4,
     1,
     0.4,
     true},
    // Two pages side by side: 2000 x 1500 is limited by the width.
    {"TwoPagesFitWidth", {505, 605}, {2000, 1500}, FitMode::FitWidth, 2, 0.25, 1, 0.25, true},
    {"TwoPagesFitHeight", {505, 605}, {2000, 1500}, FitMode::FitHeight, 2, 0.4, 1.6, 0.25, true},
    // A very wide page (10000 x 20).
    {"WideStripFitHeight", {505, 605}, {10000, 20}, FitMode::FitHeight, 2, 30, 600, 0.05, true},
    // An empty page image has no extent: no side limits the fit.
    {"EmptyPageScaled", {505, 605}, {0, 0}, FitMode::Scaled, 2, 2, 2, 1, false},
    {"EmptyPageFitWidth", {505, 605}, {0, 0}, FitMode::FitWidth, 2, 1, 1, 1, true},
    // Only the error text of a height but no width: the height decides alone.
    {"NoWidthFitWidth", {505, 605}, {0, 300}, FitMode::FitWidth, 2, 2, 1, 2, true},
    // A widget smaller than the margin still gives a positive factor.
    {"TinyWidget", {3, 3}, {100, 100}, FitMode::FitAll, 2, 0.01, 1, 0.01, true},
};

class PageFitCases : public testing::TestWithParam<FitCase> {};

TEST_P(PageFitCases, GivesScaleRelativeScaleAndWholePageFactor) {
  const FitCase& c = GetParam();
  const PageFit fit(c.widget, c.content, c.mode, c.relativeIn);
  EXPECT_DOUBLE_EQ(fit.ViewScale(), c.viewScale);
  EXPECT_DOUBLE_EQ(fit.RelativeScale(), c.relativeOut);
  EXPECT_DOUBLE_EQ(fit.WholePageFactor(), c.wholePage);
  EXPECT_EQ(fit.ReportsScale(), c.reports);
  EXPECT_TRUE(std::isfinite(fit.ViewScale()) && fit.ViewScale() > 0);
}

INSTANTIATE_TEST_SUITE_P(Fits, PageFitCases, testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageFitZoom, StepsUpByTwentyPercentToFourAndDownToOne) {
  double scale = 1;
  for (double expected : {1.2, 1.44, 1.728}) {
    scale = PageFit::ZoomInTarget(scale);
    EXPECT_DOUBLE_EQ(scale, expected);
  }
  EXPECT_DOUBLE_EQ(PageFit::ZoomInTarget(3.5), 4);
  EXPECT_DOUBLE_EQ(PageFit::ZoomOutTarget(2), 1.6);
  EXPECT_DOUBLE_EQ(PageFit::ZoomOutTarget(1.1), 1);
}

TEST(PageFitZoom, AcceptsOnlyScalesWithinRangeAndAtLeastOneTenthAway) {
  struct {
    double current, requested;
    bool accepted;
  } cases[] = {
      {2, 0.5, false},  {2, 4.5, false},  {1.95, 2, false},
      {1.8, 2, true},   {1.05, 1, false}, // ZoomOut at 1.05: the step to 1 is too small
      {3.95, 4, false},                   // ZoomIn at 3.95: the step to 4 is too small
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageFit::AcceptsScale(c.current, c.requested), c.accepted)
        << c.current << " -> " << c.requested;
}

} // namespace

#include <string>

#include <gtest/gtest.h>

#include <QRect>

#include "app/window/FrameFit.h"

namespace {

struct FrameCase {
  const char* name;
  QRect frame;
  QRect fitted;
};

// The available area of a 1024 x 600 screen with a 24-pixel panel at its top.
const QRect Area(0, 24, 1024, 576);

const FrameCase frameCases[] = {
    {"FittingKeepsItsPlace", {100, 50, 800, 500}, {100, 50, 800, 500}},
    {"FillingTheAreaExactlyFits", {0, 24, 1024, 576}, {0, 24, 1024, 576}},
    // The first window of a 1024 x 600 screen: the inner area fitted, the title bar above it.
    {"TitleBarAboveTheTopMovesDown", {0, 4, 1024, 576}, {0, 24, 1024, 576}},
    {"OnePixelAboveMovesDown", {10, 23, 800, 500}, {10, 24, 800, 500}},
    // A restored window moved below its title bar: the status bar below the screen's edge.
    {"BottomBelowTheEdgeMovesUp", {0, 44, 1024, 576}, {0, 24, 1024, 576}},
    {"OnePixelRightMovesLeft", {225, 50, 800, 500}, {224, 50, 800, 500}},
    {"LeftOfTheAreaMovesRight", {-30, 50, 800, 500}, {0, 50, 800, 500}},
    {"TallerThanTheAreaTakesItsHeight", {5, 0, 800, 620}, {5, 24, 800, 576}},
    {"LargerThanTheAreaTakesIt", {-50, -50, 1400, 900}, {0, 24, 1024, 576}},
    {"OutsideTheAreaComesBackIn", {2000, 900, 300, 200}, {724, 400, 300, 200}},
};

class FrameFitTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameFitTest, TheWholeFrameLiesInsideTheArea) {
  const QRect fitted = FitFrame(GetParam().frame, Area);
  EXPECT_EQ(fitted, GetParam().fitted);
  EXPECT_TRUE(Area.contains(fitted));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameFitTest, testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

/*
 * Checks that ScaleToFit takes the smaller of the two target-to-source ratios: for 2000x1000 into
 * 500x500, 500/2000 = 0.25 beats 500/1000 = 0.5.
 */
#include <gtest/gtest.h>

#include "core/ImageUtilities.h"

using Quorvanta::ScaleToFit;

TEST(ImageUtilitiesTest, ScaleToFitTakesTheSmallerRatio) {
  EXPECT_DOUBLE_EQ(ScaleToFit(2000, 1000, 500, 500), 0.25);
  EXPECT_DOUBLE_EQ(ScaleToFit(100, 100, 500, 300), 3.0);
  EXPECT_DOUBLE_EQ(ScaleToFit(300, 200, 150, 100), 0.5);
}

#pragma once

namespace Quorvanta {

// The factor that fits a width x height image into maxWidth x maxHeight: the smaller of the two
// ratios. Width and height must be positive.
double ScaleToFit(int width, int height, int maxWidth, int maxHeight);

} // namespace Quorvanta

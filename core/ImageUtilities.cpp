/*
 * The tighter ratio wins: 1000x500 into 800x800 gives min(0.8, 1.6) = 0.8.
 */
#include "core/ImageUtilities.h"

#include <algorithm>

namespace Quorvanta {

double ScaleToFit(int width, int height, int maxWidth, int maxHeight) {
  return std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
}

} // namespace Quorvanta

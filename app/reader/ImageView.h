#pragma once

namespace Quorvanta {

// The page layout of a view (stored as an int in the settings).
enum class ImageView : int {
  OnePage = 0,
  TwoPage = 1, // two pages side by side, the current one on the left
};

} // namespace Quorvanta

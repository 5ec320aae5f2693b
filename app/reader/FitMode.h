#pragma once

namespace Quorvanta {

// How a page view sizes its pages to the widget (stored as an int in the settings).
enum class FitMode : int {
  Scaled = 0,    // the zoom relative to the whole-page fit decides
  FitWidth = 1,  // the pages fill the widget's width
  FitHeight = 2, // the pages fill the widget's height
  FitAll = 3,    // the whole page or page pair fits (width and height)
};

} // namespace Quorvanta

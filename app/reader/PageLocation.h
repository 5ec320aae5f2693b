#pragma once

namespace Quorvanta {

// Where the optional page number is drawn on a page, at its right edge (stored as an int; the
// page view treats every value other than Top as Bottom).
enum class PageLocation : int {
  Top = 0,
  Bottom = 1,
};

} // namespace Quorvanta

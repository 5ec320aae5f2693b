#pragma once

namespace Quorvanta {

// The format code of a comic file, from its lower-case extension. The numbers are stored in tree
// items and shown by the information viewer, so they never change.
struct ComicFormat {
  enum Value : int {
    Zip = 0,     // "cbz", "zip": CbzComicFile
    Rar = 1,     // "cbr", "rar": CbrComicFile
    Image = 2,   // "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff": ImageComicFile
    Unknown = 3, // anything else
  };
};

} // namespace Quorvanta

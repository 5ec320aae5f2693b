#pragma once

// One pending thumbnail read of the strip: which page of which comic goes to which label.

#include <string>

#include <QPointer>

class DescribedPreviewLabel;

struct ThumbnailRequest {
  std::string comicPath;
  std::string entryName;
  QPointer<DescribedPreviewLabel> label;
};

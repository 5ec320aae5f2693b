#include "panels/info/ComicInfoViewer.h"

void ShowComicInformation(const QString&) {}

/*
 * Gives ShowComicInformation a body that takes a path and does nothing with it.
 */
#include "panels/ComicInfoViewer.h"

void ShowComicInformation(const QString&) {}

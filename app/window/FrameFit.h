#pragma once

// Where a window's frame (title bar and borders included) goes so that all of it lies inside the
// screen's available area: a frame that fits keeps its place; one that sticks out moves in by the
// least distance on each axis; one larger than the area on an axis gets the area's extent there.

#include <QRect>

QRect FitFrame(const QRect& frame, const QRect& area);

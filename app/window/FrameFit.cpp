/*
 * Shrinks the frame to the area's size before moving it, so the later right/bottom then left/top
 * moves can never push it out again.
 */
#include "app/window/FrameFit.h"

QRect FitFrame(const QRect& frame, const QRect& area) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
  if (fitted.right() > area.right())
    fitted.moveRight(area.right());
  if (fitted.bottom() > area.bottom())
    fitted.moveBottom(area.bottom());
  if (fitted.left() < area.left())
    fitted.moveLeft(area.left());
  if (fitted.top() < area.top())
    fitted.moveTop(area.top());
  return fitted;
}

#pragma once

// The current page of a page view and its two decoded image slots, and the moves between pages.
//
// The first slot holds the current page (the left one in two-page view) or nothing; the second
// holds page current + 1 or nothing. Every move keeps both true. Pages come from a page source:
// `available` tells whether a page can be read now (it is in the comic and the file is on disk),
// `decode` reads it (null when reading fails; a filled pointer to a null pixmap for bytes that
// are not an image). A slot is filled only when it is empty, and emptied when its page is not
// available. Moves forward in one-page view leave the second slot empty for the caller to fill
// once the new page is on screen (LoadSecond), since that page is not shown by the move.

#include <functional>
#include <memory>

#include <QPixmap>

class PageSlots {
public:
  using Available = std::function<bool(int page)>;
  using Decode = std::function<std::unique_ptr<QPixmap>(int page)>;

  PageSlots(Available available, Decode decode);

  int Current() const { return current; }
  // Makes `page` current and releases both slots.
  void Reset(int page);
  void Clear();

  const QPixmap* First() const { return first.get(); }
  const QPixmap* Second() const { return second.get(); }
  // Fill the slot from its page (current, current + 1), as described above.
  void LoadFirst();
  void LoadSecond();

  // One step forward or back; false when there was no move (no readable page there). In
  // two-page view the step is `twoPageMove` (2 unless it is 1); with `detectWide` a wide page
  // is shown alone.
  bool Next(bool twoPage, int twoPageMove, bool detectWide);
  bool Previous(bool twoPage, int twoPageMove, bool detectWide);
  // One page forward (delta 1) or back (-1) without decoding anything: false when that page is
  // not available. A slot already holding the new current page becomes the first; the first
  // slot is empty otherwise, for the caller to fill when it draws.
  bool Step(int delta);

private:
  using Slot = std::unique_ptr<QPixmap>;
  void Load(int page, Slot& slot);
  static bool Wide(const Slot& slot);

  Available available;
  Decode decode;
  int current = -1;
  Slot first;
  Slot second;
};

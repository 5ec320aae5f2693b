/*
 * Keeps the current page index and two decoded slots, handing pixmaps between slots on each move
 * so a decoded page is not read again. Next and Previous decode the neighbours they need through
 * the callbacks; Step only shifts slots.
 */
#include "app/reader/PageSlots.h"

#include <utility>

#include "app/common/GuiUtilities.h"

namespace {

int StepOf(bool twoPage, int twoPageMove) {
  if (!twoPage)
    return 1;
  // Any twoPageMove other than 1 gives a step of 2 in two-page view.
  return twoPageMove == 1 ? 1 : 2;
}

} // namespace

PageSlots::PageSlots(Available available, Decode decode)
    : available(std::move(available)), decode(std::move(decode)) {}

void PageSlots::Reset(int page) {
  current = page;
  Clear();
}

void PageSlots::Clear() {
  first.reset();
  second.reset();
}

void PageSlots::LoadFirst() {
  Load(current, first);
}

void PageSlots::LoadSecond() {
  Load(current + 1, second);
}

void PageSlots::Load(int page, Slot& slot) {
  if (!available(page)) {
    slot.reset();
    return;
  }
  // A filled slot is kept without decoding again.
  if (!slot)
    slot = decode(page);
}

bool PageSlots::Wide(const Slot& slot) {
  return slot && IsWidePage(*slot);
}

bool PageSlots::Next(bool twoPage, int twoPageMove, bool detectWide) {
  int step = StepOf(twoPage, twoPageMove);
  // A wide current page is shown alone, so the move goes one page.
  if (twoPage && detectWide && Wide(first))
    step = 1;
  LoadSecond();
  Slot after;   // page current + 2
  Slot further; // page current + 3
  // In one-page view the page after the new one is not shown: it is decoded later.
  if (twoPage)
    Load(current + 2, after);
  if (step == 2)
    Load(current + 3, further);
  if (!second)
    return false;
  // One page when the step is 1, when page current + 2 is missing, or when page current + 1 is
  // wide and must stand alone; otherwise pages current + 2 and current + 3 become the pair.
  if (step == 1 || !after || (detectWide && Wide(second))) {
    first = std::move(second);
    second = std::move(after);
    current += 1;
  } else {
    first = std::move(after);
    second = std::move(further);
    current += 2;
  }
  return true;
}

bool PageSlots::Previous(bool twoPage, int twoPageMove, bool detectWide) {
  const int step = StepOf(twoPage, twoPageMove);
  Slot previous; // page current - 1
  Slot earlier;  // page current - 2
  Load(current - 1, previous);
  if (step == 2)
    Load(current - 2, earlier);
  if (!previous)
    return false;
  // Going back two pages needs both to be narrow; a wide one among them moves back one page.
  if (step == 1 || !earlier || (detectWide && (Wide(previous) || Wide(earlier)))) {
    second = std::move(first);
    first = std::move(previous);
    current -= 1;
  } else {
    first = std::move(earlier);
    second = std::move(previous);
    current -= 2;
  }
  return true;
}

bool PageSlots::Step(int delta) {
  if (!available(current + delta))
    return false;
  if (delta > 0) {
    first = std::move(second);
    second.reset();
  } else {
    second = std::move(first);
    first.reset();
  }
  current += delta;
  return true;
}

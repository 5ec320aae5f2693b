// The page view's two slots and its moves, on a page source the test controls: pages that
// disappear from disk, pages whose read fails or whose bytes are not an image, and wide pages
// at the two-page boundaries.

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QPixmap>

#include "app/reader/PageSlots.h"

namespace {

// A comic of pages given by letters: T a tall page, W a wide page, B a page whose read fails
// (no pixmap), X a page whose bytes are not an image (a null pixmap). Page i is drawn so that
// the smaller of its sides is i + 1 pixels, which tells the pages apart in the slots.
class PageSource {
public:
  explicit PageSource(std::string pages) : pages(std::move(pages)) {}

  bool Available(int page) const {
    return page >= 0 && page < static_cast<int>(pages.size()) && pages[page] != '-';
  }
  std::unique_ptr<QPixmap> Decode(int page) {
    ++decodes;
    switch (pages[page]) {
    case 'T':
      return std::make_unique<QPixmap>(page + 1, 200);
    case 'W':
      return std::make_unique<QPixmap>(200, page + 1);
    case 'X':
      return std::make_unique<QPixmap>();
    default:
      return nullptr;
    }
  }
  // The page is no longer on disk.
  void Remove(int page) { pages[page] = '-'; }

  int decodes = 0;

private:
  std::string pages;
};

// "-" for an empty slot, "x" for a null pixmap, else the page number with "w" when wide.
std::string SlotText(const QPixmap* slot) {
  if (!slot)
    return "-";
  if (slot->isNull())
    return "x";
  const int page = std::min(slot->width(), slot->height()) - 1;
  return std::to_string(page) + (slot->width() >= slot->height() ? "w" : "");
}

// "current:first|second", with "!" in front when the move reported no move.
std::string State(const PageSlots& slots, bool moved) {
  return std::string(moved ? "" : "!") + std::to_string(slots.Current()) + ":" +
         SlotText(slots.First()) + "|" + SlotText(slots.Second());
}

struct SlotCase {
  const char* name;
  const char* pages;
  bool twoPage;
  int twoPageMove;
  bool detectWide;
  // Steps, separated by spaces: n Next, p Previous, f LoadFirst, s LoadSecond, rK Reset(K) and
  // then LoadFirst and LoadSecond, dK page K disappears.
  const char* script;
  // The state after each step, as State writes it, separated by spaces.
  const char* expected;
};

const SlotCase slotCases[] = {
    {"one page walks to the end and stops", "TTT", false, 2, false, "r0 n s n s n p",
     "0:0|1 1:1|- 1:1|2 2:2|- 2:2|- !2:2|- 1:1|2"},
    {"one page back stops at the first page", "TTT", false, 2, false, "r1 p p",
     "1:1|2 0:0|1 !0:0|1"},
    {"a next page that disappeared is no move", "TTTT", false, 2, false, "r0 d1 n",
     "0:0|1 0:0|1 !0:0|-"},
    {"reloading a slot whose page disappeared empties it", "TTTT", false, 2, false,
     "r1 d2 s d1 f n p", "1:1|2 1:1|2 1:1|- 1:1|- 1:-|- !1:-|- 0:0|-"},
    {"a page that fails to read is no move", "TBT", false, 2, false, "r0 n", "0:0|- !0:0|-"},
    {"bytes that are not an image are a page", "TXT", false, 2, false, "r0 n s n",
     "0:0|x 1:x|- 1:x|2 2:2|-"},
    {"two pages step by two", "TTTTT", true, 2, false, "r0 n n n p p p",
     "0:0|1 2:2|3 4:4|- !4:4|- 2:2|3 0:0|1 !0:0|1"},
    {"two pages step by one when asked", "TTTT", true, 1, false, "r0 n n n n",
     "0:0|1 1:1|2 2:2|3 3:3|- !3:3|-"},
    {"a wide page is shown alone", "TTWTT", true, 2, true, "r0 n n n n",
     "0:0|1 2:2w|3 3:3|4 4:4|- !4:4|-"},
    {"a wide page is shown alone going back", "TTWTT", true, 2, true, "r4 p p p p",
     "4:4|- 3:3|4 2:2w|3 0:0|1 !0:0|1"},
    {"a wide second page moves by one", "TWTT", true, 2, true, "r0 n n n",
     "0:0|1w 1:1w|2 2:2|3 3:3|-"},
    {"wide pages pair up when not detected", "TTWTT", true, 2, false, "r0 n n n",
     "0:0|1 2:2w|3 4:4|- !4:4|-"},
    {"back from the second page of two-page view", "TTTT", true, 2, false, "r1 p p",
     "1:1|2 0:0|1 !0:0|1"},
    {"the last page of an even count is shown alone, and back pairs again", "TTTTTTTTTT", true, 2,
     false, "r8 n n p", "8:8|9 9:9|- !9:9|- 7:7|8"},
    {"an odd last page stands alone", "TTT", true, 2, false, "r0 n n", "0:0|1 2:2|- !2:2|-"},
    {"a failed page ends two-page view", "TTBTT", true, 2, false, "r0 n n", "0:0|1 1:1|- !1:1|-"},
    {"a comic with no pages has no page to move to", "", true, 2, true, "r0 n p",
     "0:-|- !0:-|- !0:-|-"},
};

class PageSlotsTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(PageSlotsTest, MovesAndSlots) {
  const SlotCase& c = GetParam();
  PageSource source(c.pages);
  PageSlots slots([&](int page) { return source.Available(page); },
                  [&](int page) { return source.Decode(page); });
  std::istringstream steps(c.script);
  std::istringstream expected(c.expected);
  std::string step;
  std::string wanted;
  while (steps >> step) {
    ASSERT_TRUE(expected >> wanted) << "no expectation for step " << step;
    bool moved = true;
    switch (step[0]) {
    case 'n':
      moved = slots.Next(c.twoPage, c.twoPageMove, c.detectWide);
      break;
    case 'p':
      moved = slots.Previous(c.twoPage, c.twoPageMove, c.detectWide);
      break;
    case 'f':
      slots.LoadFirst();
      break;
    case 's':
      slots.LoadSecond();
      break;
    case 'r':
      slots.Reset(std::stoi(step.substr(1)));
      slots.LoadFirst();
      slots.LoadSecond();
      break;
    case 'd':
      source.Remove(std::stoi(step.substr(1)));
      break;
    }
    EXPECT_EQ(State(slots, moved), wanted) << "after step " << step;
  }
  EXPECT_FALSE(expected >> wanted) << "more expectations than steps";
}

INSTANTIATE_TEST_SUITE_P(Cases, PageSlotsTest, ::testing::ValuesIn(slotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A filled slot is kept: loading it again reads nothing.
TEST(PageSlotsDecodeTest, FilledSlotsAreNotReadAgain) {
  PageSource source("TTTT");
  PageSlots slots([&](int page) { return source.Available(page); },
                  [&](int page) { return source.Decode(page); });
  slots.Reset(0);
  slots.LoadFirst();
  slots.LoadSecond();
  slots.LoadFirst();
  slots.LoadSecond();
  EXPECT_EQ(source.decodes, 2);
  ASSERT_TRUE(slots.Next(false, 2, false));
  EXPECT_EQ(source.decodes, 2) << "page 1 moves from the second slot to the first";
  slots.Reset(0);
  EXPECT_EQ(slots.First(), nullptr);
  EXPECT_EQ(slots.Second(), nullptr);
}

} // namespace

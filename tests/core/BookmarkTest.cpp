/*
 * Checks Bookmark's two constructors. The one given an identifier stores it with the path, page,
 * creation time and texts, derives the series display name from the path, and reads null texts as
 * "". The one without an identifier makes a random-based UUID and takes the current time in
 * seconds; the setters also turn null into "".
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/Bookmark.h"
#include "core/Identifiers.h"

using Quorvanta::Bookmark;

namespace {

TEST(BookmarkTest, StoredValuesAndNullTexts) {
  const auto id = Quorvanta::ParseUuid("0f000000-0000-4000-8000-000000000001");
  // A negative creation time is stored as given.
  const Bookmark bookmark(id, "/c/Batman V2 012.cbz", 7, -3, nullptr, nullptr);
  EXPECT_EQ(bookmark.GetIdentifier(), id);
  EXPECT_STREQ(bookmark.GetPath(), "/c/Batman V2 012.cbz");
  EXPECT_EQ(bookmark.GetSeriesName().GetDisplayName(), "Batman V2 #12");
  EXPECT_EQ(bookmark.GetPage(), 7);
  EXPECT_EQ(bookmark.GetCreated(), -3);
  EXPECT_STREQ(bookmark.GetDescription(), "");
  EXPECT_STREQ(bookmark.GetNotes(), "");
}

TEST(BookmarkTest, NewBookmarkHasRandomIdentifierAndCurrentTime) {
  // before is read in whole seconds, so the creation time must fall within five seconds after it.
  const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  Bookmark first("/c/a.cbz", 1, "d", nullptr);
  const Bookmark second("/c/a.cbz", 1, nullptr, "n");
  EXPECT_NE(first.GetIdentifier(), second.GetIdentifier());
  EXPECT_EQ(first.GetIdentifier().version(), boost::uuids::uuid::version_random_number_based);
  EXPECT_GE(first.GetCreated(), before);
  EXPECT_LE(first.GetCreated(), before + 5);
  EXPECT_STREQ(first.GetDescription(), "d");
  EXPECT_STREQ(second.GetNotes(), "n");
  // Setting a null description reads back as "".
  first.SetDescription(nullptr);
  first.SetNotes("new");
  EXPECT_STREQ(first.GetDescription(), "");
  EXPECT_STREQ(first.GetNotes(), "new");
}

} // namespace

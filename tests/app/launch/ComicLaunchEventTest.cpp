// The launch request reaches the main window only through the registered host.

#include <gtest/gtest.h>

#include "app/launch/ComicHost.h"
#include "app/launch/ComicLaunchEvent.h"
#include "tests/support/gui/RecordingComicHost.h"

namespace {

TEST(LaunchComicTest, ReachesTheRegisteredHostOnlyWhileItIsRegistered) {
  ASSERT_EQ(ComicHost::Current(), nullptr);
  LaunchComic(QStringLiteral("/nowhere/lost.cbz"), 1); // no host: nothing happens

  {
    QuorvantaTest::RecordingComicHost host;
    EXPECT_EQ(ComicHost::Current(), &host);
    LaunchComic(QStringLiteral("/comics/Zoë 001.cbz"), 3);
    LaunchComic(QStringLiteral("/comics/b.cbr"), -1);
    ASSERT_EQ(host.launches.size(), 2u);
    EXPECT_EQ(host.launches[0], std::make_pair(std::string("/comics/Zoë 001.cbz"), 3));
    EXPECT_EQ(host.launches[1], std::make_pair(std::string("/comics/b.cbr"), -1));

    // A later registration takes over; unregistering a host that is not current changes nothing.
    QuorvantaTest::RecordingComicHost second;
    ComicHost::Unregister(&host);
    EXPECT_EQ(ComicHost::Current(), &second);
    LaunchComic(QStringLiteral("/comics/c.cbz"), 0);
    EXPECT_EQ(host.launches.size(), 2u);
    EXPECT_EQ(second.launches.size(), 1u);
  }
  EXPECT_EQ(ComicHost::Current(), nullptr);
}

} // namespace

// The online addresses: a reserved host by default, the environment override, and the exact
// request path of the version check.

#include <gtest/gtest.h>

#include "app/online/OnlineEndpoints.h"

namespace {

class OnlineEndpointsTest : public ::testing::Test {
protected:
  // The variable belongs to the whole process, so it is removed after each test to keep a set
  // value from reaching other tests.
  void TearDown() override { qunsetenv("QUORVANTA_SERVER_URL"); }
};

TEST_F(OnlineEndpointsTest, DefaultServerNeverResolves) {
  // Removed here too, in case the run itself started with the variable set.
  qunsetenv("QUORVANTA_SERVER_URL");
  // With no override, every page address and the contact mailbox must fall under the reserved
  // .invalid domain, which never resolves.
  for (const QUrl& url :
       {OnlineEndpoints::ServerUrl(), OnlineEndpoints::News(), OnlineEndpoints::ProductPage(),
        OnlineEndpoints::DonationPage(), OnlineEndpoints::StorePage()})
    EXPECT_TRUE(url.host().endsWith(".invalid")) << url.toString().toStdString();
  EXPECT_TRUE(OnlineEndpoints::ContactMailbox().endsWith(".invalid"));
}

TEST_F(OnlineEndpointsTest, EnvironmentNamesTheServer) {
  // None, one or two trailing slashes on the base must all give the same addresses, with a single
  // slash before the path.
  for (const char* base :
       {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", "http://127.0.0.1:8080//"}) {
    qputenv("QUORVANTA_SERVER_URL", base);
    EXPECT_EQ(OnlineEndpoints::News().toString(), "http://127.0.0.1:8080/appaccess/appnews.php");
    // The three arguments fill OS, Ver and Elapsed in that order after a fixed OSI=1; FullyEncoded
    // makes the comparison cover the exact text of the request.
    EXPECT_EQ(OnlineEndpoints::VersionCheck(176, "v2.51", 0).toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8080/appaccess/version.php?OSI=1&OS=176&Ver=v2.51&Elapsed=0");
    EXPECT_EQ(OnlineEndpoints::ProductPage().toString(), "http://127.0.0.1:8080/");
  }
  // A base with a path keeps it as a prefix ahead of /appaccess.
  qputenv("QUORVANTA_SERVER_URL", "http://127.0.0.1:9/prefix");
  EXPECT_EQ(OnlineEndpoints::VersionCheck(0, "v2.51", 12).toString(QUrl::FullyEncoded),
            "http://127.0.0.1:9/prefix/appaccess/version.php?OSI=1&OS=0&Ver=v2.51&Elapsed=12");
}

} // namespace

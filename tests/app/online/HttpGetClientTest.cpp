// The shared HTTP helper against a loopback server: the body cap at its boundary, the status
// rule, the time-out, refused schemes and the order of queued requests.

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/online/HttpGetClient.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/LoopbackHttpServer.h"

using namespace std::chrono_literals;
using QuorvantaTest::LoopbackHttpServer;
using QuorvantaTest::WaitFor;
using Reply = LoopbackHttpServer::Reply;

namespace {

// One RequestFinished report: the request id, the error flag and what ReadAll returned at that
// moment, so a later request cannot overwrite the body recorded for an earlier one.
struct Finished {
  int id;
  bool error;
  QByteArray body;
};

class HttpGetClientTest : public ::testing::Test {
protected:
  HttpGetClientTest() {
    // The body is read inside the slot, while the client still holds the finished reply; reports
    // land in `finished` in the order the signals arrive.
    QObject::connect(&client, &HttpGetClient::RequestFinished, [this](int id, bool error) {
      finished.push_back({id, error, client.ReadAll()});
    });
  }
  // The default time-out is static and outlives the fixture, so a test that shortens it would
  // affect later tests; 30s is put back after each one.
  void TearDown() override { HttpGetClient::SetDefaultTimeout(30s); }

  // Gets `path` from the server and waits for the report.
  Finished Get(const QString& path) {
    const size_t before = finished.size();
    client.Get(QUrl(server.Url() + path));
    EXPECT_TRUE(WaitFor([&] { return finished.size() > before; }));
    // Counting from the size before the call keeps the wait from accepting an earlier report; if
    // the wait failed and nothing was ever reported, an error placeholder is returned instead of
    // reading past the end of an empty vector.
    return finished.empty() ? Finished{0, true, {}} : finished.back();
  }

  LoopbackHttpServer server;
  HttpGetClient client;
  std::vector<Finished> finished;
};

TEST_F(HttpGetClientTest, BodyUpToTheCapArrivesWhole) {
  // Exactly MaximumBodySize bytes must pass and one byte more must fail with an empty body, so an
  // off-by-one in the cap fails one half or the other.
  const QByteArray atCap(HttpGetClient::MaximumBodySize, 'a');
  server.SetReplies({Reply::Ok(atCap), Reply::Ok(atCap + 'b')});
  const Finished whole = Get("/");
  EXPECT_FALSE(whole.error);
  EXPECT_EQ(whole.body, atCap);
  const Finished tooLarge = Get("/");
  EXPECT_TRUE(tooLarge.error);
  EXPECT_TRUE(tooLarge.body.isEmpty());
}

TEST_F(HttpGetClientTest, OnlyTwoHundredsSucceed) {
  const std::vector<std::pair<int, bool>> cases = {{200, false}, {204, false}, {299, false},
                                                   {199, true},  {301, true},  {304, true},
                                                   {403, true},  {404, true},  {503, true}};
  for (const auto& [status, error] : cases) {
    // The 204 and 304 replies are sent without a body, as HTTP gives those statuses none; the
    // others carry "body", so only the status decides the outcome.
    server.SetReplies({Reply::Status(status, status == 204 || status == 304 ? "" : "body")});
    EXPECT_EQ(Get("/").error, error) << status;
  }
}

TEST_F(HttpGetClientTest, SilentServerTimesOut) {
  HttpGetClient::SetDefaultTimeout(200ms);
  server.SetReplies({Reply::Silent()});
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(Get("/").error);
  // 180 rather than 200 allows for coarse timers; an error reported at once, before the time-out,
  // fails this check.
  EXPECT_GE(clock.elapsed(), 180);
}

TEST_F(HttpGetClientTest, RefusesOtherSchemesAndReservedHostsWithoutReading) {
  // Non-HTTP schemes, an unparsable string and hosts under the reserved .invalid domain, in either
  // letter case, must each fail with no body.
  for (const char* url :
       {"file:///etc/hostname", "qrc:/ComicDesktop/Resources/Check.png", "ftp://127.0.0.1:1/",
        "not a url", "http://www.quorvanta.invalid/x", "https://INVALID/"}) {
    const size_t before = finished.size();
    client.Get(QUrl(url));
    ASSERT_TRUE(WaitFor([&] { return finished.size() > before; }));
    EXPECT_TRUE(finished.back().error) << url;
    EXPECT_TRUE(finished.back().body.isEmpty());
  }
  // The loopback server saw no request line at all, not even from the ftp address on the same
  // machine.
  EXPECT_TRUE(server.RequestLines().isEmpty());
}

TEST_F(HttpGetClientTest, QueuedRequestsAreAnsweredInOrder) {
  server.SetReplies({Reply::Ok("one"), Reply::Status(500), Reply::Ok("three")});
  const int first = client.Get(QUrl(server.Url() + "/1"));
  const int second = client.Get(QUrl(server.Url() + "/2"));
  const int third = client.Get(QUrl(server.Url() + "/3"));
  // All three are issued before any reply is read; the reports must then come in issue order with
  // matching ids, and the 500 in the middle must not stop the third.
  ASSERT_TRUE(WaitFor([&] { return finished.size() == 3; }));
  EXPECT_EQ(finished[0].id, first);
  EXPECT_EQ(finished[0].body, "one");
  EXPECT_EQ(finished[1].id, second);
  EXPECT_TRUE(finished[1].error);
  EXPECT_EQ(finished[2].id, third);
  EXPECT_EQ(finished[2].body, "three");
  EXPECT_EQ(server.RequestLines(),
            QStringList({"GET /1 HTTP/1.1", "GET /2 HTTP/1.1", "GET /3 HTTP/1.1"}));
}

TEST_F(HttpGetClientTest, DestroyedClientReportsNothing) {
  HttpGetClient::SetDefaultTimeout(200ms);
  server.SetReplies({Reply::Silent()});
  // Made with new so it can be deleted while its request is still waiting on the silent server.
  auto* doomed = new HttpGetClient;
  bool reported = false;
  QObject::connect(doomed, &HttpGetClient::RequestFinished, [&] { reported = true; });
  doomed->Get(QUrl(server.Url() + "/"));
  // Waiting until the server has the request line makes the deletion happen mid-request rather
  // than before anything was sent.
  ASSERT_TRUE(WaitFor([&] { return server.RequestLines().size() == 1; }));
  delete doomed;
  // A request made later with the same time-out is reported after the destroyed one would be.
  EXPECT_TRUE(Get("/").error);
  EXPECT_FALSE(reported);
}

TEST(HttpGetClientDecodeTest, ByteOrderMarkSelectsTheEncoding) {
  // Bytes without a mark decode as UTF-8; in the marked cases the mark picks the decoding and is
  // itself dropped from the text.
  EXPECT_EQ(HttpGetClient::DecodeText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(HttpGetClient::DecodeText("\xEF\xBB\xBF"
                                      "ab"),
            "ab");
  // The explicit length of 6 is needed because the data holds zero bytes, which would end a plain
  // C string early.
  EXPECT_EQ(HttpGetClient::DecodeText(QByteArray("\xFE\xFF\0a\0b", 6)), "ab");
  EXPECT_EQ(HttpGetClient::DecodeText(QByteArray("\xFF\xFE"
                                                 "a\0b\0",
                                                 6)),
            "ab");
}

} // namespace

// The primary instance's socket in-process: whole, valid frames are answered and handed over,
// every other input is dropped without an answer while the server stays up, a receiver may run a
// modal dialog, and running out of descriptors does not end the server.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/startup/InstanceServer.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"

using QuorvantaTest::WaitFor;

namespace {

QByteArray Header(quint32 size) {
  QByteArray header(4, '\0');
  qToBigEndian<quint32>(size, header.data());
  return header;
}

class InstanceServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Listen(path)) << server.ErrorString().toStdString();
    QObject::connect(&server, &InstanceServer::MessageReceived,
                     [this](const QString& message) { received << message; });
  }

  // A client connected to the server.
  std::unique_ptr<QLocalSocket> Connect() {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    EXPECT_TRUE(socket->waitForConnected(30000));
    return socket;
  }

  // Writes `bytes` and tells whether the server acknowledged them.
  bool Send(QLocalSocket& socket, const QByteArray& bytes) {
    socket.write(bytes);
    socket.flush();
    return WaitFor([&] { return socket.bytesAvailable() > 0; }) &&
           socket.read(1) == QByteArray(1, InstanceServer::AckByte);
  }

  // Waits for the server to answer or drop `socket`; whether it answered.
  static bool Answered(QLocalSocket& socket) {
    return WaitFor([&] {
             return socket.bytesAvailable() > 0 || socket.state() != QLocalSocket::ConnectedState;
           }) &&
           socket.read(1) == QByteArray(1, InstanceServer::AckByte);
  }

  // Whether a new client still gets `message` through.
  bool Delivers(const QString& message) {
    auto socket = Connect();
    const qsizetype before = received.size();
    return Send(*socket, InstanceServer::Frame(message.toUtf8())) &&
           WaitFor([&] { return received.indexOf(message, before) >= 0; });
  }

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("instance"));
  InstanceServer server;
  QStringList received;
};

TEST_F(InstanceServerTest, AnswersWholeFramesAndHandsThemOver) {
  EXPECT_TRUE(Delivers(QStringLiteral("/a/b.cbz**/c.cbr**")));
  EXPECT_TRUE(Delivers(QString::fromUtf8("/ä/ö 😀.cbz**")));
  EXPECT_TRUE(Delivers(QString()));
  const QString largest(InstanceServer::MaxMessageBytes, QLatin1Char('x'));
  EXPECT_TRUE(Delivers(largest));

  auto socket = Connect(); // one frame written a byte at a time
  const QByteArray frame = InstanceServer::Frame("/slow.cbz**");
  for (int index = 0; index + 1 < frame.size(); ++index) {
    socket->write(frame.mid(index, 1));
    socket->flush();
    QCoreApplication::processEvents(); // the server reads the byte on its own
  }
  EXPECT_TRUE(Send(*socket, frame.right(1)));
  ASSERT_TRUE(WaitFor([&] { return received.size() == 5; }));
  EXPECT_EQ(received.last(), QStringLiteral("/slow.cbz**"));

  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(InstanceServerTest, DropsEveryOtherInputAndStaysUp) {
  const struct {
    const char* what;
    QByteArray bytes;
    bool closeAfter;
  } cases[] = {
      {"frame over the cap", Header(InstanceServer::MaxMessageBytes + 1) + "x", false},
      {"largest length there is", Header(0xFFFFFFFF), false},
      {"frame cut short", Header(100) + QByteArray(10, 'x'), true},
      {"header cut short", QByteArray("\0\0", 2), true},
      {"invalid UTF-8", InstanceServer::Frame("/a\xff\xfe.cbz**"), false},
      {"overlong encoding", InstanceServer::Frame("\xc0\xaf"), false},
      {"encoded surrogate", InstanceServer::Frame("\xed\xa0\x80"), false},
      {"cut inside a character", InstanceServer::Frame("ab\xc3"), false},
      {"nothing at all", QByteArray(), false},
  };
  std::vector<std::unique_ptr<QLocalSocket>> silent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto socket = Connect();
    socket->write(c.bytes);
    socket->flush();
    // The server reads these bytes before the next client's frame: had it answered them, the
    // answer would have arrived by the time the next one is answered.
    EXPECT_TRUE(Delivers(QStringLiteral("after")));
    EXPECT_EQ(socket->bytesAvailable(), 0) << "answered";
    EXPECT_EQ(received, QStringList{"after"});
    if (c.closeAfter) {
      socket->disconnectFromServer();
      EXPECT_TRUE(Delivers(QStringLiteral("after")));
    } else {
      silent.push_back(std::move(socket)); // stays connected while the others go on
    }
    received.clear();
  }
  EXPECT_TRUE(server.IsListening());
}

// A sender that has given up before the server could answer (the server was stopped, say): its
// frame arrived whole, and it has then closed its end or shut it down. Its message is dropped.
TEST_F(InstanceServerTest, AMessageWhoseSenderHasGivenUpIsDropped) {
  const sockaddr_un address = *InstanceServer::SocketAddress(path);
  const struct {
    const char* what;
    bool shutDown; // rather than closed
  } cases[] = {{"closed", false}, {"shut down", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int sender = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sender, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray frame = InstanceServer::Frame("/gave-up.cbz**");
    ASSERT_EQ(write(sender, frame.constData(), size_t(frame.size())), frame.size());
    if (c.shutDown)
      ASSERT_EQ(shutdown(sender, SHUT_RDWR), 0);
    else
      close(sender);
    // Accepted and read before the next one; had it been handed over, it would come first.
    EXPECT_TRUE(Delivers(QStringLiteral("after")));
    EXPECT_EQ(received, QStringList{"after"});
    received.clear();
    if (c.shutDown)
      close(sender);
  }
}

// Connections that have sent 1 to 3 bytes of a header are charged those bytes: twice as many as
// the byte bound holds largest frames do not push out an older connection whose frame is on its
// way.
TEST_F(InstanceServerTest, HeadersCutShortAreChargedWhatHasArrived) {
  auto started = Connect();
  const QByteArray frame = InstanceServer::Frame("/started.cbz**");
  started->write(frame.left(6));
  started->flush();
  std::vector<std::unique_ptr<QLocalSocket>> cutShort;
  for (int i = 0; i < 2 * InstanceServer::MaxHeldBytes / InstanceServer::MaxMessageBytes; ++i) {
    cutShort.push_back(Connect());
    cutShort.back()->write(QByteArray(1 + i % 3, '\0'));
    cutShort.back()->flush();
  }
  ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == int(cutShort.size()) + 1; }));
  EXPECT_LT(server.HeldBytes(), InstanceServer::ReadChunkBytes);
  started->write(frame.mid(6));
  started->flush();
  ASSERT_TRUE(Answered(*started));
  EXPECT_TRUE(WaitFor([&] { return received == QStringList{"/started.cbz**"}; }));
}

// One user's flood: connections past the budget's count drop the oldest, and connections that
// send almost a whole frame of the largest size hold no more than the budget's bytes together.
// The newest connection is served throughout.
TEST_F(InstanceServerTest, AFloodOfConnectionsIsBoundedOldestFirst) {
  constexpr int extra = 10;
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < InstanceServer::MaxOpenConnections + extra; ++i) {
    idle.push_back(Connect());
    ASSERT_TRUE(WaitFor([&] {
      return server.OpenConnections() == std::min(i + 1, InstanceServer::MaxOpenConnections);
    })); // accepted in the order they came
  }
  const auto dropped = [](const std::vector<std::unique_ptr<QLocalSocket>>& sockets) {
    int count = 0;
    for (const auto& socket : sockets)
      count += socket->state() == QLocalSocket::UnconnectedState;
    return count;
  };
  ASSERT_TRUE(WaitFor([&] { return dropped(idle) == extra; }));
  for (int i = 0; i < extra; ++i)
    EXPECT_EQ(idle[i]->state(), QLocalSocket::UnconnectedState) << i;
  EXPECT_EQ(server.OpenConnections(), InstanceServer::MaxOpenConnections);
  EXPECT_TRUE(Delivers(QStringLiteral("after idle ones")));
  idle.clear();
  ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));

  constexpr int senders = 40;
  const QByteArray almost = Header(InstanceServer::MaxMessageBytes) +
                            QByteArray(InstanceServer::MaxMessageBytes - 1, 'x');
  std::vector<std::unique_ptr<QLocalSocket>> heavy;
  qint64 mostHeld = 0;
  for (int i = 0; i < senders; ++i) {
    heavy.push_back(Connect());
    heavy.back()->write(almost);
  }
  const auto written = [&] {
    mostHeld = std::max(mostHeld, server.HeldBytes());
    for (const auto& socket : heavy)
      if (socket->state() == QLocalSocket::ConnectedState && socket->bytesToWrite() > 0)
        return false;
    return true;
  };
  ASSERT_TRUE(WaitFor(written, 20000));
  EXPECT_LE(mostHeld, InstanceServer::MaxHeldBytes);
  EXPECT_LE(server.HeldBytes(), InstanceServer::MaxHeldBytes);
  const int kept = int(InstanceServer::MaxHeldBytes / (InstanceServer::MaxMessageBytes + 4));
  EXPECT_TRUE(WaitFor([&] { return dropped(heavy) >= senders - kept; }));
  EXPECT_EQ(heavy.front()->state(), QLocalSocket::UnconnectedState);
  EXPECT_TRUE(Delivers(QStringLiteral("after heavy ones")));
  EXPECT_EQ(received.size(), 2);
}

// A start in a full server behind which a flood reconnects: its frame has arrived when it is
// accepted, and so many connections follow it that, counted oldest first, it would be dropped
// before the event loop notices its bytes.
TEST_F(InstanceServerTest, AStartIsServedWhateverConnectsAfterIt) {
  std::vector<std::unique_ptr<QLocalSocket>> flood;
  for (int i = 0; i < InstanceServer::MaxOpenConnections; ++i)
    flood.push_back(Connect());
  ASSERT_TRUE(
      WaitFor([&] { return server.OpenConnections() == InstanceServer::MaxOpenConnections; }));
  auto start = Connect();
  start->write(InstanceServer::Frame("/start.cbz**"));
  start->flush();
  for (int i = 0; i < InstanceServer::Backlog; ++i) // queued behind the start
    flood.push_back(Connect());
  ASSERT_TRUE(Answered(*start));
  EXPECT_TRUE(WaitFor([&] { return received == QStringList{"/start.cbz**"}; }));
  EXPECT_EQ(server.OpenConnections(), InstanceServer::MaxOpenConnections);
}

// A connection counted before its frame came, whose bytes the event loop has not noticed yet when
// a new connection needs its place: it is read first, and served.
TEST_F(InstanceServerTest, TheConnectionThatWouldMakeRoomIsReadFirst) {
  auto early = Connect();
  ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 1; }));
  std::vector<std::unique_ptr<QLocalSocket>> flood;
  for (int i = 1; i < InstanceServer::MaxOpenConnections; ++i)
    flood.push_back(Connect());
  ASSERT_TRUE(
      WaitFor([&] { return server.OpenConnections() == InstanceServer::MaxOpenConnections; }));
  early->write(InstanceServer::Frame("/early.cbz**"));
  early->flush();
  flood.push_back(Connect());
  ASSERT_TRUE(Answered(*early));
  EXPECT_TRUE(WaitFor([&] { return received == QStringList{"/early.cbz**"}; }));
}

// Every timer the toolkit keeps for `object` and the objects below it.
qsizetype TimersBelow(QObject& object) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  qsizetype count = dispatcher->registeredTimers(&object).size();
  for (QObject* child : object.findChildren<QObject*>())
    count += dispatcher->registeredTimers(child).size();
  return count;
}

// The timers kept for the server: its own, those of its connections, and the single-shot timers
// the toolkit keeps under its event dispatcher.
qsizetype TimersOf(InstanceServer& server) {
  return TimersBelow(server) + TimersBelow(*QAbstractEventDispatcher::instance());
}

// One user's churn, thousands of idle connections opened as fast as they go in, the oldest closed
// beyond the budget's count, with the server running between them: what the server keeps
// (timers, connection objects) stays bounded by the connections open, a message sent after it is
// received, and the connections left open are dropped after the idle time with nothing of them
// left.
TEST_F(InstanceServerTest, AChurnLeavesNothingBehindAndTheServerAnswersAfterIt) {
  const sockaddr_un address = *InstanceServer::SocketAddress(path);
  const QObjectList before = server.children();
  const qsizetype timersBefore = TimersOf(server);
  std::deque<int> open;
  qsizetype mostTimers = 0;
  qsizetype mostChildren = 0;
  for (int opened = 0; opened < 4000;) {
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      open.push_back(client);
      ++opened;
    } else {
      ASSERT_EQ(errno, EAGAIN); // the backlog is full until the server accepts
      close(client);
    }
    if (open.size() > size_t(InstanceServer::MaxOpenConnections)) {
      close(open.front());
      open.pop_front();
    }
    QCoreApplication::processEvents();
    mostTimers = std::max(mostTimers, TimersOf(server));
    mostChildren = std::max(mostChildren, server.children().size());
  }
  EXPECT_LE(mostTimers, InstanceServer::MaxOpenConnections);
  // The open ones, and those one pass of the event loop dropped, until the next deletes them.
  EXPECT_LE(mostChildren,
            before.size() + InstanceServer::MaxOpenConnections + InstanceServer::Backlog);
  EXPECT_TRUE(Delivers(QStringLiteral("after the churn")));

  ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; },
                      2 * InstanceServer::IdleConnectionMs + 30000));
  for (const int client : open) {
    char byte = 0;
    EXPECT_EQ(read(client, &byte, 1), 0) << "not closed by the server";
    close(client);
  }
  EXPECT_TRUE(WaitFor([&] { return server.children() == before; }));
  EXPECT_LE(TimersOf(server), timersBefore);
}

// A receiver that runs a modal dialog, while more messages arrive and their sockets go away.
TEST_F(InstanceServerTest, ReceiverMayRunAModalDialog) {
  QuorvantaTest::ModalDialogWatcher watcher;
  QStringList shown;
  QObject::connect(&server, &InstanceServer::MessageReceived, [&](const QString& message) {
    if (message == QStringLiteral("first")) {
      EXPECT_TRUE(Delivers(QStringLiteral("second"))); // sent and closed while the box is open
      EXPECT_TRUE(Delivers(QStringLiteral("third")));
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Open"), message);
    box.exec();
    shown << message;
  });
  EXPECT_TRUE(Delivers(QStringLiteral("first")));
  ASSERT_TRUE(WaitFor([&] { return shown.size() == 3; })) << shown.join(',').toStdString();
  EXPECT_EQ(received, (QStringList{"first", "second", "third"}));
  EXPECT_TRUE(Delivers(QStringLiteral("later")));
}

// Holds every free descriptor below a lowered limit until destroyed.
class DescriptorExhaustion {
public:
  DescriptorExhaustion() {
    getrlimit(RLIMIT_NOFILE, &saved);
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(probe) + 32;
    close(probe);
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int descriptor; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
      held.push_back(descriptor);
  }
  ~DescriptorExhaustion() {
    for (const int descriptor : held)
      close(descriptor);
    setrlimit(RLIMIT_NOFILE, &saved);
  }

private:
  rlimit saved{};
  std::vector<int> held;
};

TEST_F(InstanceServerTest, FailedAcceptKeepsTheServerListening) {
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  {
    DescriptorExhaustion exhaustion;
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Accept fails, and fails again after its pause.
    EXPECT_TRUE(WaitFor([&] { return server.FailedAccepts() >= 2; }));
    EXPECT_TRUE(server.IsListening());
    EXPECT_TRUE(QFile::exists(path));
  }
  const QByteArray frame = InstanceServer::Frame("/waited.cbz**");
  ASSERT_EQ(write(client, frame.constData(), size_t(frame.size())), frame.size());
  EXPECT_TRUE(WaitFor([&] { return received == QStringList{"/waited.cbz**"}; }));
  close(client);
  EXPECT_TRUE(Delivers(QStringLiteral("next")));
}

} // namespace

// The single-instance layer with real processes of the program: a second start hands its files,
// made absolute, to the first and ends with status 0; a killed first instance does not block the
// next one; a process of another user cannot deliver a message.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include "tests/support/gui/GuiTestSupport.h"

namespace {

constexpr uid_t OtherUser = 65534; // nobody
const QString ReceivedTrace = QStringLiteral("Received message from another app instance: ");

// One private set of HOME and XDG folders, and a working folder holding a one-page comic.
class Machine {
public:
  explicit Machine(mode_t runtimeMode = 0700) {
    for (const char* name : {"home", "config", "data", "runtime", "work"})
      QDir().mkpath(Folder(name));
    chmod(QFile::encodeName(Folder("runtime")).constData(), runtimeMode);
    if (runtimeMode & S_IXOTH) // other users may walk to the socket
      chmod(QFile::encodeName(root.path()).constData(), 0711);
    QuorvantaTest::WriteImageFile(Folder("work") + QStringLiteral("/page.png"), 40, 60, "PNG");
  }

  QString Folder(const char* name) const {
    return root.path() + QLatin1Char('/') + QLatin1String(name);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Folder("home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Folder("data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder("runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
  }

  // The socket file of the running instance, empty when there is none.
  QString SocketPath() const {
    for (const QFileInfo& entry :
         QDir(Folder("runtime")).entryInfoList(QDir::System | QDir::Files)) {
      struct stat status {};
      if (stat(QFile::encodeName(entry.filePath()).constData(), &status) == 0 &&
          S_ISSOCK(status.st_mode))
        return entry.filePath();
    }
    return QString();
  }

  // Whether the instance lock names `pid` as its holder.
  bool LockHeldBy(qint64 pid) const {
    for (const QFileInfo& entry :
         QDir(Folder("runtime")).entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
      QFile file(entry.filePath());
      if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == pid)
        return true;
    }
    return false;
  }

  QTemporaryDir root{QDir::tempPath() + QStringLiteral("/quorvanta-single-XXXXXX")};
};

QString Program() {
  return qEnvironmentVariable("QUORVANTA_TEST_BINARY_DIR") + QStringLiteral("/app/quorvanta");
}

// A first instance of the program, with its collected error output.
class FirstInstance {
public:
  explicit FirstInstance(const Machine& machine, const QStringList& wrapper = {})
      : machine(machine) {
    process.setProcessEnvironment(machine.Environment());
    process.setWorkingDirectory(machine.Folder("work"));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (wrapper.isEmpty()) {
      process.start(Program(), {});
    } else {
      process.start(wrapper.first(), wrapper.mid(1) + QStringList{Program()});
    }
  }
  ~FirstInstance() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(10000);
    }
  }

  // Waits until the instance holds its lock and listens.
  bool WaitUntilServing(int timeoutMs = 30000) {
    return QuorvantaTest::WaitFor(
        [&] {
          Collect();
          return process.state() == QProcess::Running && machine.LockHeldBy(process.processId()) &&
                 !machine.SocketPath().isEmpty() && output.contains("Locale name:");
        },
        timeoutMs);
  }

  bool WaitForOutput(const QString& text, int timeoutMs = 15000) {
    return QuorvantaTest::WaitFor([&] { return Collect().contains(text); }, timeoutMs);
  }

  QString Collect() {
    output += QString::fromUtf8(process.readAllStandardError());
    return output;
  }

  int ReceivedCount() { return Collect().count(ReceivedTrace); }

  QProcess process;
  const Machine& machine;
  QString output;
};

struct SecondResult {
  bool finished = false;
  int exitCode = -1;
};

SecondResult RunSecond(const Machine& machine, const QStringList& arguments) {
  QProcess second;
  second.setProcessEnvironment(machine.Environment());
  second.setWorkingDirectory(machine.Folder("work"));
  second.start(Program(), arguments);
  SecondResult result;
  result.finished = second.waitForFinished(20000);
  if (!result.finished)
    second.kill();
  result.exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
  return result;
}

class SingleApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!QFileInfo(Program()).isExecutable())
      GTEST_SKIP() << "the program is not built: " << Program().toStdString();
  }
};

TEST_F(SingleApplicationTest, SecondStartSendsItsPathsAbsoluteAndEndsWithZero) {
  Machine machine;
  QDir().mkpath(machine.Folder("work") + QStringLiteral("/sub"));
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();

  const SecondResult second =
      RunSecond(machine, {QStringLiteral("page.png"), QStringLiteral("sub/../page.png")});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0);

  const QString page = machine.Folder("work") + QStringLiteral("/page.png");
  const QString expected = ReceivedTrace + QLatin1Char(' ') + QLatin1Char('"') + page +
                           QStringLiteral("**") + page + QStringLiteral("**\"");
  ASSERT_TRUE(first.WaitForOutput(expected)) << first.Collect().toStdString();
  EXPECT_EQ(first.ReceivedCount(), 1);
  EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleApplicationTest, SecondStartWithoutArgumentsSendsNothing) {
  Machine machine;
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();

  const SecondResult empty = RunSecond(machine, {});
  ASSERT_TRUE(empty.finished);
  EXPECT_EQ(empty.exitCode, 0);
  // A message sent after it arrives alone: the start without arguments sent nothing before.
  const SecondResult withPage = RunSecond(machine, {QStringLiteral("page.png")});
  ASSERT_TRUE(withPage.finished);
  ASSERT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  EXPECT_EQ(first.ReceivedCount(), 1);
}

TEST_F(SingleApplicationTest, KilledFirstInstanceDoesNotBlockTheNextOne) {
  Machine machine;
  {
    FirstInstance crashed(machine);
    ASSERT_TRUE(crashed.WaitUntilServing()) << crashed.Collect().toStdString();
    crashed.process.kill();
    ASSERT_TRUE(crashed.process.waitForFinished(10000));
  }
  ASSERT_FALSE(machine.SocketPath().isEmpty()) << "the killed instance left no socket file";

  FirstInstance next(machine);
  ASSERT_TRUE(next.WaitUntilServing()) << next.Collect().toStdString();
  const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(next.WaitForOutput(QStringLiteral("page.png**"))) << next.Collect().toStdString();
}

// Connects to `socketPath` as `user` in a child process and sends one framed message; the exit
// status is 0 only when the instance acknowledged it.
int DeliverAsOtherUser(const QString& socketPath, uid_t user) {
  const QByteArray path = QFile::encodeName(socketPath);
  const QByteArray payload = QByteArrayLiteral("/tmp/intruder.cbz**");
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), frame.data());
  frame += payload;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(),
              std::min<size_t>(path.size(), sizeof address.sun_path - 1));

  const pid_t child = fork();
  if (child == 0) { // only async-signal-safe calls from here on
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
      _exit(20);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      _exit(10);
    if (write(fd, frame.constData(), size_t(frame.size())) != frame.size())
      _exit(11);
    pollfd wait{fd, POLLIN, 0};
    char answer = 0;
    if (poll(&wait, 1, 3000) == 1 && read(fd, &answer, 1) == 1 && answer == '\x06')
      _exit(0);
    _exit(12);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleApplicationTest, ProcessOfAnotherUserCannotDeliver) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run a process as another user";
  Machine machine(0711); // the socket itself is reachable; only its own access rights protect it
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();

  const int status = DeliverAsOtherUser(machine.SocketPath(), OtherUser);
  ASSERT_NE(status, 20) << "could not switch to the other user";
  EXPECT_NE(status, 0);
  QThread::msleep(500);
  EXPECT_EQ(first.ReceivedCount(), 0) << first.Collect().toStdString();
}

TEST_F(SingleApplicationTest, InstanceOfAnotherUserRefusesMessagesFromRoot) {
  // Root passes every file access check, so only the peer check keeps it out.
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run a process as another user";
  if (QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--version")}) != 0)
    GTEST_SKIP() << "setpriv is not available";
  Machine machine;
  for (const char* name : {"", "/home", "/config", "/data", "/runtime", "/work", "/work/page.png"})
    if (chown(QFile::encodeName(machine.root.path() + QLatin1String(name)).constData(), OtherUser,
              OtherUser) != 0)
      GTEST_SKIP() << "cannot hand the folders to the other user";
  FirstInstance first(machine, {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")});
  if (!first.WaitUntilServing())
    GTEST_SKIP() << "the program does not start as another user: " << first.Collect().toStdString();

  QLocalSocket socket;
  socket.connectToServer(machine.SocketPath());
  ASSERT_TRUE(socket.waitForConnected(3000));
  const QByteArray payload = QByteArrayLiteral("/tmp/intruder.cbz**");
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), frame.data());
  socket.write(frame + payload);
  socket.waitForBytesWritten(3000);
  EXPECT_FALSE(socket.waitForReadyRead(2000) && socket.bytesAvailable() > 0);
  EXPECT_EQ(first.ReceivedCount(), 0) << first.Collect().toStdString();
}

} // namespace

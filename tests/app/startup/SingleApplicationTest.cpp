// The single-instance layer with real processes of the program: a second start hands its files,
// made absolute, to the first and ends with status 0; a killed first instance does not block the
// next one; a process of another user cannot deliver a message; bad lock files and files planted
// by another user do not lock the program out; a second start that is not answered fails, or
// takes over when the running instance has ended.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "tests/support/core/ChildCase.h"
#include "tests/support/core/TestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

QString Program() {
  return qEnvironmentVariable("QUORVANTA_TEST_BINARY_DIR") + QStringLiteral("/app/quorvanta");
}

constexpr uid_t OtherUser = 65534; // nobody
const QString ReceivedTrace = QStringLiteral("Received message from another app instance: ");
const QString AnswerTimeout = QStringLiteral("QUORVANTA_ANSWER_TIMEOUT_MS");
// Traced once the window shows the page of its command line.
const QString PageShown = QStringLiteral("Page 0 loaded");

// One private set of HOME and XDG folders, and a working folder holding a one-page comic.
class Machine {
public:
  // The runtime folder set and private, not set, or set to a folder others may write.
  enum Runtime { WithRuntimeFolder, WithoutRuntimeFolder, WithSharedRuntimeFolder };

  explicit Machine(mode_t runtimeMode = 0700, Runtime runtime = WithRuntimeFolder)
      : runtime(runtime) {
    for (const char* name : {"home", "config", "data", "runtime", "work", "tmp"})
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
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.insert(QStringLiteral("TMPDIR"), Folder("tmp"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A first instance that is still starting on a busy machine may answer later than the
    // program's five seconds.
    environment.insert(AnswerTimeout, QStringLiteral("60000"));
    for (const auto& [name, value] : sanitizerOptions)
      environment.insert(name, value);
    if (runtime == WithoutRuntimeFolder)
      environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return environment;
  }

  // The folder of the instance's lock and socket.
  QString InstanceFolder() const {
    return runtime == WithRuntimeFolder
               ? runtimeFolder
               : Folder("tmp") + QStringLiteral("/quorvanta-") + QString::number(geteuid());
  }

  // The instance lock of the program for this user.
  QString LockPath() const {
    const QString user = QString::number(geteuid());
    const QByteArray key = (QFileInfo(program).canonicalFilePath() + '\n' + user).toUtf8();
    return InstanceFolder() + QStringLiteral("/quorvanta-") + user + QLatin1Char('-') +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16)) +
           QStringLiteral(".lock");
  }

  // The socket file of the running instance, empty when there is none.
  QString SocketPath() const {
    for (const QFileInfo& entry :
         QDir(InstanceFolder()).entryInfoList(QDir::System | QDir::Files)) {
      struct stat status {};
      if (stat(QFile::encodeName(entry.filePath()).constData(), &status) == 0 &&
          S_ISSOCK(status.st_mode))
        return entry.filePath();
    }
    return QString();
  }

  // Makes the runtime folder a private folder inside it, named so that the instance's socket path
  // is `bytes` long.
  void LengthenSocketPath(int bytes) {
    const qsizetype socketBytes = LockPath().size() - qsizetype(std::strlen(".lock"));
    runtimeFolder += QLatin1Char('/') + QString(bytes - socketBytes - 1, QLatin1Char('r'));
    QDir().mkpath(runtimeFolder);
    chmod(QFile::encodeName(runtimeFolder).constData(), 0700);
  }

  // Whether the instance lock names `pid` as its holder.
  bool LockHeldBy(qint64 pid) const {
    for (const QFileInfo& entry :
         QDir(InstanceFolder()).entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
      QFile file(entry.filePath());
      if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == pid)
        return true;
    }
    return false;
  }

  // Copies the program into the root, and the sanitizers' suppressions files that their options
  // name, for a user who may not reach the build tree: the starts run the copy. Whether it could.
  bool CopyProgramForAnotherUser() {
    const QString copy = root.path() + QStringLiteral("/quorvanta");
    if (!QFile::copy(program, copy))
      return false;
    program = copy;
    for (const std::string& variable :
         QuorvantaTest::SanitizerOptionsIn(root.path().toStdString())) {
      const QString text = QString::fromStdString(variable);
      sanitizerOptions.emplace_back(text.section(QLatin1Char('='), 0, 0),
                                    text.section(QLatin1Char('='), 1));
    }
    return true;
  }

  // Right below /tmp rather than in the private temporary folder of the test: another user may
  // reach it, and the path of the socket in it must stay within the 108 bytes a socket address
  // holds.
  QTemporaryDir root{QStringLiteral("/tmp/quorvanta-single-XXXXXX")};
  Runtime runtime;
  QString runtimeFolder = Folder("runtime");
  QString program = Program();
  std::vector<std::pair<QString, QString>> sanitizerOptions;
};

// A first instance of the program, with its collected error output.
class FirstInstance {
public:
  explicit FirstInstance(const Machine& machine, const QStringList& wrapper = {},
                         const QStringList& arguments = {})
      : machine(machine) {
    process.setProcessEnvironment(machine.Environment());
    process.setWorkingDirectory(machine.Folder("work"));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (wrapper.isEmpty()) {
      process.start(machine.program, arguments);
    } else {
      process.start(wrapper.first(), wrapper.mid(1) + QStringList{machine.program} + arguments);
    }
  }
  ~FirstInstance() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(30000);
    }
  }

  // Waits until the instance holds its lock and listens; false at once when it says it runs on
  // its own.
  bool WaitUntilServing() {
    const auto serving = [&] {
      return process.state() == QProcess::Running && machine.LockHeldBy(process.processId()) &&
             !machine.SocketPath().isEmpty() && output.contains("Locale name:");
    };
    QuorvantaTest::WaitFor(
        [&] { return Collect().contains(QuorvantaTest::RunsOnItsOwnTrace) || serving(); });
    return !output.contains(QuorvantaTest::RunsOnItsOwnTrace) && serving();
  }

  bool WaitForOutput(const QString& text) {
    return QuorvantaTest::WaitFor([&] { return Collect().contains(text); });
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
  QString errors; // its standard error
};

// Runs a second start to its end; `answerTimeoutMs`, when given, shortens its wait for an answer.
SecondResult RunSecond(const Machine& machine, const QStringList& arguments,
                       const QString& answerTimeoutMs = QString()) {
  QProcess second;
  QProcessEnvironment environment = machine.Environment();
  if (!answerTimeoutMs.isEmpty())
    environment.insert(AnswerTimeout, answerTimeoutMs);
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(machine.Folder("work"));
  second.start(machine.program, arguments);
  SecondResult result;
  result.finished = QuorvantaTest::WaitForHandOver(second, result.errors, 120000);
  if (!result.finished) {
    second.kill();
    second.waitForFinished(30000);
  }
  result.exitCode =
      result.finished && second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
  result.errors += QString::fromUtf8(second.readAllStandardError());
  return result;
}

class SingleApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!QFileInfo(Program()).isExecutable())
      QuorvantaTest::SkipForLackOf("the program " + Program().toStdString());
  }
};

TEST_F(SingleApplicationTest, SecondStartSendsItsPathsAbsoluteAndEndsWithZero) {
  Machine machine;
  QDir().mkpath(machine.Folder("work") + QStringLiteral("/sub"));
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();

  const SecondResult second =
      RunSecond(machine, {QStringLiteral("page.png"), QStringLiteral("sub/../page.png")});
  ASSERT_TRUE(second.finished) << second.errors.toStdString();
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
  ASSERT_TRUE(empty.finished) << empty.errors.toStdString();
  EXPECT_EQ(empty.exitCode, 0);
  // A message sent after it arrives alone: the start without arguments sent nothing before.
  const SecondResult withPage = RunSecond(machine, {QStringLiteral("page.png")});
  ASSERT_TRUE(withPage.finished) << withPage.errors.toStdString();
  ASSERT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  EXPECT_EQ(first.ReceivedCount(), 1);
}

TEST_F(SingleApplicationTest, KilledFirstInstanceDoesNotBlockTheNextOne) {
  Machine machine;
  {
    FirstInstance crashed(machine);
    ASSERT_TRUE(crashed.WaitUntilServing()) << crashed.Collect().toStdString();
    crashed.process.kill();
    ASSERT_TRUE(crashed.process.waitForFinished(30000));
  }
  ASSERT_FALSE(machine.SocketPath().isEmpty()) << "the killed instance left no socket file";

  FirstInstance next(machine);
  ASSERT_TRUE(next.WaitUntilServing()) << next.Collect().toStdString();
  const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
  ASSERT_TRUE(second.finished) << second.errors.toStdString();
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
    if (poll(&wait, 1, 30000) == 1 && read(fd, &answer, 1) == 1 && answer == '\x06')
      _exit(0);
    _exit(12);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleApplicationTest, ProcessOfAnotherUserCannotDeliver) {
  if (geteuid() != 0)
    return QuorvantaTest::SkipForLackOf("root, to run a process as another user");
  Machine machine(0711); // the socket itself is reachable; only its own access rights protect it
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();

  const int status = DeliverAsOtherUser(machine.SocketPath(), OtherUser);
  ASSERT_NE(status, 20) << "could not switch to the other user";
  EXPECT_NE(status, 0);
  // A message of this user, sent after it, is the only one received.
  ASSERT_EQ(RunSecond(machine, {QStringLiteral("page.png")}).exitCode, 0);
  ASSERT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  EXPECT_EQ(first.ReceivedCount(), 1) << first.Collect().toStdString();
  EXPECT_FALSE(first.Collect().contains(QStringLiteral("intruder")));
}

TEST_F(SingleApplicationTest, InstanceOfAnotherUserRefusesMessagesFromRoot) {
  // Root passes every file access check, so only the peer check keeps it out.
  if (geteuid() != 0)
    return QuorvantaTest::SkipForLackOf("root, to run a process as another user");
  if (QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--version")}) != 0)
    return QuorvantaTest::SkipForLackOf("setpriv");
  Machine machine;
  ASSERT_TRUE(machine.CopyProgramForAnotherUser());
  for (const char* name : {"", "/home", "/config", "/data", "/runtime", "/work", "/work/page.png"})
    if (chown(QFile::encodeName(machine.root.path() + QLatin1String(name)).constData(), OtherUser,
              OtherUser) != 0)
      return QuorvantaTest::SkipForLackOf("a way to hand the folders to the other user");
  FirstInstance first(machine, {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")});
  if (!first.WaitUntilServing())
    return QuorvantaTest::SkipForLackOf("a start of the program as another user: " +
                                        first.Collect().toStdString());

  QLocalSocket socket;
  socket.connectToServer(machine.SocketPath());
  ASSERT_TRUE(socket.waitForConnected(30000));
  const QByteArray payload = QByteArrayLiteral("/tmp/intruder.cbz**");
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), frame.data());
  socket.write(frame + payload);
  socket.waitForBytesWritten(30000);
  // The instance drops the connection without an answer.
  EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState ||
              socket.waitForDisconnected(30000));
  EXPECT_EQ(socket.bytesAvailable(), 0);
  EXPECT_EQ(first.ReceivedCount(), 0) << first.Collect().toStdString();
}

// Runs `plant` in a child process as `user`; true when it returned true. The child makes only
// system calls.
bool RunAs(uid_t user, const std::function<bool()>& plant) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
      _exit(20);
    _exit(plant() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A bad file planted where the instance lock goes. One test each, so that the shards share them.
struct BadLock {
  const char* what;
  std::function<bool(const QString& lock, const QString& other)> plant;
};

const BadLock BadLocks[] = {
    {"empty", [](const QString& lock, const QString&) { return WriteBytes(lock, {}); }},
    {"garbage",
     [](const QString& lock, const QString&) { return WriteBytes(lock, "\xff\x00zz\n\n"); }},
    {"a dead process of another host",
     [](const QString& lock, const QString&) {
       return WriteBytes(lock, "999999\nquorvanta\nfar-away-host\n");
     }},
    {"a link to nowhere",
     [](const QString& lock, const QString& other) {
       return QFile::link(other + QStringLiteral(".missing"), lock);
     }},
    {"a link to another file",
     [](const QString& lock, const QString& other) {
       return WriteBytes(other, "keep") && QFile::link(other, lock);
     }},
    {"a pipe",
     [](const QString& lock, const QString&) {
       return mkfifo(QFile::encodeName(lock).constData(), 0600) == 0;
     }},
};

void PrintTo(const BadLock& lock, std::ostream* out) {
  *out << lock.what;
}

// "a link to nowhere" -> ALinkToNowhere
std::string TestNameOf(const ::testing::TestParamInfo<BadLock>& info) {
  std::string name;
  bool wordStart = true;
  for (const char* c = info.param.what; *c; ++c) {
    const auto letter = static_cast<unsigned char>(*c);
    if (std::isalnum(letter))
      name += wordStart ? char(std::toupper(letter)) : *c;
    wordStart = letter == ' ';
  }
  return name;
}

class BadLockFileTest : public SingleApplicationTest,
                        public ::testing::WithParamInterface<BadLock> {};

TEST_P(BadLockFileTest, DoesNotLockTheProgramOut) {
  Machine machine;
  const QString other = machine.Folder("home") + QStringLiteral("/other");
  ASSERT_TRUE(GetParam().plant(machine.LockPath(), other));
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();
  const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
  EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
  EXPECT_TRUE(first.WaitForOutput(QStringLiteral("page.png**")));
  if (QFile::exists(other)) {
    EXPECT_EQ(QuorvantaTest::ReadFile(other.toStdString()), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(Planted, BadLockFileTest, ::testing::ValuesIn(BadLocks), TestNameOf);

TEST_F(SingleApplicationTest, WithoutAPrivateRuntimeFolderTheInstanceLivesInOneOfItsOwn) {
  const struct {
    const char* what;
    mode_t mode;
    Machine::Runtime runtime;
  } cases[] = {
      {"not set", 0700, Machine::WithoutRuntimeFolder},
      {"open to all", 01777, Machine::WithSharedRuntimeFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine(c.mode, c.runtime);
    FirstInstance first(machine);
    ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();
    struct stat status {};
    ASSERT_EQ(lstat(QFile::encodeName(machine.InstanceFolder()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_TRUE(QDir(machine.Folder("runtime")).isEmpty());

    const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  }
}

TEST_F(SingleApplicationTest, FilesPlantedByAnotherUserDoNotLockTheProgramOut) {
  if (geteuid() != 0)
    return QuorvantaTest::SkipForLackOf("root, to run a process as another user");
  const struct {
    const char* what;
    std::function<bool(const QByteArray& folder, const QByteArray& elsewhere)> plant;
  } cases[] = {
      {"their folder under the private name, open to all, with a lock in it",
       [](const QByteArray& folder, const QByteArray&) {
         return mkdir(folder.constData(), 0777) == 0 && chmod(folder.constData(), 0777) == 0;
       }},
      {"a link under the private name to a folder of theirs",
       [](const QByteArray& folder, const QByteArray& elsewhere) {
         return mkdir(elsewhere.constData(), 0777) == 0 &&
                symlink(elsewhere.constData(), folder.constData()) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine(0700, Machine::WithoutRuntimeFolder);
    const QString tmp = machine.Folder("tmp");
    chmod(QFile::encodeName(machine.root.path()).constData(), 0711);
    chmod(QFile::encodeName(tmp).constData(), 01777); // shared, as /tmp is
    const QByteArray folder = QFile::encodeName(machine.InstanceFolder());
    const QByteArray elsewhere = QFile::encodeName(tmp + QStringLiteral("/theirs"));
    const QByteArray lock = QFile::encodeName(machine.LockPath());
    ASSERT_TRUE(RunAs(OtherUser, [&] {
      const int planted = c.plant(folder, elsewhere)
                              ? open(lock.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)
                              : -1;
      return planted >= 0 && write(planted, "1\n", 2) == 2 && close(planted) == 0;
    }));
    const QDir planted(QFileInfo(machine.InstanceFolder()).canonicalFilePath());
    const auto entries = [&] {
      return planted.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System |
                               QDir::Hidden);
    };
    const QStringList before = entries();
    FirstInstance first(machine, {}, {QStringLiteral("page.png")});
    EXPECT_TRUE(first.WaitForOutput(QStringLiteral("runs on its own")))
        << first.Collect().toStdString();
    EXPECT_TRUE(first.WaitForOutput(PageShown)) << first.Collect().toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running) << first.Collect().toStdString();
    EXPECT_EQ(entries(), before) << "the program wrote into the folder of the other user";
  }
}

// Starts a first instance, then a second with a comic: both run on their own and say `why`, and
// the second shows its page.
void ExpectEveryStartRunsOnItsOwn(const Machine& machine, const QString& why) {
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitForOutput(why)) << first.Collect().toStdString();
  FirstInstance second(machine, {}, {QStringLiteral("page.png")});
  ASSERT_TRUE(second.WaitForOutput(why)) << second.Collect().toStdString();
  ASSERT_TRUE(second.WaitForOutput(PageShown)) << second.Collect().toStdString();
  EXPECT_EQ(first.process.state(), QProcess::Running);
  EXPECT_EQ(second.process.state(), QProcess::Running);
}

TEST_F(SingleApplicationTest, WithoutASocketEveryStartGetsAWindowOfItsOwn) {
  Machine machine;
  QString socketPath = machine.LockPath();
  socketPath.chop(5); // ".lock"
  ASSERT_TRUE(QDir().mkpath(socketPath + QStringLiteral("/in-the-way")));
  ExpectEveryStartRunsOnItsOwn(machine, QStringLiteral("runs on its own"));
}

// A socket path of the most a socket address holds (107 bytes and its NUL) hands over as a
// shorter one does; one byte more cannot be listened on, and every start says so.
TEST_F(SingleApplicationTest, SocketPathsUpToTheAddressBoundHandOver) {
  const struct {
    int bytes;
    bool handsOver;
  } cases[] = {{106, true}, {107, true}, {108, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Machine machine;
    machine.LengthenSocketPath(c.bytes);
    if (!c.handsOver) {
      ExpectEveryStartRunsOnItsOwn(machine,
                                   QStringLiteral("is too long; this window runs on its own"));
      continue;
    }
    FirstInstance first(machine);
    ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();
    EXPECT_EQ(QFile::encodeName(machine.SocketPath()).size(), c.bytes);
    const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  }
}

// Holds the instance lock the way a running instance does, without ever answering; when asked,
// it listens on the instance's socket as well.
class SilentHolder {
public:
  explicit SilentHolder(const QString& lockPath)
      : descriptor(
            open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
  ~SilentHolder() { End(); }
  bool Holds() const { return descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

  bool Listen(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return listener >= 0 &&
           bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           listen(listener, 4) == 0;
  }
  // Waits for a start to connect and takes the connection, without reading from it.
  bool Accept() {
    pollfd wait{listener, POLLIN, 0};
    if (poll(&wait, 1, 30000) != 1)
      return false;
    connection = accept(listener, nullptr, nullptr);
    return connection >= 0;
  }
  // Ends the way a killed instance does: every descriptor closed, the socket file left behind.
  void End() {
    for (int* open : {&connection, &listener, &descriptor})
      if (*open >= 0) {
        close(*open);
        *open = -1;
      }
  }

private:
  int descriptor;
  int listener = -1;
  int connection = -1;
};

TEST_F(SingleApplicationTest, SecondStartThatIsNotAnsweredFailsAndSaysSo) {
  Machine machine;
  SilentHolder holder(machine.LockPath());
  ASSERT_TRUE(holder.Holds());
  const SecondResult withFile =
      RunSecond(machine, {QStringLiteral("page.png")}, QStringLiteral("300"));
  ASSERT_TRUE(withFile.finished) << withFile.errors.toStdString();
  EXPECT_EQ(withFile.exitCode, 1);
  EXPECT_TRUE(withFile.errors.contains(QStringLiteral("the running window did not answer")))
      << withFile.errors.toStdString();
  const SecondResult withoutFiles = RunSecond(machine, {});
  EXPECT_EQ(withoutFiles.exitCode, 0) << "it had nothing to hand over";
}

// The running window is stopped while a second start waits for it: the start says the files were
// not opened, and the window, going on, does not open them; the next start's files it does.
TEST_F(SingleApplicationTest, FilesOfAStartThatGaveUpAreNotOpenedWhenTheWindowGoesOn) {
  Machine machine;
  QuorvantaTest::WriteImageFile(machine.Folder("work") + QStringLiteral("/late.png"), 40, 60,
                                "PNG");
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();
  const pid_t window = pid_t(first.process.processId());
  ASSERT_EQ(kill(window, SIGSTOP), 0);
  const SecondResult late = RunSecond(machine, {QStringLiteral("late.png")}, QStringLiteral("300"));
  ASSERT_EQ(kill(window, SIGCONT), 0);
  EXPECT_EQ(late.exitCode, 1);
  EXPECT_TRUE(late.errors.contains(
      QStringLiteral("the running window did not answer; the files were not opened")))
      << late.errors.toStdString();

  // The window takes the start that gave up before this one: had it opened those files, it
  // would have said so first.
  const SecondResult next = RunSecond(machine, {QStringLiteral("page.png")});
  EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
  ASSERT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  EXPECT_FALSE(first.Collect().contains(QStringLiteral("late.png")))
      << first.Collect().toStdString();
  EXPECT_EQ(first.ReceivedCount(), 1);
}

TEST_F(SingleApplicationTest, SecondStartTakesOverWhenTheRunningInstanceEnds) {
  Machine machine;
  QString socketPath = machine.LockPath();
  socketPath.chop(5); // ".lock"
  SilentHolder holder(machine.LockPath());
  ASSERT_TRUE(holder.Holds());
  ASSERT_TRUE(holder.Listen(socketPath));

  FirstInstance second(machine, {}, {QStringLiteral("page.png")});
  ASSERT_TRUE(holder.Accept()) << second.Collect().toStdString(); // it waits for an answer
  holder.End();
  ASSERT_TRUE(second.WaitUntilServing()) << second.Collect().toStdString();
  EXPECT_EQ(second.process.state(), QProcess::Running);

  const SecondResult third = RunSecond(machine, {QStringLiteral("page.png")});
  EXPECT_EQ(third.exitCode, 0) << third.errors.toStdString();
  EXPECT_TRUE(second.WaitForOutput(QStringLiteral("page.png**"))) << second.Collect().toStdString();
}

TEST_F(SingleApplicationTest, FirstStartRemovesTheTemporaryFilesOfKilledSaves) {
  Machine machine;
  const QString data = machine.Folder("data") + QStringLiteral("/Tolvenex/Quorvanta/");
  QDir().mkpath(data);
  const pid_t ended = fork();
  if (ended == 0)
    _exit(0);
  waitpid(ended, nullptr, 0);
  const QString stale = data + QStringLiteral(".Quorvanta.ini.%1-0.tmp").arg(ended);
  const QString live = data + QStringLiteral(".Quorvanta.ini.%1-0.tmp").arg(getpid());
  ASSERT_TRUE(WriteBytes(stale, "[half"));
  ASSERT_TRUE(WriteBytes(live, "[busy"));
  FirstInstance first(machine, {}, {QStringLiteral("page.png")});
  ASSERT_TRUE(first.WaitForOutput(PageShown)) << first.Collect().toStdString(); // after the removal
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(live));
}

// FIFOs where the toolkit's own files are (the page rotations, the window settings, the
// organisation's settings and the dialogs' settings, and lock files) and where the bookmark file
// is: the start waits on none of them, each of the toolkit's is moved aside, and the window answers
// a second start.
TEST_F(SingleApplicationTest, FifosInPlaceOfItsFilesAreMovedAsideAndTheWindowAnswers) {
  Machine machine;
  const QString data = machine.Folder("data") + QStringLiteral("/Tolvenex/Quorvanta/");
  const QString config = machine.Folder("config") + QStringLiteral("/Tolvenex");
  QDir().mkpath(data);
  QDir().mkpath(config);
  const QStringList moved = {
      data + "PageRotation.ini",  data + "PageRotation.ini.lock",
      config + "/Quorvanta.conf", config + "/Quorvanta.conf.lock",
      config + ".conf",           machine.Folder("config") + "/QtProject.conf"};
  for (const QString& path : moved + QStringList{data + "Bookmarks.xml"}) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
  }
  FirstInstance first(machine);
  ASSERT_TRUE(first.WaitUntilServing()) << first.Collect().toStdString();
  const SecondResult second = RunSecond(machine, {QStringLiteral("page.png")});
  ASSERT_TRUE(second.finished) << second.errors.toStdString();
  EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
  EXPECT_TRUE(first.WaitForOutput(QStringLiteral("page.png**"))) << first.Collect().toStdString();
  for (const QString& path : moved) {
    struct stat status {};
    EXPECT_TRUE(lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        << path.toStdString();
    ASSERT_EQ(lstat(QFile::encodeName(path + ".bak").constData(), &status), 0)
        << path.toStdString();
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << path.toStdString();
  }
}

} // namespace

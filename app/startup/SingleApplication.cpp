#include "app/startup/SingleApplication.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QThread>
#include <QWidget>

#include "app/common/PrivateRuntimeFolder.h"
#include "app/startup/InstanceLock.h"
#include "app/startup/InstanceServer.h"

namespace {

constexpr int ConnectRetryMs = 50;
constexpr int TakeOverWaitMs = 1000;

void Warn(const QString& problem) {
  std::fprintf(stderr, "Single instance: %s; this window runs on its own.\n",
               problem.toLocal8Bit().constData());
}

// A socket connected to `address`, or -1 when nobody listens there or its backlog stays full for
// `timeoutMs` (at least 1: 0 would wait for good).
int ConnectedSocket(const sockaddr_un& address, int timeoutMs) {
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval timeout{timeoutMs / 1000, timeoutMs % 1000 * 1000};
  if (descriptor >= 0 &&
      setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0 &&
      connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return descriptor;
  if (descriptor >= 0)
    close(descriptor);
  return -1;
}

} // namespace

SingleApplication::SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {
  QString problem;
  const QString folder = PrivateRuntimeFolder(&problem);
  if (folder.isEmpty()) {
    Warn(problem);
    return;
  }
  const QString user = QString::number(geteuid());
  const QByteArray key = (applicationFilePath() + QLatin1Char('\n') + user).toUtf8();
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
  socketPath = folder + QStringLiteral("/quorvanta-") + user + QLatin1Char('-') + hash;
  lock = std::make_unique<InstanceLock>(socketPath + QStringLiteral(".lock"));
  TakeLock();
}

SingleApplication::~SingleApplication() {
  // The socket file goes before the lock, so that a new primary never loses its own socket.
  delete server;
  server = nullptr;
  lock.reset();
}

void SingleApplication::TakeLock() {
  switch (lock->TryLock()) {
  case InstanceLock::Result::Taken:
    running = false;
    server = new InstanceServer(this);
    connect(server, &InstanceServer::MessageReceived, this, &SingleApplication::Queue);
    if (!server->Listen(socketPath)) { // a lock without a socket would lock every start out
      Warn(server->ErrorString());
      delete server;
      server = nullptr;
      lock.reset();
    }
    return;
  case InstanceLock::Result::HeldElsewhere:
    running = true;
    return;
  case InstanceLock::Result::Failed:
    running = false;
    Warn(lock->ErrorString());
    return;
  }
}

bool SingleApplication::takeOver() {
  // An instance that has just ended may release its lock a moment after its socket.
  QElapsedTimer clock;
  clock.start();
  while (running && lock) {
    TakeLock();
    if (!running || clock.elapsed() >= TakeOverWaitMs)
      break;
    QThread::msleep(ConnectRetryMs);
  }
  return !running;
}

void SingleApplication::Queue(const QString& message) {
  pendingMessages << message;
  if (isSignalConnected(QMetaMethod::fromSignal(&SingleApplication::messageReceived)))
    DeliverPendingMessages();
}

void SingleApplication::connectNotify(const QMetaMethod& signal) {
  QApplication::connectNotify(signal);
  if (signal == QMetaMethod::fromSignal(&SingleApplication::messageReceived) &&
      !pendingMessages.isEmpty())
    QMetaObject::invokeMethod(this, &SingleApplication::DeliverPendingMessages,
                              Qt::QueuedConnection);
}

void SingleApplication::DeliverPendingMessages() {
  if (delivering) // a receiver runs a modal dialog: the messages wait until it returns
    return;
  delivering = true;
  while (!pendingMessages.isEmpty()) {
    // Raised first: a box the receiver opens must not come up behind a minimised or covered window.
    if (activateOnMessage)
      activateWindow();
    Q_EMIT messageReceived(pendingMessages.takeFirst());
  }
  delivering = false;
}

bool SingleApplication::sendMessage(const QString& message, int timeoutMs) {
  const QByteArray payload = message.toUtf8();
  const std::optional<sockaddr_un> address = InstanceServer::SocketAddress(socketPath);
  if (!running || !address || quint64(payload.size()) > InstanceServer::MaxMessageBytes)
    return false;
  QElapsedTimer clock;
  clock.start();
  const auto remaining = [&] { return int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };

  QLocalSocket socket;
  int descriptor = -1;
  while (descriptor < 0) { // the primary may hold its lock but not listen yet
    const int left = remaining();
    if (left == 0)
      return false;
    descriptor = ConnectedSocket(*address, left);
    if (descriptor < 0)
      QThread::msleep(std::min(ConnectRetryMs, remaining()));
  }
  if (!socket.setSocketDescriptor(descriptor)) {
    close(descriptor);
    return false;
  }
  if (!InstanceServer::PeerIsSameUser(socket.socketDescriptor()))
    return false;

  socket.write(InstanceServer::Frame(payload));
  bool waiting = true;
  while (waiting && socket.bytesToWrite() > 0)
    waiting = socket.waitForBytesWritten(remaining());
  while (waiting && socket.bytesAvailable() < 1)
    waiting = socket.waitForReadyRead(remaining());
  char answer = 0;
  if (socket.bytesAvailable() > 0) {
    socket.read(&answer, 1);
  } else {
    // Giving up: once shut down, the connection takes no answer, so the primary drops the
    // message; an answer written before that is still here to be read. (-1 when the primary has
    // closed it.)
    const int open = int(socket.socketDescriptor());
    shutdown(open, SHUT_RDWR);
    recv(open, &answer, 1, MSG_DONTWAIT);
  }
  return answer == InstanceServer::AckByte;
}

void SingleApplication::setActivationWindow(QWidget* window, bool activate) {
  activation = window;
  activateOnMessage = activate;
}

void SingleApplication::activateWindow() {
  if (!activation)
    return;
  activation->setWindowState(activation->windowState() & ~Qt::WindowMinimized);
  activation->raise();
  activation->activateWindow();
}

#include "app/startup/SingleApplication.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

namespace {

constexpr char AckByte = '\x06';
constexpr int IdleConnectionMs = 10000;
constexpr int ConnectRetryMs = 50;

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsSameUser(qintptr descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return descriptor >= 0 &&
         getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == geteuid();
}

QString SocketFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

} // namespace

SingleApplication::SingleApplication(int& argc, char** argv) : QApplication(argc, argv) {
  const QString user = QString::number(geteuid());
  const QByteArray key = (applicationFilePath() + QLatin1Char('\n') + user).toUtf8();
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
  socketPath = SocketFolder() + QStringLiteral("/quorvanta-") + user + QLatin1Char('-') + hash;

  lock = std::make_unique<QLockFile>(socketPath + QStringLiteral(".lock"));
  lock->setStaleLockTime(0); // only a lock whose process is gone is stale
  if (lock->tryLock(0))
    StartServer();
  else
    running = lock->error() == QLockFile::LockFailedError;
}

SingleApplication::~SingleApplication() {
  // The socket file goes before the lock, so that a new primary never loses its own socket.
  delete server;
  server = nullptr;
  lock.reset();
}

void SingleApplication::StartServer() {
  QLocalServer::removeServer(socketPath); // a socket file left by a crashed primary
  server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server, &QLocalServer::newConnection, this, &SingleApplication::NewConnectionRequested);
  if (!server->listen(socketPath))
    qDebug() << "Single instance: cannot listen on" << socketPath << server->errorString();
}

void SingleApplication::NewConnectionRequested() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, buffer] { ReadFrame(socket, buffer); });
    QTimer::singleShot(IdleConnectionMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    ReadFrame(socket, buffer);
  }
}

void SingleApplication::ReadFrame(QLocalSocket* socket, QByteArray* buffer) {
  if (socket->state() != QLocalSocket::ConnectedState)
    return;
  buffer->append(socket->readAll());
  if (buffer->size() < 4)
    return;
  const quint32 size = qFromBigEndian<quint32>(buffer->constData());
  if (size > MaxMessageBytes) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (quint64(buffer->size()) < 4 + quint64(size))
    return;
  const QString message = QString::fromUtf8(buffer->constData() + 4, qsizetype(size));
  socket->write(&AckByte, 1);
  socket->disconnectFromServer(); // writes the acknowledgement first
  // Emitted from the event loop, never inside the socket's own signal: a receiver that runs a
  // modal dialog lets the socket be deleted before control would come back here.
  pendingMessages << message;
  if (isSignalConnected(QMetaMethod::fromSignal(&SingleApplication::messageReceived)))
    QMetaObject::invokeMethod(this, &SingleApplication::DeliverPendingMessages,
                              Qt::QueuedConnection);
}

void SingleApplication::Deliver(const QString& message) {
  Q_EMIT messageReceived(message);
  if (activateOnMessage)
    activateWindow();
}

void SingleApplication::connectNotify(const QMetaMethod& signal) {
  QApplication::connectNotify(signal);
  if (signal == QMetaMethod::fromSignal(&SingleApplication::messageReceived) &&
      !pendingMessages.isEmpty())
    QMetaObject::invokeMethod(this, &SingleApplication::DeliverPendingMessages,
                              Qt::QueuedConnection);
}

void SingleApplication::DeliverPendingMessages() {
  while (!pendingMessages.isEmpty())
    Deliver(pendingMessages.takeFirst());
}

bool SingleApplication::sendMessage(const QString& message, int timeoutMs) {
  const QByteArray payload = message.toUtf8();
  if (!running || quint64(payload.size()) > MaxMessageBytes)
    return false;
  QElapsedTimer clock;
  clock.start();
  const auto remaining = [&] { return int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };

  QLocalSocket socket;
  for (;;) { // the primary may hold its lock but not listen yet
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(remaining()))
      break;
    if (remaining() == 0)
      return false;
    QThread::msleep(std::min(ConnectRetryMs, remaining()));
  }
  if (!PeerIsSameUser(socket.socketDescriptor()))
    return false;

  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), frame.data());
  frame += payload;
  socket.write(frame);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(remaining()))
      return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(remaining()))
      return false;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == AckByte;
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

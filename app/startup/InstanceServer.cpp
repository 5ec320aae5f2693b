#include "app/startup/InstanceServer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

namespace {

// The text of the whole frame at the start of `buffer` (bytes after it are ignored); nothing
// while it is incomplete. `refused` is set when it never can be a valid message.
std::optional<QString> TakeFrame(const QByteArray& buffer, bool* refused) {
  if (buffer.size() < 4)
    return std::nullopt;
  const quint32 size = qFromBigEndian<quint32>(buffer.constData());
  if (size > InstanceServer::MaxMessageBytes) {
    *refused = true;
    return std::nullopt;
  }
  if (quint64(buffer.size()) < 4 + quint64(size))
    return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString message = decoder.decode(QByteArrayView(buffer).sliced(4, size));
  if (decoder.hasError()) {
    *refused = true;
    return std::nullopt;
  }
  return message;
}

} // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), idleSweep(new QTimer(this)) {
  clock.start();
  idleSweep->setSingleShot(true);
  connect(idleSweep, &QTimer::timeout, this, &InstanceServer::DropIdle);
}

InstanceServer::~InstanceServer() {
  if (listener < 0)
    return;
  close(listener);
  unlink(QFile::encodeName(path).constData());
}

bool InstanceServer::PeerIsSameUser(qintptr descriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return descriptor >= 0 &&
         getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == geteuid();
}

QByteArray InstanceServer::Frame(const QByteArray& payload) {
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), frame.data());
  return frame + payload;
}

std::optional<sockaddr_un> InstanceServer::SocketAddress(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof address.sun_path)
    return std::nullopt;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  return address;
}

bool InstanceServer::Listen(const QString& socketPath) {
  const std::optional<sockaddr_un> address = SocketAddress(socketPath);
  if (!address) {
    error = QStringLiteral("the socket path %1 is too long").arg(socketPath);
    return false;
  }
  const QByteArray name = QFile::encodeName(socketPath);
  unlink(name.constData()); // left by a primary that crashed
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Nobody can connect between bind and listen, so the mode is set before anyone can.
  if (descriptor < 0 ||
      bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      chmod(name.constData(), 0600) != 0 || listen(descriptor, Backlog) != 0) {
    error = QStringLiteral("cannot listen on %1: %2")
                .arg(socketPath, QString::fromLocal8Bit(strerror(errno)));
    if (descriptor >= 0)
      close(descriptor);
    return false;
  }
  path = socketPath;
  listener = descriptor;
  notifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &InstanceServer::Accept);
  // Enabled already; this also lets a sanitizer build check the type while descriptors are free.
  notifier->setEnabled(true);
  return true;
}

void InstanceServer::Accept() {
  for (int accepted = 0; accepted < Backlog;) { // more wait for the next pass of the event loop
    const int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      Adopt(connection);
      ++accepted;
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return;
    // Out of descriptors or memory: the connection waits in the backlog until there are some.
    ++failedAccepts;
    notifier->setEnabled(false);
    QTimer::singleShot(AcceptRetryMs, notifier, [this] {
      notifier->setEnabled(true);
      Accept();
    });
    return;
  }
}

void InstanceServer::Adopt(int connection) {
  if (!PeerIsSameUser(connection)) {
    close(connection);
    return;
  }
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(connection, QLocalSocket::ConnectedState)) {
    close(connection);
    delete socket;
    return;
  }
  socket->setReadBufferSize(ReadChunkBytes);
  // What has arrived on the connection that would make room may finish it or show its progress.
  if (const ConnectionBudget::Id next = budget.NextToDrop())
    ReadArrived(static_cast<QLocalSocket*>(next));
  DropAll(budget.Open(socket, clock.elapsed()));
  if (!idleSweep->isActive()) // nothing older is open
    idleSweep->start(IdleConnectionMs);
  auto* buffer = new QByteArray;
  connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
  connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
    budget.Close(socket);
    socket->deleteLater();
  });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] { Read(socket, buffer); });
  // A start writes its whole frame at once: it is served here, before later connections count.
  ReadArrived(socket);
}

void InstanceServer::ReadArrived(QLocalSocket* socket) {
  socket->waitForReadyRead(
      0); // reads into the socket's buffer and emits readyRead, if anything came
}

void InstanceServer::Drop(QLocalSocket* socket) {
  budget.Close(socket);
  socket->abort();
  socket->deleteLater();
}

void InstanceServer::DropAll(const std::vector<ConnectionBudget::Id>& sockets) {
  for (ConnectionBudget::Id socket : sockets)
    Drop(static_cast<QLocalSocket*>(socket));
}

void InstanceServer::DropIdle() {
  const qint64 now = clock.elapsed();
  DropAll(budget.CloseOpenedBy(now - IdleConnectionMs));
  if (const std::optional<std::int64_t> first = budget.FirstOpened())
    idleSweep->start(int(*first + IdleConnectionMs - now));
}

void InstanceServer::Read(QLocalSocket* socket, QByteArray* buffer) {
  if (socket->state() != QLocalSocket::ConnectedState)
    return;
  // Only what has arrived is read, into a buffer that grows with it: a header cut short holds a
  // few bytes, not room for the largest frame.
  const qsizetype held = buffer->size();
  const qint64 wanted =
      std::min(socket->bytesAvailable(), qint64(MaxMessageBytes) + 5 - qint64(held));
  buffer->resize(held + qsizetype(wanted));
  const qint64 read = socket->read(buffer->data() + held, wanted);
  buffer->resize(held + qsizetype(std::max<qint64>(read, 0)));
  bool refused = false;
  const std::optional<QString> message = TakeFrame(*buffer, &refused);
  if (refused) {
    Drop(socket);
    return;
  }
  if (!message) {
    if (buffer->size() >= 4) // the frame's whole size is known and allowed: no growth by steps
      buffer->reserve(4 + qFromBigEndian<quint32>(buffer->constData()));
    budget.Received(socket, buffer->size());
    DropAll(budget.Hold(socket, buffer->capacity()));
    return;
  }
  budget.Close(socket);
  // Handed over only when the answer reaches a sender that still waits for it: one that has
  // given up has closed or shut down its end, and the answer cannot be written.
  const bool answered =
      send(int(socket->socketDescriptor()), &AckByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
  socket->disconnectFromServer();
  if (answered)
    QMetaObject::invokeMethod(
        this, [this, text = *message] { Q_EMIT MessageReceived(text); }, Qt::QueuedConnection);
}

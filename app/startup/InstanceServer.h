#pragma once

// The primary instance's end of the single-instance channel: a local stream socket that accepts
// connections of this user only and reads one message from each.
//
// Contract:
// - A message is one frame: its UTF-8 length as a 32-bit big-endian number, then the bytes. A
//   frame is taken only whole and only when it holds valid UTF-8 of at most MaxMessageBytes; it
//   is answered with AckByte and the connection closed. It is handed over only when that answer
//   could be written: a sender that has closed or shut down its end has given up, and its message
//   is dropped. Anything else (a longer frame, invalid text, a connection that closes early) is
//   dropped without an answer.
// - All unfinished connections together hold at most MaxOpenConnections connections and
//   MaxHeldBytes bytes of frames being read (ConnectionBudget), so one user's flood of connections
//   bounds the window's memory and time. A connection is charged what its buffer holds: about the
//   bytes that have arrived, or the whole frame once its header has said how long it is. Past the
//   count, the connection with the fewest bytes received goes, after what has arrived on it is
//   read; past the bytes, the oldest go first. What has arrived is read when a connection is
//   accepted, so a start that writes its frame at once is served whatever a flood does. A
//   connection reads at most ReadChunkBytes at a time, and at most Backlog connections are
//   accepted before the event loop runs again.
// - A connection that has not delivered its frame IdleConnectionMs after it opened is dropped,
//   however much it has sent: one timer of the server drops them by opening time, oldest first. A
//   connection keeps no timer, and its socket and buffer go in the pass of the event loop after it
//   ends, so a churn of connections leaves nothing behind.
// - MessageReceived is emitted from the event loop, never inside a socket's own signal, so a
//   receiver may run a modal dialog.
// - A failed accept (no descriptors left) leaves the server listening: it tries again a little
//   later, and the socket file stays.
// - The socket file is made with mode 0600 and removed when the server is destroyed.
// GUI thread only.

#include <sys/un.h>

#include <optional>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "app/startup/ConnectionBudget.h"

class QLocalSocket;
class QSocketNotifier;
class QTimer;

class InstanceServer : public QObject {
  Q_OBJECT

public:
  static constexpr quint32 MaxMessageBytes = 1024 * 1024;
  static constexpr char AckByte = '\x06';
  static constexpr int IdleConnectionMs = 10000;
  static constexpr int AcceptRetryMs = 100;
  static constexpr int MaxOpenConnections = 64;
  static constexpr qint64 MaxHeldBytes = 16 * qint64(MaxMessageBytes);
  static constexpr qint64 ReadChunkBytes = 64 * 1024;
  static constexpr int Backlog = 64;

  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;

  // Listens at `path`, replacing a file left there (the caller holds the instance lock). False,
  // with ErrorString, when it cannot.
  bool Listen(const QString& path);
  bool IsListening() const { return listener >= 0; }
  QString ErrorString() const { return error; }
  // The unfinished connections and the bytes they hold, as the budget counts them.
  int OpenConnections() const { return budget.Connections(); }
  qint64 HeldBytes() const { return budget.Bytes(); }
  // How often accepting failed for want of descriptors or memory; each failure retries after
  // AcceptRetryMs.
  int FailedAccepts() const { return failedAccepts; }

  // The frame that carries `payload`.
  static QByteArray Frame(const QByteArray& payload);
  // Whether the process at the other end of a connected local socket runs as this user.
  static bool PeerIsSameUser(qintptr descriptor);
  // The address of the socket file at `path`; nothing when the path and its terminating NUL do
  // not fit. The one bound of both ends: a client reaches every path a server listens on.
  static std::optional<sockaddr_un> SocketAddress(const QString& path);

Q_SIGNALS:
  void MessageReceived(const QString& message);

private:
  void Accept();
  void Adopt(int connection);
  void Read(QLocalSocket* socket, QByteArray* buffer);
  // Reads what has already arrived on a connection, without waiting for the event loop to notice
  // it; its readyRead handler runs inside.
  void ReadArrived(QLocalSocket* socket);
  // Stops counting a connection, aborts it and deletes it later.
  void Drop(QLocalSocket* socket);
  void DropAll(const std::vector<ConnectionBudget::Id>& sockets);
  // Drops the connections open for IdleConnectionMs and waits for the next one to be.
  void DropIdle();

  QString path;
  int listener = -1;
  int failedAccepts = 0;
  QSocketNotifier* notifier = nullptr;
  QString error;
  ConnectionBudget budget{MaxOpenConnections, MaxHeldBytes};
  QElapsedTimer clock; // the connections' opening times, in milliseconds
  QTimer* idleSweep;
};

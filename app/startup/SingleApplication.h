#pragma once

// The application object of a program that runs once per user and program file. The first start
// becomes the primary instance: it holds a lock file and listens on a local socket. A later start
// finds the lock held (isRunning() is true) and can hand a text to the primary with sendMessage;
// the primary emits messageReceived with it on the GUI thread and, when an activation window is
// set, raises that window.
//
// Contract:
// - The socket and its lock file live in $XDG_RUNTIME_DIR (the temporary folder when unset), under
//   a name derived from the program file's path and the user id. The lock is taken without
//   waiting; a lock left by a process that no longer runs is stale and taken over, and the socket
//   file it left behind is removed before listening.
// - The socket file is readable by its owner only, and both ends check the peer's user id: a
//   process of another user can neither deliver a message nor receive one.
// - A message is one frame: its UTF-8 length as a 32-bit big-endian number, then the bytes;
//   frames above MaxMessageBytes are refused. The primary answers a complete frame with one
//   acknowledgement byte before it emits messageReceived. Messages that arrive before anything
//   is connected to messageReceived are kept and emitted, in order, once something is.

#include <memory>

#include <QApplication>
#include <QLockFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLocalServer;
class QLocalSocket;

class SingleApplication : public QApplication {
  Q_OBJECT

public:
  static constexpr quint32 MaxMessageBytes = 1024 * 1024;

  SingleApplication(int& argc, char** argv);
  ~SingleApplication() override;

  // Whether another instance of this program file runs for this user.
  bool isRunning() const { return running; }

  // Sends `message` to the running instance and waits for its acknowledgement, at most
  // `timeoutMs` in all. False when no other instance runs or the message was not delivered.
  bool sendMessage(const QString& message, int timeoutMs);

  // The window raised and activated when a message arrives (when `activateOnMessage` is true).
  void setActivationWindow(QWidget* window, bool activateOnMessage = true);
  QWidget* activationWindow() const { return activation; }

  // The socket's path for this program file and user.
  QString serverPath() const { return socketPath; }

public Q_SLOTS:
  void activateWindow();

Q_SIGNALS:
  void messageReceived(const QString& message);

protected:
  void connectNotify(const QMetaMethod& signal) override;

private Q_SLOTS:
  void NewConnectionRequested();
  void DeliverPendingMessages();

private:
  void StartServer();
  void ReadFrame(QLocalSocket* socket, QByteArray* buffer);
  void Deliver(const QString& message);

  QString socketPath;
  std::unique_ptr<QLockFile> lock;
  QLocalServer* server = nullptr;
  bool running = false;
  QPointer<QWidget> activation;
  bool activateOnMessage = false;
  QStringList pendingMessages;
};

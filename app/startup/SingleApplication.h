#pragma once

// The application object of a program that runs once per user and program file. The first start
// becomes the primary instance: it holds the instance lock and listens on a local socket. A later
// start finds the lock held (isRunning() is true) and can hand a text to the primary with
// sendMessage; the primary emits messageReceived with it on the GUI thread and, when an
// activation window is set, raises that window.
//
// Contract:
// - The lock file and the socket live in a folder only this user can write (see
//   PrivateRuntimeFolder), under a name derived from the program file's path and the user id.
//   The lock is a kernel lock (InstanceLock), so one left by a process that ended cannot exist;
//   a socket file left behind is replaced. When no such folder, lock file or socket can be had,
//   the program runs on its own (and holds no lock), with the reason on standard error.
// - Only processes of this user can deliver a message (InstanceServer), and a sender talks only
//   to a primary of its own user. Messages that arrive before anything is connected to
//   messageReceived are kept and emitted, in order, once something is.

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class InstanceLock;
class InstanceServer;

class SingleApplication : public QApplication {
  Q_OBJECT

public:
  SingleApplication(int& argc, char** argv);
  ~SingleApplication() override;

  // Whether another instance of this program file runs for this user.
  bool isRunning() const { return running; }

  // Sends `message` to the running instance and waits for its acknowledgement, at most
  // `timeoutMs` in all. False when no other instance runs or the message was not delivered: a
  // sender that gives up shuts its connection down first, so the running instance, answering
  // later, drops the message.
  bool sendMessage(const QString& message, int timeoutMs);

  // Becomes the primary instance when the lock comes free within a second (the running instance
  // has ended); true when this instance is now the primary.
  bool takeOver();

  // The window raised and activated when a message arrives (when `activateOnMessage` is true).
  void setActivationWindow(QWidget* window, bool activateOnMessage = true);
  QWidget* activationWindow() const { return activation; }

  // The socket's path for this program file and user; empty when the program runs on its own.
  QString serverPath() const { return socketPath; }

public Q_SLOTS:
  void activateWindow();

Q_SIGNALS:
  void messageReceived(const QString& message);

protected:
  void connectNotify(const QMetaMethod& signal) override;

private Q_SLOTS:
  void DeliverPendingMessages();

private:
  void TakeLock();
  void Queue(const QString& message);

  QString socketPath;
  std::unique_ptr<InstanceLock> lock;
  InstanceServer* server = nullptr;
  bool running = false;
  QPointer<QWidget> activation;
  bool activateOnMessage = false;
  QStringList pendingMessages;
  bool delivering = false;
};

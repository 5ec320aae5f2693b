#pragma once

// Records the toolkit's debug output (qDebug, qWarning, ...) while it lives, one text per
// message, and hands every message on to the handler that was installed before the first
// recorder that is alive. Recorders may be alive at once, nested or not: each records every
// message of its own life. Messages from any thread are recorded.

#include <QStringList>
#include <QtMessageHandler>

namespace QuorvantaTest {

class MessageRecorder {
public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  QStringList Messages() const;
  // The messages that start with `prefix`.
  QStringList MessagesStartingWith(const QString& prefix) const;
  void Clear();

private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

  QStringList messages;
};

} // namespace QuorvantaTest

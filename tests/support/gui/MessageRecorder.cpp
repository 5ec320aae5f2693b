#include "tests/support/gui/MessageRecorder.h"

#include <atomic>

namespace QuorvantaTest {

namespace {
std::atomic<MessageRecorder*> active{nullptr};
}

MessageRecorder::MessageRecorder() {
  active = this;
  previous = qInstallMessageHandler(&MessageRecorder::Handle);
}

MessageRecorder::~MessageRecorder() {
  qInstallMessageHandler(previous);
  active = nullptr;
}

QStringList MessageRecorder::Messages() const {
  std::lock_guard lock(mutex);
  return messages;
}

QStringList MessageRecorder::MessagesStartingWith(const QString& prefix) const {
  QStringList found;
  for (const QString& message : Messages())
    if (message.startsWith(prefix))
      found << message;
  return found;
}

void MessageRecorder::Clear() {
  std::lock_guard lock(mutex);
  messages.clear();
}

void MessageRecorder::Handle(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  MessageRecorder* recorder = active;
  if (recorder == nullptr)
    return;
  {
    std::lock_guard lock(recorder->mutex);
    recorder->messages << message;
  }
  if (recorder->previous != nullptr)
    recorder->previous(type, context, message);
}

} // namespace QuorvantaTest

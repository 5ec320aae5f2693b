/*
 * Routes every toolkit message to all live recorders through one process-wide handler. The handler
 * is installed when the first recorder is made and replaced by the earlier one when the last
 * recorder ends. The shared list and each recorder's messages are read and written only under one
 * mutex.
 */
#include "tests/support/gui/MessageRecorder.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace QuorvantaTest {

namespace {
// The recorders alive, and the handler before the first of them; guarded by `mutex`.
std::mutex mutex;
std::vector<MessageRecorder*> alive;
QtMessageHandler previous = nullptr;
} // namespace

MessageRecorder::MessageRecorder() {
  std::lock_guard lock(mutex);
  if (alive.empty())
    previous = qInstallMessageHandler(&MessageRecorder::Handle);
  alive.push_back(this);
}

MessageRecorder::~MessageRecorder() {
  std::lock_guard lock(mutex);
  alive.erase(std::find(alive.begin(), alive.end(), this));
  if (alive.empty())
    qInstallMessageHandler(previous);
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
  QtMessageHandler next = nullptr;
  {
    std::lock_guard lock(mutex);
    for (MessageRecorder* recorder : alive)
      recorder->messages << message;
    // The next handler is called after the lock is released, so a handler that itself logs does
    // not re-enter the non-recursive mutex.
    next = previous;
  }
  if (next != nullptr)
    next(type, context, message);
}

} // namespace QuorvantaTest

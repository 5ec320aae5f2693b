// Message recorders alive at once, whichever ends first: each records the messages of its own
// life, the other keeps recording, and every message still reaches the handler that was there
// before them, which is in place again after the last one ends.

#include <gtest/gtest.h>

#include <memory>

#include <QDebug>
#include <QStringList>

#include "tests/support/gui/MessageRecorder.h"

namespace {

using QuorvantaTest::MessageRecorder;

QStringList forwarded;

void Forward(QtMsgType, const QMessageLogContext&, const QString& message) {
  forwarded << message;
}

TEST(MessageRecorderTest, RecordersAliveAtOnceEachRecordTheMessagesOfTheirOwnLife) {
  const QtMessageHandler before = qInstallMessageHandler(&Forward);
  for (const bool firstEndsFirst : {false, true}) {
    SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "nested");
    forwarded.clear();
    auto first = std::make_unique<MessageRecorder>();
    qDebug("one");
    auto second = std::make_unique<MessageRecorder>();
    qDebug("two");
    std::unique_ptr<MessageRecorder>& ending = firstEndsFirst ? first : second;
    std::unique_ptr<MessageRecorder>& staying = firstEndsFirst ? second : first;
    const QStringList ended = ending->Messages();
    ending.reset();
    qDebug("three");
    EXPECT_EQ(ended, firstEndsFirst ? (QStringList{"one", "two"}) : QStringList{"two"});
    EXPECT_EQ(staying->Messages(), firstEndsFirst ? (QStringList{"two", "three"})
                                                  : (QStringList{"one", "two", "three"}));
    staying.reset();
    qDebug("four");
    EXPECT_EQ(forwarded, (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(qInstallMessageHandler(&Forward), &Forward);
  }
  qInstallMessageHandler(before);
}

} // namespace

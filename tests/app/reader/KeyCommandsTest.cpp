/*
 * Pins down how KeyEventToAction maps key presses to action numbers: a table of (key, Ctrl held)
 * pairs gives the expected action, and any other combination must give 0. ActionOf builds a
 * QKeyEvent from a key, modifiers, repeat count and text, and converts the result to int so it
 * compares with plain table numbers. Further tests check that Ctrl is the only modifier that
 * matters, that an event with a count above 1 maps to nothing, and which trace messages each call
 * writes.
 */
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/reader/KeyCommands.h"
#include "tests/support/gui/MessageRecorder.h"

namespace {

// The count defaults to 1, the only count for which a table key matches. The text defaults to
// empty, which the trace shows as nothing after "text".
int ActionOf(int key, Qt::KeyboardModifiers modifiers, int count = 1, const QString& text = {}) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, text, false, count);
  return static_cast<int>(KeyEventToAction(event));
}

// The command table, one row per key and column: (key, with Ctrl) -> action number.
const std::map<std::pair<int, bool>, int> commandTable = {
    {{Qt::Key_Q, true}, 1},        {{Qt::Key_Home, false}, 2},
    {{Qt::Key_F1, false}, 2},      {{Qt::Key_H, true}, 2},
    {{Qt::Key_F11, false}, 3},     {{Qt::Key_BracketRight, false}, 4},
    {{Qt::Key_Forward, false}, 4}, {{Qt::Key_BracketLeft, false}, 5},
    {{Qt::Key_Back, false}, 5},    {{Qt::Key_4, true}, 6},
    {{Qt::Key_5, true}, 7},        {{Qt::Key_6, true}, 8},
    {{Qt::Key_L, true}, 9},        {{Qt::Key_Tab, true}, 10},
    {{Qt::Key_O, true}, 11},       {{Qt::Key_F, true}, 12},
    {{Qt::Key_1, true}, 13},       {{Qt::Key_2, true}, 14},
    {{Qt::Key_R, true}, 15},       {{Qt::Key_P, true}, 16},
    {{Qt::Key_C, true}, 17},       {{Qt::Key_Home, true}, 18},
    {{Qt::Key_End, true}, 19},     {{Qt::Key_Plus, false}, 20},
    {{Qt::Key_Equal, false}, 20},  {{Qt::Key_Minus, false}, 21},
};

// Every key of the table, both with and without Ctrl, plus keys the table does not list: each
// combination gives its table entry or 0.
TEST(KeyEventToAction, MapsEveryKeyOfBothColumnsAndNothingElse) {
  // These extra keys are not table keys, except Key_End, which the set then holds once. The loop
  // therefore also proves that unlisted keys give 0 in both columns.
  std::set<int> keys = {Qt::Key_3,  Qt::Key_End,    Qt::Key_A,       Qt::Key_Space,
                        Qt::Key_F2, Qt::Key_Escape, Qt::Key_PageDown};
  for (const auto& entry : commandTable)
    keys.insert(entry.first.first);
  for (const int key : keys) {
    for (const bool control : {false, true}) {
      // Each pair that is not in the table expects 0. For example, Key_F11 without Ctrl expects 3,
      // while Key_F11 with Ctrl finds no entry and expects 0.
      const auto found = commandTable.find({key, control});
      const int expected = found == commandTable.end() ? 0 : found->second;
      EXPECT_EQ(ActionOf(key, control ? Qt::ControlModifier : Qt::NoModifier), expected)
          << "key 0x" << std::hex << key << (control ? " with Ctrl" : " without Ctrl");
    }
  }
}

TEST(KeyEventToAction, LooksOnlyAtControlAmongTheModifiers) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int expected;
  };
  // Shift, Alt, Meta and Keypad are ignored. Key_F11 keeps action 3 under each of them, but Ctrl
  // turns it into the unlisted (F11, Ctrl) pair, which gives 0.
  const Case cases[] = {
      {Qt::Key_F11, Qt::ShiftModifier, 3},
      {Qt::Key_F11, Qt::AltModifier, 3},
      {Qt::Key_F11, Qt::MetaModifier, 3},
      {Qt::Key_F11, Qt::ControlModifier, 0},
      {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, 1},
      {Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier, 18},
      {Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActionOf(c.key, c.modifiers), c.expected) << "key 0x" << std::hex << c.key;
}

TEST(KeyEventToAction, ALowerCaseLetterTypedUsesTheLettersKeyNumber) {
  // The text "q" sent with Key_Q and Ctrl still gives 1, so the action follows the key code and
  // not the typed text.
  EXPECT_EQ(ActionOf(Qt::Key_Q, Qt::ControlModifier, 1, QStringLiteral("q")), 1);
}

TEST(KeyEventToAction, AnEventStandingForSeveralKeysGivesNone) {
  for (const auto& entry : commandTable) {
    const auto [key, control] = entry.first;
    // A count of 2 turns every table entry into 0, whichever column it comes from.
    EXPECT_EQ(ActionOf(key, control ? Qt::ControlModifier : Qt::NoModifier, 2), 0);
  }
}

TEST(KeyEventToAction, WritesItsTraceLines) {
  // The recorder captures the messages logged while it lives. Each call writes one "Analyzing"
  // line and then one modifier line that names the numeric key code.
  QuorvantaTest::MessageRecorder recorder;
  ActionOf(Qt::Key_Q, Qt::ControlModifier, 1, QStringLiteral("q"));
  ActionOf(Qt::Key_F11, Qt::NoModifier);
  const QStringList expected = {
      QStringLiteral("Analyzing key press with count 1 and text q..."),
      QStringLiteral("CTRL modifier with key %1").arg(int(Qt::Key_Q)),
      QStringLiteral("Analyzing key press with count 1 and text ..."),
      QStringLiteral("No modifier with key %1").arg(int(Qt::Key_F11)),
  };
  EXPECT_EQ(recorder.Messages(), expected);
}

} // namespace

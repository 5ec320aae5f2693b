/*
 * Maps a key press to a KeyAction by looking its key up in one of two static tables, chosen by
 * whether Control is held. Events that stand for more than one key are rejected before any lookup,
 * and trace lines go to the debug output.
 */
#include "app/reader/KeyCommands.h"

#include <unordered_map>

#include <QDebug>
#include <QKeyEvent>

namespace {

using KeyMap = std::unordered_map<int, KeyAction>;

const KeyMap& PlainKeys() {
  // Several keys share an action: Home and F1, ] and Forward, [ and Back, + and =.
  static const KeyMap keys = {
      {Qt::Key_Home, KeyAction::Home},           {Qt::Key_F1, KeyAction::Home},
      {Qt::Key_F11, KeyAction::FullScreen},      {Qt::Key_BracketRight, KeyAction::PageForward},
      {Qt::Key_Forward, KeyAction::PageForward}, {Qt::Key_BracketLeft, KeyAction::PageBack},
      {Qt::Key_Back, KeyAction::PageBack},       {Qt::Key_Plus, KeyAction::ZoomIn},
      {Qt::Key_Equal, KeyAction::ZoomIn},        {Qt::Key_Minus, KeyAction::ZoomOut},
  };
  return keys;
}

const KeyMap& ControlKeys() {
  // Home alone gives the home action but with Control the first page; Ctrl+1 and Ctrl+2 pick one
  // or two pages, Ctrl+4 to Ctrl+6 the fit modes.
  static const KeyMap keys = {
      {Qt::Key_Q, KeyAction::Close},        {Qt::Key_H, KeyAction::Home},
      {Qt::Key_4, KeyAction::FitWidth},     {Qt::Key_5, KeyAction::FitHeight},
      {Qt::Key_6, KeyAction::FitAll},       {Qt::Key_L, KeyAction::Libraries},
      {Qt::Key_Tab, KeyAction::NextTab},    {Qt::Key_O, KeyAction::Open},
      {Qt::Key_F, KeyAction::FocusSearch},  {Qt::Key_1, KeyAction::OnePage},
      {Qt::Key_2, KeyAction::TwoPage},      {Qt::Key_R, KeyAction::Recent},
      {Qt::Key_P, KeyAction::Options},      {Qt::Key_C, KeyAction::CloseTab},
      {Qt::Key_Home, KeyAction::FirstPage}, {Qt::Key_End, KeyAction::LastPage},
  };
  return keys;
}

} // namespace

KeyAction KeyEventToAction(const QKeyEvent& event) {
  qDebug().nospace().noquote() << "Analyzing key press with count " << event.count() << " and text "
                               << event.text() << "...";
  if (event.count() != 1)
    return KeyAction::None;
  // Only Control is tested: Ctrl+Shift+Q still maps to Close, and a Shift-only press uses the
  // plain table.
  const bool control = event.modifiers().testFlag(Qt::ControlModifier);
  qDebug().nospace() << (control ? "CTRL modifier with key " : "No modifier with key ")
                     << event.key();
  const KeyMap& keys = control ? ControlKeys() : PlainKeys();
  // A key missing from the chosen table gives KeyAction::None.
  const auto found = keys.find(event.key());
  return found == keys.end() ? KeyAction::None : found->second;
}

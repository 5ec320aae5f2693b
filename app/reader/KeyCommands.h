#pragma once

// The reader's fixed keyboard commands: KeyEventToAction maps a key press to a KeyAction. Each
// action is run in one place: the reader's commands by ComicViewWidget::RunCommand (for the main
// window's current tab and for a tab's full-screen view alike), the window's own by the main
// window. Only the Control modifier is looked at; a letter is its upper-case key number whatever
// the case typed.

class QKeyEvent;

enum class KeyAction : int {
  None = 0,
  Close = 1,
  Home = 2,
  FullScreen = 3,
  PageForward = 4,
  PageBack = 5,
  FitWidth = 6,
  FitHeight = 7,
  FitAll = 8,
  Libraries = 9,
  NextTab = 10,
  Open = 11,
  FocusSearch = 12,
  OnePage = 13,
  TwoPage = 14,
  Recent = 15,
  Options = 16,
  CloseTab = 17,
  FirstPage = 18,
  LastPage = 19,
  ZoomIn = 20,
  ZoomOut = 21,
};

// The command of a key press; KeyAction::None for unlisted keys and for events that stand for
// more than one key. Writes trace lines to the debug output; changes nothing.
KeyAction KeyEventToAction(const QKeyEvent& event);

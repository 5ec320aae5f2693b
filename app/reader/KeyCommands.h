#pragma once

// The reader's fixed keyboard commands: KeyEventToAction maps a key press to a KeyAction, and
// RunReaderCommand is the one table of the reader's commands. The window's own commands are the
// main window's. Only the Control modifier is looked at; a letter is its upper-case key number
// whatever the case typed.

#include <map>

#include "app/reader/FitMode.h"
#include "app/reader/ImageView.h"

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

// Runs the reader command of `action` on `reader` through the reader's operation of that name:
// the comic tab for the main window's keys and tool bar (ComicViewWidget::RunCommand), and its
// page view for its own keys while it is detached full screen (ComicView::keyPressEvent), so both
// act alike. False, doing nothing, when `action` is no reader command. Full screen is not in the
// table: entering it is the tab's, leaving it the view's.
template <class Reader> bool RunReaderCommand(Reader& reader, KeyAction action) {
  using Quorvanta::FitMode;
  using Quorvanta::ImageView;
  static const std::map<KeyAction, void (*)(Reader&)> commands = {
      {KeyAction::PageForward, [](Reader& r) { r.NextPage(); }},
      {KeyAction::PageBack, [](Reader& r) { r.PreviousPage(); }},
      {KeyAction::FirstPage, [](Reader& r) { r.FirstPage(); }},
      {KeyAction::LastPage, [](Reader& r) { r.LastPage(); }},
      {KeyAction::FitWidth, [](Reader& r) { r.SetFitMode(FitMode::FitWidth); }},
      {KeyAction::FitHeight, [](Reader& r) { r.SetFitMode(FitMode::FitHeight); }},
      {KeyAction::FitAll, [](Reader& r) { r.SetFitMode(FitMode::FitAll); }},
      {KeyAction::OnePage, [](Reader& r) { r.SetViewType(ImageView::OnePage); }},
      {KeyAction::TwoPage, [](Reader& r) { r.SetViewType(ImageView::TwoPage); }},
      {KeyAction::ZoomIn, [](Reader& r) { r.ZoomIn(); }},
      {KeyAction::ZoomOut, [](Reader& r) { r.ZoomOut(); }},
  };
  const auto command = commands.find(action);
  if (command == commands.end())
    return false;
  command->second(reader);
  return true;
}

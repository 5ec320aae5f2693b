#pragma once

// Gives `widget` the keyboard focus, as QWidget::setFocus does, after activating (and raising) its
// window when that window is shown and is not the active one: a widget in a floating panel, or in
// the main window while a floating panel is active, then gets the keys that follow, as a docked
// one does. The window manager may grant the activation a little later; the widget stays its
// window's focus widget and has the keys from then on. A widget of a hidden window only becomes
// that window's focus widget. GUI thread only.

#include <Qt>

class QWidget;

void GiveKeyboardFocus(QWidget& widget, Qt::FocusReason reason);

/*
 * Answers modal dialogs and pop-up menus from a 5 ms timer. Poll looks first for an open pop-up
 * menu, then at the active modal widget, and passes what it finds to the Answer overload for its
 * type. Each Answer records what it saw and then closes it: message boxes with the scripted
 * button, other dialogs through the handler or reject, and menus by triggering the chosen action
 * or closing.
 */
#include "tests/support/gui/ModalDialogWatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace QuorvantaTest {

ModalDialogWatcher::ModalDialogWatcher(std::vector<QMessageBox::StandardButton> answers)
    : answers(std::move(answers)) {
  timer.setInterval(5);
  connect(&timer, &QTimer::timeout, this, &ModalDialogWatcher::Poll);
  timer.start();
}

ModalDialogWatcher::~ModalDialogWatcher() = default;

void ModalDialogWatcher::SetAnswers(std::vector<QMessageBox::StandardButton> newAnswers) {
  answers = std::move(newAnswers);
}

void ModalDialogWatcher::SetDialogHandler(std::function<void(QDialog*)> handler) {
  dialogHandler = std::move(handler);
}

void ModalDialogWatcher::SetMenuChoice(const QString& actionText) {
  menuChoice = actionText;
}

QStringList ModalDialogWatcher::Titles() const {
  QStringList titles;
  for (const Dialog& dialog : dialogs)
    titles << dialog.title;
  return titles;
}

void ModalDialogWatcher::Clear() {
  dialogs.clear();
  menus.clear();
}

void ModalDialogWatcher::Poll() {
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    Answer(menu);
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal))
    Answer(box);
  else if (auto* dialog = qobject_cast<QDialog*>(modal))
    Answer(dialog);
}

ModalDialogWatcher::Dialog& ModalDialogWatcher::Record(QDialog* dialog) {
  Dialog& seen = dialogs.emplace_back();
  seen.className = QString::fromLatin1(dialog->metaObject()->className());
  seen.title = dialog->windowTitle();
  seen.frame = dialog->frameGeometry();
  return seen;
}

void ModalDialogWatcher::Answer(QMessageBox* box) {
  Dialog& seen = Record(box);
  seen.text = box->text();
  seen.informativeText = box->informativeText();
  seen.icon = box->icon();
  seen.buttons = box->standardButtons();
  // Answers are taken from the front but the last one is kept, so {Yes, No} answers Yes once and
  // No from then on. An empty list answers Ok.
  QMessageBox::StandardButton answer = answers.empty() ? QMessageBox::Ok : answers.front();
  if (answers.size() > 1)
    answers.erase(answers.begin());
  QAbstractButton* button = box->button(answer);
  // When the box lacks the wanted button, its escape button is pressed instead. With neither, the
  // box ends with Cancel and NoButton is recorded.
  if (button == nullptr) {
    button = box->escapeButton();
    answer = button ? box->standardButton(button) : QMessageBox::NoButton;
  }
  seen.pressed = answer;
  if (button != nullptr)
    button->click();
  else
    box->done(QMessageBox::Cancel);
}

void ModalDialogWatcher::Answer(QDialog* dialog) {
  Record(dialog);
  // A dialog that the handler leaves open is recorded again on the next poll.
  if (dialogHandler)
    dialogHandler(dialog);
  else
    dialog->reject();
}

void ModalDialogWatcher::Answer(QMenu* menu) {
  Menu seen;
  QAction* choice = nullptr;
  for (QAction* action : menu->actions()) {
    seen.actions << (action->isSeparator() ? QString() : action->text());
    // The last enabled action with matching text wins; separators are listed as empty texts.
    if (!menuChoice.isEmpty() && action->text() == menuChoice && action->isEnabled())
      choice = action;
  }
  if (choice != nullptr) {
    seen.chosen = choice->text();
    menu->setActiveAction(choice);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
  } else {
    menu->close();
  }
  menus.push_back(seen);
}

} // namespace QuorvantaTest

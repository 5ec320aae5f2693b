#pragma once

// Answers the modal dialogs and pop-up menus that the code under test opens, and records what
// they showed. While a watcher lives, a timer on the GUI thread looks every few milliseconds for
// the active modal widget (which runs its own event loop, so the timer fires inside it) and for an
// open pop-up menu.
//
//   ModalDialogWatcher watcher({QMessageBox::Yes});  // answers Yes, then the last answer again
//   code.DoSomethingThatAsks();
//   ASSERT_EQ(watcher.Dialogs().size(), 1);
//   EXPECT_EQ(watcher.Dialogs()[0].title, "Changes pending");
//
// A message box is answered by clicking the standard button of the next answer (or, when the box
// has no such button, its escape button). Any other dialog goes to the handler given with
// SetDialogHandler; without one it is rejected. A pop-up menu triggers the action whose text
// equals the menu choice, or is closed when the choice is empty or not found.

#include <functional>
#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace QuorvantaTest {

class ModalDialogWatcher : public QObject {
  Q_OBJECT

public:
  struct Dialog {
    QString className; // the dialog's class, e.g. "QMessageBox"
    QString title;     // window title
    QString text;      // a message box's text; empty for other dialogs
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons; // the standard buttons offered
    QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    QRect frame; // where the dialog's frame stood on the screen when it was answered
  };
  struct Menu {
    QStringList actions; // texts of the menu's actions, separators as empty texts
    QString chosen;      // the action triggered, empty when the menu was closed
  };

  explicit ModalDialogWatcher(std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok});
  ~ModalDialogWatcher() override;

  // Replaces the answers still to give; the last one repeats.
  void SetAnswers(std::vector<QMessageBox::StandardButton> answers);
  // Called with every modal dialog that is not a message box; it must close the dialog (accept,
  // reject or done). It is called again on the next poll while the dialog stays open.
  void SetDialogHandler(std::function<void(QDialog*)> handler);
  // The text of the action to trigger in pop-up menus ("" closes them).
  void SetMenuChoice(const QString& actionText);

  const std::vector<Dialog>& Dialogs() const { return dialogs; }
  const std::vector<Menu>& Menus() const { return menus; }
  // The titles of the dialogs seen, in order.
  QStringList Titles() const;
  void Clear();

private:
  void Poll();
  Dialog& Record(QDialog* dialog);
  void Answer(QMessageBox* box);
  void Answer(QDialog* dialog);
  void Answer(class QMenu* menu);

  QTimer timer;
  std::vector<QMessageBox::StandardButton> answers;
  std::function<void(QDialog*)> dialogHandler;
  QString menuChoice;
  std::vector<Dialog> dialogs;
  std::vector<Menu> menus;
};

} // namespace QuorvantaTest

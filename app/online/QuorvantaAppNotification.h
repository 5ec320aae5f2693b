#pragma once

// The start-up notice that recommends the maker's store app on Windows 8.1 and later. ShowIfDue
// decides from the operating system's version code and two keys of the per-user settings store
// ("Windows8Navigated", "Windows8LastShown") whether it is due, and shows it modally. Its three
// buttons write both keys: "Check it out" (opens the store page) and "Don't remind me" end the
// reminders, "Remind me" asks again after five days. Closing the dialog writes nothing.

#include <memory>

#include <QDateTime>
#include <QDialog>

#include "app/common/Platform.h"

class QSettings;

namespace Ui {
class QuorvantaAppNotification;
}

class QuorvantaAppNotification : public QDialog {
  Q_OBJECT

public:
  // The version code of Windows 8.1, the first system the notice is meant for.
  static constexpr int FirstVersionCode = 0xB0;

  // Shows the notice modally when it is due for this system and returns whether it was shown.
  static bool ShowIfDue(QWidget* parent, int osVersionCode = OsVersionCode());
  // Whether the notice is due at `nowUtc`: never below FirstVersionCode (then the settings are
  // not read); otherwise when it was not navigated away from and last answered more than five
  // days before. Absent keys read as not navigated and answered a year ago.
  static bool IsDue(int osVersionCode, QSettings& settings, const QDateTime& nowUtc);

  explicit QuorvantaAppNotification(QWidget* parent);
  ~QuorvantaAppNotification() override;

private Q_SLOTS:
  void on_btnGo_clicked();
  void on_btnDontRemind_clicked();
  void on_btnRemindMe_clicked();

private:
  void Answer(bool navigated);

  std::unique_ptr<Ui::QuorvantaAppNotification> ui;
};

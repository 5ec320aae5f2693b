/*
 * Decides whether the store notice is due, from per-user settings and the OS version code, and
 * shows it modally. Every button records an answer and the time, in a fresh settings store, before
 * closing the dialog.
 */
#include "app/online/QuorvantaAppNotification.h"

#include <QDesktopServices>

#include "app/common/StoreNoticeKeys.h"
#include "app/common/UserSettings.h"
#include "app/online/OnlineEndpoints.h"

#include "ui_QuorvantaAppNotification.h"

bool QuorvantaAppNotification::IsDue(int osVersionCode, QSettings& settings,
                                     const QDateTime& nowUtc) {
  // Below FirstVersionCode the notice is never due, whatever the settings hold.
  if (osVersionCode < FirstVersionCode)
    return false;
  // Due only while the store page was never opened and the last showing is over five days old.
  // Shown on day 10 at noon and checked on day 15 at 13:00, the cutoff is day 10 at 13:00, so it
  // is due.
  return !PerUserKeys::StoreNoticeNavigated.Read(settings) &&
         PerUserKeys::StoreNoticeLastShown.Read(settings) < nowUtc.addDays(-5);
}

bool QuorvantaAppNotification::ShowIfDue(QWidget* parent, int osVersionCode) {
  UserSettings settings;
  if (!IsDue(osVersionCode, settings, QDateTime::currentDateTimeUtc()))
    return false;
  QuorvantaAppNotification notice(parent);
  notice.setWindowFlags(Qt::Dialog);
  notice.exec();
  return true;
}

QuorvantaAppNotification::QuorvantaAppNotification(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::QuorvantaAppNotification>()) {
  ui->setupUi(this);
}

QuorvantaAppNotification::~QuorvantaAppNotification() = default;

void QuorvantaAppNotification::on_btnGo_clicked() {
  QDesktopServices::openUrl(OnlineEndpoints::StorePage());
  // Opening the store counts as the "don't remind" answer too.
  on_btnDontRemind_clicked();
}

void QuorvantaAppNotification::on_btnDontRemind_clicked() {
  Answer(true);
}

void QuorvantaAppNotification::on_btnRemindMe_clicked() {
  Answer(false);
}

// Both answers record the time, so "remind me" postpones the notice by five days.
void QuorvantaAppNotification::Answer(bool navigated) {
  UserSettings settings;
  PerUserKeys::StoreNoticeNavigated.Write(settings, navigated);
  PerUserKeys::StoreNoticeLastShown.Write(settings, QDateTime::currentDateTimeUtc());
  accept();
}

#include "app/online/QuorvantaAppNotification.h"

#include <QDesktopServices>

#include "app/common/UserSettings.h"
#include "app/online/OnlineEndpoints.h"

#include "ui_QuorvantaAppNotification.h"

namespace {

const QString NavigatedKey = QStringLiteral("Windows8Navigated");
const QString LastShownKey = QStringLiteral("Windows8LastShown");

} // namespace

bool QuorvantaAppNotification::IsDue(int osVersionCode, QSettings& settings,
                                     const QDateTime& nowUtc) {
  if (osVersionCode < FirstVersionCode)
    return false;
  const bool navigated = settings.value(NavigatedKey, false).toBool();
  const QDateTime lastShown = settings.value(LastShownKey, nowUtc.addYears(-1)).toDateTime();
  return !navigated && lastShown < nowUtc.addDays(-5);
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
  on_btnDontRemind_clicked();
}

void QuorvantaAppNotification::on_btnDontRemind_clicked() {
  Answer(true);
}

void QuorvantaAppNotification::on_btnRemindMe_clicked() {
  Answer(false);
}

void QuorvantaAppNotification::Answer(bool navigated) {
  UserSettings settings;
  settings.setValue(NavigatedKey, navigated);
  settings.setValue(LastShownKey, QDateTime::currentDateTimeUtc());
  accept();
}

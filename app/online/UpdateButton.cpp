/*
 * Runs the status-bar version check. The constructor starts a repeating check timer and also
 * checks at once. Each check shows a checking state and sends a GET through the HTTP client. The
 * reply reaches WebRequestFinished, which parses two lines and hands the outcome to
 * ApplyCheckResult. That method sets the icon, the tool tip, the replyValid and updateAvailable
 * flags and the blink timer, and Click reads those flags to choose its message. requestCount grows
 * with every check, whether or not the request could be sent, and goes into the next request.
 */
#include "app/online/UpdateButton.h"

#include <exception>

#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>
#include <QStatusBar>

#include "app/common/GuiUtilities.h"
#include "app/common/Platform.h"
#include "app/online/HttpGetClient.h"
#include "app/online/OnlineEndpoints.h"

namespace {

// Passed to QTimer::start, which repeats the timeout until the timer is stopped.
constexpr int CheckInterval = 43200000; // 12 hours
const char* const UpgradeIcon = ":/ComicDesktop/Resources/Upgrade.png";

// One line of `text` starting at `from`, without its LF or CR LF; `from` moves past it.
QString TakeLine(const QString& text, qsizetype& from) {
  // Past the end, which includes empty text, gives an empty line, and WebRequestFinished rejects
  // an empty line.
  if (from >= text.size())
    return {};
  qsizetype end = text.indexOf(QLatin1Char('\n'), from);
  // A last line without a terminator runs to the end. For example, "30\r\nv2.6" gives "30" with
  // from 4, then "v2.6" with from 9, and a third call returns empty.
  if (end < 0)
    end = text.size();
  QString line = text.mid(from, end - from);
  if (line.endsWith(QLatin1Char('\r')))
    line.chop(1);
  from = end + 1;
  return line;
}

} // namespace

UpdateButton::UpdateButton(QStatusBar* parent, int blinkMs)
    : QToolButton(parent), http(new HttpGetClient(this)), blinkMs(blinkMs) {
  setText(QString());
  connect(&checkTimer, &QTimer::timeout, this, &UpdateButton::CheckTimerTimeout);
  connect(http, &HttpGetClient::RequestFinished, this, &UpdateButton::WebRequestFinished);
  connect(this, &QToolButton::clicked, this, &UpdateButton::Click);
  connect(&upgradeTimer, &QTimer::timeout, this, &UpdateButton::UpgradeTimerTimeout);
  checkTimer.start(CheckInterval);
  // Checks now, so the state is known without waiting a whole interval.
  CheckTimerTimeout();
}

UpdateButton::~UpdateButton() = default;

void UpdateButton::ShowState(const char* iconFile, const QString& toolTip) {
  setIcon(QIcon(QString::fromLatin1(iconFile)));
  setToolTip(toolTip);
}

void UpdateButton::CheckTimerTimeout() {
  ShowState(":/ComicDesktop/Resources/Checking.png",
            tr("Checking for latest version... [Click to visit Quorvanta]"));
  try {
    // Only the part before the first '-' is sent, for example "2.51-beta" becomes "2.51".
    const QString version = GetVersionString().section(QLatin1Char('-'), 0, 0);
    http->Get(OnlineEndpoints::VersionCheck(OsVersionCode(), version, requestCount));
  } catch (const std::exception&) {
    // A request that cannot be built or sent shows the failed state at once; the count below still
    // grows.
    ApplyCheckResult(false, -1, std::string());
  }
  ++requestCount;
}

void UpdateButton::WebRequestFinished(int, bool error) {
  if (error) {
    ApplyCheckResult(false, -1, std::string());
    return;
  }
  const QString text = HttpGetClient::DecodeText(http->ReadAll());
  qsizetype position = 0;
  const QString buildLine = TakeLine(text, position);
  const QString versionLine = TakeLine(text, position);
  bool isNumber = false;
  const int latestBuild = buildLine.toInt(&isNumber, 10);
  if (buildLine.isEmpty() || versionLine.isEmpty() || !isNumber) {
    ApplyCheckResult(false, -1, std::string());
    return;
  }
  ApplyCheckResult(true, latestBuild, versionLine.toStdString());
}

void UpdateButton::ApplyCheckResult(bool ok, int latestBuild, const std::string& versionText) {
  if (!ok) {
    ShowState(":/ComicDesktop/Resources/Fail.png",
              tr("Failed to check for latest version. Check your internet connection."));
    upgradeTimer.stop();
    replyValid = false;
    return;
  }
  replyValid = true;
  // Strictly above, so an equal build counts as current.
  if (latestBuild > Build) {
    // Blinking starts from a blank icon: UpgradeTimerTimeout at once shows the upgrade image, then
    // alternates every blinkMs.
    upgradeTimer.start(blinkMs);
    setIcon(QIcon());
    UpgradeTimerTimeout();
    updateAvailable = true;
    latestVersion = QString::fromStdString(versionText);
    setToolTip(tr("Update available. Click for information."));
  } else {
    ShowState(":/ComicDesktop/Resources/Check.png", tr("You have the latest version!"));
    upgradeTimer.stop();
    updateAvailable = false;
  }
}

void UpdateButton::UpgradeTimerTimeout() {
  // Toggles: a null icon becomes the upgrade image and any other icon becomes null.
  setIcon(icon().isNull() ? QIcon(QString::fromLatin1(UpgradeIcon)) : QIcon());
}

void UpdateButton::Click() {
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  // replyValid is tested first, because a failed check leaves updateAvailable as it was.
  if (!replyValid) {
    title = tr("No information");
    text = tr("The software version could not be checked. Confirm your internet connection. "
              "Would you like to try to visit the website?");
  } else if (updateAvailable) {
    title = tr("Update available");
    text = tr("There is a software update (%1) available. Would you like to visit the website?")
               .arg(latestVersion);
  } else {
    title = tr("Version current");
    text = tr("You have the latest software version.");
    buttons = QMessageBox::Ok;
  }
  // The version text comes from the server: shown as plain text.
  QMessageBox box(QMessageBox::Information, title, text, buttons);
  box.setTextFormat(Qt::PlainText);
  // Only Yes opens the page; the current-version case offers only Ok.
  if (box.exec() == QMessageBox::Yes)
    QDesktopServices::openUrl(OnlineEndpoints::ProductPage());
}

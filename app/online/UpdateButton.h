#pragma once

// The status bar's version-check button. It asks the maker's server for the latest released
// build when it is made and then every 12 hours, shows by its icon and tool tip whether this
// program is current, an update is available (the icon blinks) or the check failed, and on a
// click explains the state in a message box that offers to open the product page.
//
// Request: GET /appaccess/version.php?OSI=1&OS=<os code>&Ver=v2.51&Elapsed=<requests so far>.
// Reply: line 1 the latest build number, line 2 its version text; an update is available when
// the number is above this program's build, 25.

#include <string>

#include <QString>
#include <QTimer>
#include <QToolButton>

class HttpGetClient;
class QStatusBar;

class UpdateButton : public QToolButton {
  Q_OBJECT

public:
  // This program's build number for the check (it goes with the version "v2.51").
  static constexpr int Build = 25;

  // `blinkMs`: the icon's blink period while an update is available (the tests shorten it).
  explicit UpdateButton(QStatusBar* parent, int blinkMs = 1000);
  ~UpdateButton() override;

protected Q_SLOTS:
  void WebRequestFinished(int id, bool error);
  void CheckTimerTimeout();
  void UpgradeTimerTimeout();
  void Click();

private:
  void ApplyCheckResult(bool ok, int latestBuild, const std::string& versionText);
  void ShowState(const char* iconFile, const QString& toolTip);

  HttpGetClient* http;
  QTimer checkTimer;
  int requestCount = 0;
  QTimer upgradeTimer;
  const int blinkMs;
  bool replyValid = false;
  bool updateAvailable = false;
  QString latestVersion;
};

#pragma once

// The splash screen shown while the program starts. It hides itself as soon as any dialog window
// is shown (a settings or opening failure, the store notice), so that no start-up message box is
// ever covered by it.

#include <QSplashScreen>

class StartupSplash : public QSplashScreen {
  Q_OBJECT

public:
  explicit StartupSplash(const QPixmap& pixmap);
  ~StartupSplash() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

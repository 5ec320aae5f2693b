#pragma once

// Catches QDesktopServices::openUrl for the schemes http, https, mailto, file and ftp while it
// lives, so that no browser or mail program starts, and records the URLs in order.

#include <QList>
#include <QObject>
#include <QUrl>

namespace QuorvantaTest {

class UrlRecorder : public QObject {
  Q_OBJECT

public:
  UrlRecorder();
  ~UrlRecorder() override;

  const QList<QUrl>& Urls() const { return urls; }
  void Clear() { urls.clear(); }

public Q_SLOTS:
  // The handler that QDesktopServices calls.
  void Open(const QUrl& url);

private:
  QList<QUrl> urls;
};

} // namespace QuorvantaTest

#pragma once

// The home page's content: a read-only rich-text page with the product name and version, the
// welcome line, the quick-start notes and the key and mouse commands, and a news column filled
// from the maker's server (GET /appaccess/appnews.php) when the browser is made and every 12
// hours, or with a failure text.
//
// The news is outside text: a fragment beyond NewsFragmentLimits counts as a failed reply, so
// that its layout cannot hold up the window; the page loads only the program's compiled-in
// resources (anything else loads as nothing), and a click on a link opens it in the default
// program only for http, https and mailto; the page itself never navigates.

#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVariant>

class HttpGetClient;

class AppQuickstartBrowser : public QTextBrowser {
  Q_OBJECT

public:
  explicit AppQuickstartBrowser(QWidget* parent);
  ~AppQuickstartBrowser() override;

  // The program's own resources (":/..." or "qrc:/..."); an empty value for everything else.
  QVariant loadResource(int type, const QUrl& name) override;

protected Q_SLOTS:
  void WebRequestFinished(int id, bool error);
  void TimerTimeout();

private:
  void SetNews(bool ok, const QString& news);
  static void OpenLink(const QUrl& url);

  QString pageTemplate;
  HttpGetClient* http;
  QTimer timer;
};

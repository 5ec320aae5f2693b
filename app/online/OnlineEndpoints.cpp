/*
 * Builds every outside address from one base URL, read from the environment each time. Pages and
 * server endpoints are paths appended to that base.
 */
#include "app/online/OnlineEndpoints.h"

#include <QtGlobal>

QUrl OnlineEndpoints::ServerUrl() {
  const QString fromEnvironment = qEnvironmentVariable("QUORVANTA_SERVER_URL");
  return QUrl(fromEnvironment.isEmpty() ? QStringLiteral("http://www.quorvanta.invalid")
                                        : fromEnvironment);
}

QUrl OnlineEndpoints::ServerAddress(const QString& pathAndQuery) {
  QString base = ServerUrl().toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  // In strict mode a malformed address produces an invalid URL instead of being silently
  // corrected.
  return QUrl(base + pathAndQuery, QUrl::StrictMode);
}

QUrl OnlineEndpoints::VersionCheck(int osVersionCode, const QString& version, int elapsed) {
  return ServerAddress(QStringLiteral("/appaccess/version.php?OSI=%1&OS=%2&Ver=%3&Elapsed=%4")
                           .arg(QStringLiteral("1"), QString::number(osVersionCode), version,
                                QString::number(elapsed)));
}

QUrl OnlineEndpoints::News() {
  return ServerAddress(QStringLiteral("/appaccess/appnews.php"));
}

QUrl OnlineEndpoints::ProductPage() {
  return ServerAddress(QStringLiteral("/"));
}

QUrl OnlineEndpoints::DonationPage() {
  return ServerAddress(QStringLiteral("/donate"));
}

QUrl OnlineEndpoints::StorePage() {
  return ServerAddress(QStringLiteral("/app"));
}

QString OnlineEndpoints::ContactMailbox() {
  return QStringLiteral("support@quorvanta.invalid");
}

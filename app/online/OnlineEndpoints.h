#pragma once

// Every address outside the program in one place: the maker's server (version check and news),
// the product, donation and store pages, and the contact mailbox. The server's base URL is
// "http://www.quorvanta.invalid" (a reserved domain that never resolves) unless the environment
// variable QUORVANTA_SERVER_URL names another one; the pages lie on that server, so tests that
// point it at a loopback server see every address the program would open. Read on every call.

#include <QString>
#include <QUrl>

class OnlineEndpoints {
public:
  // The server's base URL.
  static QUrl ServerUrl();
  // `pathAndQuery` ("/appaccess/appnews.php", "/x?a=1") on the server, added to the base's path.
  static QUrl ServerAddress(const QString& pathAndQuery);

  static QUrl VersionCheck(int osVersionCode, const QString& version, int elapsed);
  static QUrl News();
  static QUrl ProductPage();
  static QUrl DonationPage();
  static QUrl StorePage();
  // The maker's contact address (without "mailto:").
  static QString ContactMailbox();
};

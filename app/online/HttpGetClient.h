#pragma once

// A small HTTP client for the online features: GET requests run one after another on a
// QNetworkAccessManager, each reported once by RequestFinished(id, error) in the order issued;
// during that signal ReadAll hands over the body of the request being reported.
//
// A request fails (error = true, empty body) when its URL is not http or https or names a host
// under the reserved ".invalid" domain (then nothing is sent or looked up), the connection
// fails, the whole transfer takes longer than the time-out (30 s unless changed), the body grows
// beyond MaximumBodySize, or the status is not 2xx. Redirects are not followed, so they fail too.
// Destroying the client drops the running and the queued requests without a report.
// GUI thread only.

#include <chrono>
#include <deque>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class HttpGetClient : public QObject {
  Q_OBJECT

public:
  static constexpr qint64 MaximumBodySize = 1024 * 1024;

  explicit HttpGetClient(QObject* parent = nullptr);
  ~HttpGetClient() override;

  // Queues a GET of `url` and returns its id (1, 2, ...).
  int Get(const QUrl& url);
  // The body of the request being reported by RequestFinished; empty after a failure.
  QByteArray ReadAll() const { return finishedBody; }

  // The time-out of the requests started from now on, in every client (30 s by default).
  static void SetDefaultTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds DefaultTimeout();

  // A reply body as text: in the encoding its byte-order mark names (the mark dropped), otherwise
  // in the system's local 8-bit encoding.
  static QString DecodeText(const QByteArray& body);

Q_SIGNALS:
  void RequestFinished(int id, bool error);

private:
  struct Request {
    int id;
    QUrl url;
  };

  void StartNext();
  void ReadBody();
  void ReplyFinished();
  void Report(int id, bool error, QByteArray body);

  QNetworkAccessManager manager;
  std::deque<Request> queue;
  QPointer<QNetworkReply> reply;
  int replyId = 0;
  QByteArray body;
  bool tooLarge = false;
  bool timedOut = false;
  QTimer deadline;
  QByteArray finishedBody;
  int nextId = 1;
};

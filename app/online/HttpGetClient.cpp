/*
 * Runs queued GET requests strictly one at a time. Get only queues and schedules StartNext through
 * the event loop, so a result is never reported from inside Get. StartNext sends the front
 * request, or reports it as failed without sending it when its URL is refused. ReadBody collects
 * the body up to one byte past the limit. ReplyFinished, reached also after an abort by the
 * deadline or by the size check, decides failure and hands off to Report. Report publishes the
 * body for ReadAll during the signal and queues the next request.
 */
#include "app/online/HttpGetClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {

// One value shared by every client. It is read when each request starts.
std::chrono::milliseconds defaultTimeout{30000};

// Whether `url` may be fetched: http or https, and not a host of the reserved ".invalid" domain,
// which never resolves (so the default server address causes no network traffic at all).
bool MayFetch(const QUrl& url) {
  // Lower-cased so that a host such as "X.INVALID" is refused as well.
  const QString host = url.host().toLower();
  return url.isValid() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         host != QLatin1String("invalid") && !host.endsWith(QLatin1String(".invalid"));
}

} // namespace

HttpGetClient::HttpGetClient(QObject* parent) : QObject(parent) {
  deadline.setSingleShot(true);
  // Aborting makes the reply finish with an error, so ReplyFinished still reports the request.
  // `timedOut` marks it as failed.
  connect(&deadline, &QTimer::timeout, this, [this] {
    timedOut = true;
    if (reply)
      reply->abort();
  });
}

HttpGetClient::~HttpGetClient() {
  // The reply is disconnected before the abort so that its finished signal does not reach
  // ReplyFinished while the client is being destroyed.
  queue.clear();
  if (reply) {
    reply->disconnect(this);
    reply->abort();
  }
}

void HttpGetClient::SetDefaultTimeout(std::chrono::milliseconds timeout) {
  defaultTimeout = timeout;
}

std::chrono::milliseconds HttpGetClient::DefaultTimeout() {
  return defaultTimeout;
}

QString HttpGetClient::DecodeText(const QByteArray& body) {
  if (const auto encoding = QStringConverter::encodingForData(body)) {
    QStringDecoder decoder(*encoding);
    return decoder.decode(body);
  }
  return QString::fromLocal8Bit(body);
}

int HttpGetClient::Get(const QUrl& url) {
  const int id = nextId++;
  queue.push_back({id, url});
  // StartNext is scheduled only when the client is idle and this is the only queued request.
  // Otherwise a pending StartNext, or the next Report, already moves the queue on.
  if (!reply && queue.size() == 1)
    QMetaObject::invokeMethod(this, &HttpGetClient::StartNext, Qt::QueuedConnection);
  return id;
}

void HttpGetClient::StartNext() {
  if (reply || queue.empty())
    return;
  const Request next = queue.front();
  queue.pop_front();
  // A refused URL is reported as failed at once, with no reply object and no deadline.
  if (!MayFetch(next.url)) {
    Report(next.id, true, {});
    return;
  }
  QNetworkRequest request(next.url);
  // Redirects are not followed, so a 3xx status reaches the 2xx check and fails.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  replyId = next.id;
  body.clear();
  tooLarge = false;
  timedOut = false;
  reply = manager.get(request);
  connect(reply, &QNetworkReply::readyRead, this, &HttpGetClient::ReadBody);
  connect(reply, &QNetworkReply::finished, this, &HttpGetClient::ReplyFinished);
  // The deadline covers the whole transfer, not just the wait for the first byte.
  deadline.start(defaultTimeout);
}

void HttpGetClient::ReadBody() {
  if (!reply || tooLarge)
    return;
  // Reads at most one byte past the limit, which is enough to detect overflow. With 1048570 bytes
  // held it reads up to 7 more.
  body += reply->read(MaximumBodySize + 1 - body.size());
  if (body.size() > MaximumBodySize) {
    tooLarge = true;
    reply->abort();
  }
}

void HttpGetClient::ReplyFinished() {
  QNetworkReply* finished = reply;
  if (!finished)
    return;
  // Cleared first so that a StartNext queued by Report finds the client idle.
  reply = nullptr;
  deadline.stop();
  finished->disconnect(this);
  finished->deleteLater();
  if (!tooLarge && finished->error() == QNetworkReply::NoError)
    body += finished->read(MaximumBodySize + 1 - body.size());
  // A reply without an HTTP status gives 0, which fails the 2xx check.
  const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool failed = tooLarge || timedOut || body.size() > MaximumBodySize ||
                      finished->error() != QNetworkReply::NoError || status < 200 || status > 299;
  Report(replyId, failed, failed ? QByteArray() : body);
}

void HttpGetClient::Report(int id, bool error, QByteArray replyBody) {
  // The next request is queued before the signal so that it runs after this report, never inside
  // it. The body is cleared afterwards, so ReadAll is empty outside the signal.
  body.clear();
  finishedBody = std::move(replyBody);
  if (!queue.empty())
    QMetaObject::invokeMethod(this, &HttpGetClient::StartNext, Qt::QueuedConnection);
  Q_EMIT RequestFinished(id, error);
  finishedBody.clear();
}

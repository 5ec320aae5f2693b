/*
 * Serves scripted HTTP replies to tests on the loopback host. Accept parents each incoming socket
 * to this object and sends its data to Read. Read buffers until the end of the headers, records
 * the request line, picks the next reply and writes it. ServeProgram swaps the program's server
 * address and HTTP time-out, and the destructor restores both. Close drops every socket still
 * parented here.
 */
#include "tests/support/gui/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>

#include "app/online/HttpGetClient.h"

namespace QuorvantaTest {

namespace {

QByteArray ReasonPhrase(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 301:
    return "Moved Permanently";
  case 404:
    return "Not Found";
  case 500:
    return "Internal Server Error";
  default:
    return "Status";
  }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  connect(&server, &QTcpServer::newConnection, this, &LoopbackHttpServer::Accept);
  // Port 0 lets the system choose a free port, which is read back on the next line.
  EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();
  port = server.serverPort();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  Close();
  if (servesProgram) {
    qunsetenv("QUORVANTA_SERVER_URL");
    HttpGetClient::SetDefaultTimeout(programTimeout);
  }
}

void LoopbackHttpServer::ServeProgram(std::optional<std::chrono::milliseconds> timeout) {
  qputenv("QUORVANTA_SERVER_URL", Url().toUtf8());
  // The time-out is saved only on the first call, so repeated calls still restore the one from
  // before any of them.
  if (!servesProgram)
    programTimeout = HttpGetClient::DefaultTimeout();
  HttpGetClient::SetDefaultTimeout(timeout.value_or(programTimeout));
  servesProgram = true;
}

QString LoopbackHttpServer::Url() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void LoopbackHttpServer::SetReplies(std::vector<Reply> newReplies) {
  replies = std::move(newReplies);
  nextReply = 0;
}

void LoopbackHttpServer::Close() {
  server.close();
  for (QTcpSocket* socket : findChildren<QTcpSocket*>())
    socket->abort();
}

void LoopbackHttpServer::Accept() {
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LoopbackHttpServer::Read(QTcpSocket* socket) {
  // Partial headers are kept in a property on the socket between readyRead signals; nothing after
  // the blank line is ever parsed.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  const qsizetype headerEnd = request.indexOf("\r\n\r\n");
  if (headerEnd < 0) {
    socket->setProperty("request", request);
    return;
  }
  socket->setProperty("request", QByteArray());
  requestLines.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
  // The index stops at the last reply, so with two replies the third request gets the second
  // again. With no replies at all, a default 200 with an empty body is sent.
  const Reply& reply = replies.empty() ? Reply() : replies[std::min(nextReply, replies.size() - 1)];
  ++nextReply;
  if (reply.silent)
    return;
  if (reply.raw) {
    socket->write(reply.body);
  } else {
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                  ReasonPhrase(reply.status) +
                  "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
  }
  socket->disconnectFromHost();
}

} // namespace QuorvantaTest

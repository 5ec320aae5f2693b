#pragma once

// An HTTP server on 127.0.0.1 at a port the system picks, for the tests of the online features.
// It records the request line of every request ("GET /path?query HTTP/1.1") and answers each
// with the next scripted reply (the last one repeats): a status and a body, raw bytes, or
// nothing at all (the connection stays open and silent until the client gives up).
//
//   LoopbackHttpServer server;
//   server.SetReplies({LoopbackHttpServer::Reply::Ok("26\nv2.60\n")});
//   server.ServeProgram();  // the program's online features now ask this server

#include <chrono>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace QuorvantaTest {

class LoopbackHttpServer : public QObject {
  Q_OBJECT

public:
  struct Reply {
    int status = 200;
    QByteArray body;
    bool raw = false;    // body is sent as it is, without status line and headers
    bool silent = false; // nothing is sent and the connection stays open

    static Reply Ok(const QByteArray& body) { return {200, body}; }
    static Reply Status(int status, const QByteArray& body = {}) { return {status, body}; }
    static Reply Raw(const QByteArray& bytes) { return {0, bytes, true}; }
    static Reply Silent() { return {0, {}, false, true}; }
  };

  // Listens at once; the test fails when it cannot.
  LoopbackHttpServer();
  ~LoopbackHttpServer() override;

  // "http://127.0.0.1:<port>".
  QString Url() const;
  quint16 Port() const { return port; }
  void SetReplies(std::vector<Reply> replies);
  // The request lines received so far, in order.
  const QStringList& RequestLines() const { return requestLines; }
  // A time-out for the program that a silent reply waits out quickly; it is never given for an
  // answer that must arrive, which may take longer on a busy machine.
  static constexpr std::chrono::milliseconds SilentTimeout{300};

  // Until this server is destroyed: points the program's server address (QUORVANTA_SERVER_URL)
  // at it and, when given, sets the program's HTTP time-out to `timeout` (SilentTimeout for a
  // test of a silent reply).
  void ServeProgram(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Stops listening and drops the open connections; later connections are refused.
  void Close();

private:
  void Accept();
  void Read(QTcpSocket* socket);

  QTcpServer server;
  quint16 port = 0;
  std::vector<Reply> replies{Reply::Ok({})};
  size_t nextReply = 0;
  QStringList requestLines;
  bool servesProgram = false;
  std::chrono::milliseconds programTimeout{0};
};

} // namespace QuorvantaTest

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSsl>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

using NetTestHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as the test server saw it on the wire.
struct NetTestRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent
    NetTestHeaders headers;
    QByteArray body;
    bool secure = false;
    QSsl::SslProtocol protocol = QSsl::UnknownProtocol;

    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    QByteArray query() const { return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1); }
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
};

// What the server answers.
struct NetTestResponse
{
    int status = 200;
    NetTestHeaders headers;
    QByteArray body;
    int delayMs = 0;      // wait before answering
    bool noLength = false; // no Content-Length: the client learns the size only at the end
    int chunks = 1;       // body sent in this many chunks,
    int chunkGapMs = 20;  // this far apart (progress reports come at most every 100 ms)
    bool held = false;    // sent only when the test calls releaseHeld()
    bool endless = false; // no length, the body sent again and again until the client leaves

    // An answer whose body never ends.
    static NetTestResponse endlessBody()
    {
        NetTestResponse response;
        response.endless = true;
        return response;
    }
    // An answer that announces 2 x bytes and sends bytes, then nothing for ten minutes.
    static NetTestResponse stalledAfter(int bytes)
    {
        NetTestResponse response;
        response.body = QByteArray(2 * bytes, 's');
        response.chunks = 2;
        response.chunkGapMs = 10 * 60 * 1000;
        return response;
    }
};

// A small HTTP/1.1 server on 127.0.0.1 for the network tests, plain or TLS
// with a throw-away certificate. Every answer closes the connection.
class NetTestServer : public QTcpServer
{
    Q_OBJECT

public:
    using Handler = std::function<NetTestResponse(const NetTestRequest&)>;

    explicit NetTestServer(QObject* parent = nullptr);

    bool start();
    bool startTls(const QSslCertificate& certificate, const QSslKey& key);
    QString baseUrl() const;

    // Answers the path (without query) with the response; other paths get 404.
    void route(const QByteArray& path, const NetTestResponse& response);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QList<NetTestRequest> requests;

    // Connections accepted and not yet closed by either end: 0 once every answer
    // is out (or its client gave up on it).
    int openConnections() const { return m_open; }
    // Sends the held answers whose clients are still connected.
    void releaseHeld();
    // Asks this (plain http) server for path with a client of its own and waits
    // for the answer, at most TestWait::Ms. The server answers on the event
    // queue of this thread, so every answer it sent before is handled first by
    // its own client's events queued there. The request is not kept in requests.
    bool roundTrip(const QByteArray& path = "/round-trip");

    // Makes a self-signed certificate for 127.0.0.1 with the openssl tool.
    static bool makeCertificate(const QString& folder, QSslCertificate* certificate, QSslKey* key);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket, const NetTestRequest& request);
    NetTestResponse answer(const NetTestRequest& request) const;

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QByteArray, NetTestResponse> m_routes;
    Handler m_handler;
    int m_open = 0;
    QList<QPair<QPointer<QTcpSocket>, std::function<void()>>> m_held;
};

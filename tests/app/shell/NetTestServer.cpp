#include "NetTestServer.h"

#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTimer>

QByteArray NetTestRequest::header(const QByteArray& name) const
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

int NetTestRequest::headerCount(const QByteArray& name) const
{
    int count = 0;
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

NetTestServer::NetTestServer(QObject* parent)
    : QTcpServer(parent)
{
}

bool NetTestServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

bool NetTestServer::startTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_tls = true;
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost, 0);
}

QString NetTestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(serverPort());
}

void NetTestServer::route(const QByteArray& path, const NetTestResponse& response)
{
    m_routes.insert(path, response);
}

bool NetTestServer::makeCertificate(const QString& folder, QSslCertificate* certificate, QSslKey* key)
{
    const QString keyPath = QDir(folder).filePath(QStringLiteral("key.pem"));
    const QString certPath = QDir(folder).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(TestWait::Ms) || openssl.exitCode() != 0)
        return false;
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(&certFile, QSsl::Pem);
    *key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}

void NetTestServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setSocketDescriptor(descriptor);
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    ++m_open;
    connect(socket, &QTcpSocket::disconnected, this, [this]() { --m_open; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = QSharedPointer<QByteArray>::create();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        NetTestRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const int length = request.header("Content-Length").toInt();
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
            request.secure = true;
            request.protocol = ssl->sessionProtocol();
        }
        requests.append(request);
        serve(socket, request);
    });
}

NetTestResponse NetTestServer::answer(const NetTestRequest& request) const
{
    if (m_handler)
        return m_handler(request);
    if (m_routes.contains(request.path()))
        return m_routes.value(request.path());
    NetTestResponse missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

void NetTestServer::serve(QTcpSocket* socket, const NetTestRequest& request)
{
    const NetTestResponse response = answer(request);
    if (response.endless) {
        // Topped up every millisecond while the socket holds less than two
        // copies: the server never buffers more, over TLS too.
        socket->write("HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\nConnection: close\r\n\r\n");
        const QByteArray body = response.body.isEmpty() ? QByteArray(64 * 1024, 'E') : response.body;
        auto* pump = new QTimer(socket);
        connect(pump, &QTimer::timeout, socket, [socket, body]() {
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * body.size())
                socket->write(body);
        });
        pump->start(1);
        return;
    }
    auto send = [socket, response]() {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
        for (const auto& pair : response.headers)
            head += pair.first + ": " + pair.second + "\r\n";
        if (!response.noLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        const int chunks = qMax(1, response.chunks);
        const int size = (response.body.size() + chunks - 1) / chunks;
        for (int i = 0; i < chunks; ++i) {
            const QByteArray chunk = response.body.mid(i * size, size);
            QTimer::singleShot(response.chunkGapMs * i, socket, [socket, chunk, last = i == chunks - 1]() {
                socket->write(chunk);
                if (last)
                    socket->disconnectFromHost();
            });
        }
    };
    if (response.held)
        m_held.append({QPointer<QTcpSocket>(socket), send});
    else if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, send);
    else
        send();
}

void NetTestServer::releaseHeld()
{
    const auto held = m_held;
    m_held.clear();
    for (const auto& answer : held) {
        if (answer.first && answer.first->state() == QAbstractSocket::ConnectedState)
            answer.second();
    }
}

bool NetTestServer::roundTrip(const QByteArray& path)
{
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = client.get(QNetworkRequest(QUrl(baseUrl() + QString::fromLatin1(path))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const bool answered = finished.count() == 1 || finished.wait(TestWait::Ms);
    delete reply;
    for (int i = requests.size() - 1; i >= 0; --i) {
        if (requests.at(i).path() == path) {
            requests.removeAt(i);
            break;
        }
    }
    return answered;
}

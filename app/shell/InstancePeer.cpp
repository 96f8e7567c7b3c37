#include "InstancePeer.h"

#include "Clock.h"
#include "ClockTimer.h"
#include "InstanceLock.h"
#include "LinuxInstanceLock.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace {
// What one connection has delivered so far; owned by its socket.
struct Reception : QObject
{
    explicit Reception(QLocalSocket* socket)
        : QObject(socket)
        , deadline(this)
    {
        deadline.setSingleShot(true);
    }
    QByteArray buffer;
    qint64 expected = -1;
    bool done = false;
    ClockTimer deadline;
};

const char* const receptionProperty = "kbayReception";

Reception* receptionOf(QLocalSocket* socket)
{
    return static_cast<Reception*>(socket->property(receptionProperty).value<QObject*>());
}

QString decodeMessage(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}
} // namespace

InstancePeer::InstancePeer(QObject* parent, const QString& applicationId, const QString& folder,
                           std::unique_ptr<InstanceLock> lock)
    : QObject(parent)
    , m_applicationId(applicationId)
    , m_serverName(composeServerName(applicationId))
    , m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder)
    , m_server(new QLocalServer(this))
    , m_lock(lock ? std::move(lock) : std::make_unique<LinuxInstanceLock>())
{
    // Only this user may connect, whatever the folder's own rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
}

InstancePeer::~InstancePeer() = default;

quint16 InstancePeer::crc16(const QByteArray& data)
{
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return quint16(~crc);
}

QString InstancePeer::composeServerName(const QString& applicationId)
{
    QString prefix;
    for (const QChar c : applicationId) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            prefix += c;
    }
    prefix.truncate(6);
    // The runtime folder already belongs to one user's session, so the name needs
    // no session number of its own.
    return QStringLiteral("kbay-instance-") + prefix + QLatin1Char('-')
        + QString::number(crc16(applicationId.toUtf8()), 16);
}

QString InstancePeer::serverName() const
{
    return m_serverName;
}

QString InstancePeer::socketPath() const
{
    return QDir(m_folder).filePath(m_serverName);
}

QString InstancePeer::lockFilePath() const
{
    return QDir(m_folder).filePath(m_serverName + QStringLiteral("-lockfile"));
}

bool InstancePeer::isListening() const
{
    return m_server->isListening();
}

bool InstancePeer::isSecondInstance()
{
    if (m_lock->isLocked())
        return false;
    QString error;
    switch (m_lock->tryLock(lockFilePath(), &error)) {
    case InstanceLock::Result::HeldElsewhere:
        return true;
    case InstanceLock::Result::Failed:
        // A lock that cannot be taken is no proof of another instance: start
        // anyway and say why in the log.
        qCritical("SingleInstanceApp: instance lock not available, starting anyway: %s", qPrintable(error));
        break;
    case InstanceLock::Result::Locked:
        break;
    }
    if (m_lock->isLocked()) {
        // Holding the lock means a socket file left there is a crashed run's.
        QLocalServer::removeServer(socketPath());
    }
    if (!m_server->listen(socketPath())) {
        qWarning("SingleInstanceApp: listen on local socket failed, %s", qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstancePeer::receiveConnection, Qt::UniqueConnection);
    return false;
}

bool InstancePeer::sendMessage(const QString& message, int timeout)
{
    if (!isSecondInstance())
        return false;
    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
        if (attempt > 0)
            Clock::current().sleepMs(250);
        socket.connectToServer(socketPath());
        connected = socket.waitForConnected(timeout / 2);
    }
    if (!connected)
        return false;
    const QByteArray text = message.toUtf8();
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    socket.write(header, 4);
    socket.write(text);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    while (socket.bytesAvailable() < 3) {
        if (!socket.waitForReadyRead(timeout))
            return false;
    }
    return socket.read(3) == "ack";
}

void InstancePeer::receiveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto* reception = new Reception(socket);
        socket->setProperty(receptionProperty, QVariant::fromValue<QObject*>(reception));
        // A peer that connects and then says nothing must never hold the program
        // up: everything is read as it arrives, within one overall deadline.
        connect(&reception->deadline, &ClockTimer::timeout, socket, [this, socket] {
            Reception* r = receptionOf(socket);
            if (r && r->done) {
                socket->abort(); // answered, but the sender never closed
                socket->deleteLater();
            } else if (r && r->expected >= 0) {
                finish(socket, true); // what arrived in time is the message
            } else {
                qWarning("InstancePeer: Peer disconnected");
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            Reception* r = receptionOf(socket);
            if (r && !r->done) {
                readFrom(socket);
                r = receptionOf(socket);
            }
            if (r && !r->done) {
                if (r->expected >= 0) {
                    finish(socket, false);
                    return;
                }
                qWarning("InstancePeer: Peer disconnected");
            }
            socket->deleteLater();
        });
        reception->deadline.start(receiveDeadlineMs);
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void InstancePeer::readFrom(QLocalSocket* socket)
{
    Reception* r = receptionOf(socket);
    if (!r || r->done)
        return;
    r->buffer += socket->readAll();
    if (r->expected < 0 && r->buffer.size() >= 4) {
        const quint32 count = qFromBigEndian<quint32>(r->buffer.constData());
        if (count > maxMessageBytes) {
            qWarning("InstancePeer: Message reception failed %s", "message too long");
            r->done = true;
            socket->abort();
            socket->deleteLater();
            return;
        }
        r->expected = count;
        r->buffer.remove(0, 4);
    }
    if (r->expected >= 0 && r->buffer.size() >= r->expected)
        finish(socket, true);
}

void InstancePeer::finish(QLocalSocket* socket, bool acknowledge)
{
    Reception* r = receptionOf(socket);
    if (!r || r->done)
        return;
    r->done = true;
    r->deadline.stop();
    const QString message = decodeMessage(r->buffer.left(int(qMax<qint64>(0, r->expected))));
    if (acknowledge && socket->state() == QLocalSocket::ConnectedState) {
        socket->write("ack", 3);
        socket->flush();
        // The sender closes after reading the answer; the socket goes with it, or
        // at the latest when the deadline passes again.
        r->deadline.start(receiveDeadlineMs);
    } else {
        socket->deleteLater();
    }
    emit messageReceived(message);
}

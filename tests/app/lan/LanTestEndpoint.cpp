/*
 * Accepted and outgoing connections both come in through adopt() and sit in one list until the
 * ready-to-delete callback takes them out. The settings' callbacks turn what connections report
 * into counters and lists that a test can read from its own thread, so the lists are guarded by
 * m_mutex and the counters are atomic. Sockets and the listener are touched through closures run
 * on pool threads, and the destructor closes connections there before it lets go of them.
 */
#include "LanTestEndpoint.h"

#include "LanTestTls.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QThread>

class LanTestEndpoint::Listener : public QTcpServer
{
public:
    explicit Listener(LanTestEndpoint& endpoint)
        : m_endpoint(endpoint)
    {
    }

protected:
    void incomingConnection(qintptr socketDescriptor) override
    {
        // The closures hold the endpoint, not this listener, so they stay usable after the
        // destructor has reset the listener.
        LanTestEndpoint& endpoint = m_endpoint;
        PeerNetConnect::createConnect([&endpoint](const QSharedPointer<PeerNetConnect>& connect) { endpoint.adopt(connect); },
            [&endpoint](const std::function<void()>& closure) { endpoint.pool.run(closure, 0); }, endpoint.settings,
            socketDescriptor);
    }

private:
    LanTestEndpoint& m_endpoint;
};

LanTestEndpoint::LanTestEndpoint(qint32 randomFlagFirst, qint32 randomFlagLast, int threadCount)
    : settings(QSharedPointer<PeerNetConnectSettings>::create())
    , pool(threadCount)
{
    // The range also picks the TLS role below: a first flag of 1 gives the client side, 1000000000
    // the server side.
    settings->randomFlagFirst = randomFlagFirst;
    settings->randomFlagLast = randomFlagLast;
    // Over TLS, the two sides' installations approved each other.
    settings->tls = randomFlagFirst >= 1000000000 ? LanTestTls::server() : LanTestTls::client();
    settings->connectToHostSucceedCallback = [this](const QPointer<PeerNetConnect>&) { ++connectedCount; };
    settings->connectToHostErrorCallback = [this](const QPointer<PeerNetConnect>&) { ++connectErrorCount; };
    settings->connectToHostTimeoutCallback = [this](const QPointer<PeerNetConnect>&) { ++connectTimeoutCount; };
    settings->remoteHostClosedCallback = [this](const QPointer<PeerNetConnect>&) { ++remoteClosedCount; };
    settings->readyToDeleteCallback = [this](const QPointer<PeerNetConnect>& connect) {
        QMutexLocker locker(&m_mutex);
        for (int i = 0; i < m_connects.size(); ++i) {
            // Stepping back after a removal keeps the scan from skipping an entry: removing index
            // 1 moves the old index 2 there, and i goes to 0 and back to 1.
            if (m_connects.at(i).data() == connect.data())
                m_connects.removeAt(i--);
        }
        // Counted after the removal, so a test that sees the new count no longer finds the
        // connection in connects().
        ++readyToDeleteCount;
    };
    settings->packageSendingCallback = [this](const QPointer<PeerNetConnect>&, qint32 randomFlag, qint64 index,
                                           qint64 size, qint64 total) {
        QMutexLocker locker(&m_mutex);
        m_sendingProgress.append(Progress{randomFlag, index, size, total});
    };
    settings->packageReceivingCallback = [](const QPointer<PeerNetConnect>&, qint32, qint64, qint64, qint64) {};
    settings->packageReceivedCallback = [this](const QPointer<PeerNetConnect>& connect,
                                            const QSharedPointer<PeerNetPackage>& package) {
        {
            // The lock ends before onReceived runs: m_mutex is not recursive, so a handler calling
            // received() or connects() would otherwise deadlock.
            QMutexLocker locker(&m_mutex);
            m_received.append(package);
        }
        if (onReceived)
            onReceived(connect, package);
    };
    settings->waitReplyPackageSucceedCallback = [](const QPointer<PeerNetConnect>& connect,
                                                    const QSharedPointer<PeerNetPackage>& package,
                                                    const PeerNetConnect::ReplySucceedCallback& succeed) {
        // The reply is handed on at once, on the thread that reports it.
        succeed(connect, package);
    };
    settings->waitReplyPackageFailCallback = [](const QPointer<PeerNetConnect>& connect,
                                                 const PeerNetConnect::ReplyFailCallback& fail) { fail(connect); };
}

LanTestEndpoint::~LanTestEndpoint()
{
    for (int index = 0; index < pool.threadCount(); ++index) {
        onThread(
            [this, index] {
                // The listener was made on thread 0, so it is destroyed there, before that
                // thread's connections are closed.
                if (index == 0)
                    m_listener.reset();
                // Loops over a copy, without holding m_mutex, so a close that leads to the
                // ready-to-delete callback can lock it and change the list.
                for (const QSharedPointer<PeerNetConnect>& connect : connects()) {
                    if (connect->thread() == QThread::currentThread())
                        connect->close();
                }
            },
            index);
    }
    {
        QMutexLocker locker(&m_mutex);
        m_connects.clear();
    }
    // The connections go on their own threads' loops.
    for (int index = 0; index < pool.threadCount(); ++index)
        onThread([] {}, index);
}

quint16 LanTestEndpoint::listen()
{
    quint16 port = 0;
    // Waiting makes it fine to capture port by reference; it stays 0 if listening fails.
    onThread([&] {
        m_listener = std::make_unique<Listener>(*this);
        if (m_listener->listen(QHostAddress::LocalHost, 0))
            port = m_listener->serverPort();
    });
    return port;
}

void LanTestEndpoint::connectTo(quint16 port, int threadIndex)
{
    // Returns without waiting, so the connection may not be in connects() yet; tests watch the
    // counters for the outcome.
    pool.run(
        [this, port, threadIndex] {
            PeerNetConnect::createConnect([this](const QSharedPointer<PeerNetConnect>& connect) { adopt(connect); },
                [this, threadIndex](const std::function<void()>& closure) { pool.run(closure, threadIndex); }, settings,
                QStringLiteral("127.0.0.1"), port);
        },
        threadIndex);
}

void LanTestEndpoint::onThread(const std::function<void()>& callback, int threadIndex)
{
    pool.waitRun(callback, threadIndex);
}

void LanTestEndpoint::adopt(const QSharedPointer<PeerNetConnect>& connect)
{
    QMutexLocker locker(&m_mutex);
    m_connects.append(connect);
}

QList<QSharedPointer<PeerNetConnect>> LanTestEndpoint::connects() const
{
    QMutexLocker locker(&m_mutex);
    return m_connects;
}

QSharedPointer<PeerNetConnect> LanTestEndpoint::firstConnect() const
{
    QMutexLocker locker(&m_mutex);
    // Null while no connection is held, so callers check before use.
    return m_connects.isEmpty() ? QSharedPointer<PeerNetConnect>() : m_connects.first();
}

QList<QSharedPointer<PeerNetPackage>> LanTestEndpoint::received() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

QList<LanTestEndpoint::Progress> LanTestEndpoint::sendingProgress() const
{
    QMutexLocker locker(&m_mutex);
    return m_sendingProgress;
}

#pragma once

#include "PeerNetConnect.h"
#include "PeerNetThreadPool.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QTcpServer>

#include <atomic>
#include <functional>
#include <memory>

// One side of a LAN test on 127.0.0.1: a thread pool for its connections, the
// settings they share with this side's own randomFlag range, and the owner's
// part that a connect pool plays in the program: it keeps the connections
// while they live, drops them when they are ready to be deleted and records
// what they report. A listener on thread 0 adopts accepted sockets. Its
// connections run over TLS (LanTestTls: the server side by its randomFlag
// range, else the client side); a test sets settings->tls to another scheme.
class LanTestEndpoint
{
public:
    using Received = std::function<void(const QPointer<PeerNetConnect>& connect,
        const QSharedPointer<PeerNetPackage>& package)>;
    struct Progress
    {
        qint32 randomFlag;
        qint64 index;
        qint64 size;
        qint64 total;
        bool operator==(const Progress& other) const
        {
            return randomFlag == other.randomFlag && index == other.index && size == other.size
                && total == other.total;
        }
    };

    LanTestEndpoint(qint32 randomFlagFirst, qint32 randomFlagLast, int threadCount = 1);
    ~LanTestEndpoint();

    // Listens on 127.0.0.1 on a free port and returns it.
    quint16 listen();
    void connectTo(quint16 port, int threadIndex = 0);
    // Runs on the thread of the connections, waiting for it.
    void onThread(const std::function<void()>& callback, int threadIndex = 0);

    // The connections alive now, in the order they were made.
    QList<QSharedPointer<PeerNetConnect>> connects() const;
    QSharedPointer<PeerNetConnect> firstConnect() const;
    QList<QSharedPointer<PeerNetPackage>> received() const;
    QList<Progress> sendingProgress() const;

    QSharedPointer<PeerNetConnectSettings> settings;
    // Called on the connection's thread with every new message from the peer.
    Received onReceived;
    std::atomic<int> connectedCount{0};
    std::atomic<int> connectErrorCount{0};
    std::atomic<int> connectTimeoutCount{0};
    std::atomic<int> remoteClosedCount{0};
    std::atomic<int> readyToDeleteCount{0};

private:
    class Listener;
    void adopt(const QSharedPointer<PeerNetConnect>& connect);

    mutable QMutex m_mutex;
    QList<QSharedPointer<PeerNetConnect>> m_connects;
    QList<QSharedPointer<PeerNetPackage>> m_received;
    QList<Progress> m_sendingProgress;
    std::unique_ptr<QTcpServer> m_listener;

public:
    // Last: its threads end before anything they use goes.
    PeerNetThreadPool pool;
};

Q_DECLARE_METATYPE(QList<LanTestEndpoint::Progress>)

#pragma once

#include "LanTestTls.h"
#include "PeerNetConnectPool.h"
#include "PeerNetThreadPool.h"

#include <QHostAddress>
#include <QTcpServer>

#include <atomic>
#include <functional>
#include <memory>

// One side of a pool test: a thread, a connect pool living on it, and the
// counts of what the pool reported.
class PoolSide
{
public:
    PoolSide(qint32 randomFlagFirst, qint32 randomFlagLast)
        : threads(1)
    {
        poolSettings = QSharedPointer<PeerNetConnectPoolSettings>::create();
        poolSettings->connectToHostSucceedCallback = [this](const QPointer<PeerNetConnect>&,
                                                         const QPointer<PeerNetConnectPool>&) { ++connected; };
        poolSettings->connectToHostErrorCallback = [this](const QPointer<PeerNetConnect>& connect,
                                                       const QPointer<PeerNetConnectPool>&) {
            if (onFailed)
                onFailed(connect);
            ++errors;
        };
        poolSettings->connectToHostTimeoutCallback = [this](const QPointer<PeerNetConnect>& connect,
                                                         const QPointer<PeerNetConnectPool>&) {
            if (onFailed)
                onFailed(connect);
            ++timeouts;
        };
        poolSettings->remoteHostClosedCallback = [](const QPointer<PeerNetConnect>&,
                                                     const QPointer<PeerNetConnectPool>&) {};
        poolSettings->readyToDeleteCallback = [this](const QPointer<PeerNetConnect>&,
                                                  const QPointer<PeerNetConnectPool>&) { ++readyToDelete; };
        poolSettings->packageSendingCallback = [](const QPointer<PeerNetConnect>&, const QPointer<PeerNetConnectPool>&,
                                                   int, qint64, qint64, qint64) {};
        connectSettings = QSharedPointer<PeerNetConnectSettings>::create();
        connectSettings->randomFlagFirst = randomFlagFirst;
        connectSettings->randomFlagLast = randomFlagLast;
        // Over TLS, with the two installations that approved each other.
        connectSettings->tls = randomFlagFirst >= 1000000000 ? LanTestTls::server() : LanTestTls::client();
        threads.waitRun([&] { pool = std::make_unique<PeerNetConnectPool>(poolSettings, connectSettings); });
    }
    ~PoolSide()
    {
        threads.waitRun([this] {
            listener.reset();
            pool.reset();
        });
    }

    PeerNetConnect::RunOnConnectThreadCallback runHere()
    {
        return [this](const std::function<void()>& closure) { threads.run(closure, 0); };
    }
    void onThread(const std::function<void()>& callback) { threads.waitRun(callback, 0); }

    // Accepted sockets become connections of this side's pool.
    quint16 listen()
    {
        class Listener : public QTcpServer
        {
        public:
            explicit Listener(PoolSide& side)
                : m_side(side)
            {
            }

        protected:
            void incomingConnection(qintptr descriptor) override
            {
                m_side.lastDescriptor = descriptor;
                m_side.pool->createConnect(m_side.runHere(), descriptor);
            }

        private:
            PoolSide& m_side;
        };
        quint16 port = 0;
        onThread([&] {
            listener = std::make_unique<Listener>(*this);
            listener->listen(QHostAddress::LocalHost, 0);
            port = listener->serverPort();
        });
        return port;
    }

    // Starts a connection of this side's pool to 127.0.0.1.
    void connectTo(quint16 port)
    {
        onThread([&] { pool->createConnect(runHere(), QStringLiteral("127.0.0.1"), port); });
    }

    // Hands each reply to its request's own callback, as the program's owner does.
    void handRepliesToRequests()
    {
        poolSettings->waitReplyPackageSucceedCallback =
            [](const QPointer<PeerNetConnect>& connect, const QPointer<PeerNetConnectPool>&,
               const QSharedPointer<PeerNetPackage>& package, const PeerNetConnect::ReplySucceedCallback& succeed) {
                succeed(connect, package);
            };
    }

    int connectCount()
    {
        return pool->connectCount();
    }

    // Called on the pool's thread when an attempt fails, while the
    // connection is still registered.
    std::function<void(const QPointer<PeerNetConnect>& connect)> onFailed;
    // The pool reads its callbacks when it relays an event, and its
    // connections their settings when they are made.
    QSharedPointer<PeerNetConnectPoolSettings> poolSettings;
    QSharedPointer<PeerNetConnectSettings> connectSettings;
    PeerNetThreadPool threads;
    std::unique_ptr<PeerNetConnectPool> pool;
    std::unique_ptr<QTcpServer> listener;
    std::atomic<qintptr> lastDescriptor{0};
    std::atomic<int> connected{0};
    std::atomic<int> errors{0};
    std::atomic<int> timeouts{0};
    std::atomic<int> readyToDelete{0};
};

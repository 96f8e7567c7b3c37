#pragma once

#include "PeerNetConnectPoolSettings.h"
#include "PeerNetConnectSettings.h"
#include "PeerNetProcessorRoutes.h"
#include "PeerNetServerSettings.h"
#include "PeerNetThreadConnectPools.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class PeerNetAdmission;
class PeerNetConnectPool;
class PeerNetPostedTasks;
class PeerNetProcessor;
class PeerNetServerHelper;
class PeerNetThreadPool;
class PeerNetTls;
class QThread;

// Listens on a TCP address and port, spreads the accepted connections over the
// socket threads' connect pools and hands every complete package to the
// registered processor that owns its "targetActionFlag", or, without a
// processor, to packageReceivedCallback. The owner hears of its connections
// through the callbacks of the server settings, run on the callback threads.
//
// The connections speak TLS with the identity and trust store of the
// connection settings' scheme (the process's when none is given): a peer whose
// certificate is not approved reaches no slot and no callback, except a
// processor's pairing request. At most maximumConnectionCount connections are
// held at once.
//
// Every server of the process shares one server thread, the socket threads
// and the callback threads while any of them holds them. The pools of the
// socket threads exist before the listener accepts; the destructor closes the
// listener and the connections (their waiting requests fail) and returns once
// every callback it posted has run.
class PeerNetServer : public QObject
{
    Q_OBJECT

public:
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PoolPointer = QPointer<PeerNetConnectPool>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;

    // A server that does not listen yet; with fileTransferEnabled its
    // connections accept files into the default folder until
    // connectSettings()->setFilePathProviderToDir chooses another. tls gives
    // the identity and trust store (null: PeerNetTls::current() at begin).
    static QSharedPointer<PeerNetServer> createServer(const quint16& listenPort, const QHostAddress& listenAddress,
        const bool& fileTransferEnabled, const QSharedPointer<PeerNetTls>& tls = {});

    PeerNetServer(const QSharedPointer<PeerNetServerSettings>& serverSettings,
        const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
        const QSharedPointer<PeerNetConnectSettings>& connectSettings);
    ~PeerNetServer() override;

    QSharedPointer<PeerNetServerSettings> serverSettings() const { return serverSettings_; }
    QSharedPointer<PeerNetConnectPoolSettings> connectPoolSettings() const { return connectPoolSettings_; }
    QSharedPointer<PeerNetConnectSettings> connectSettings() const { return connectSettings_; }

    // Only before begin.
    void registerProcessor(const QPointer<PeerNetProcessor>& processor);
    // True when the listener listens.
    bool begin();
    // The port listened on (the one chosen when the settings asked for 0).
    quint16 listeningPort() const;
    QString nodeMarkSummary() const { return nodeMarkSummary_; }
    // The socket threads in pool order, and the connections held now.
    QList<QThread*> socketThreads() const;
    int connectionCount() const;
    // The socket threads' pools (none after a failed listen); read on the
    // owner's thread between begin and destruction.
    int connectPoolCount() const;

    // Called by the listener on the server thread.
    void incomingConnection(qintptr socketDescriptor);

    // The forwarders bound into each socket thread's pool, called there.
    void onConnectToHostError(const ConnectPointer& connect, const PoolPointer& pool);
    void onConnectToHostTimeout(const ConnectPointer& connect, const PoolPointer& pool);
    void onConnectToHostSucceed(const ConnectPointer& connect, const PoolPointer& pool);
    void onRemoteHostClosed(const ConnectPointer& connect, const PoolPointer& pool);
    void onReadyToDelete(const ConnectPointer& connect, const PoolPointer& pool);
    void onPackageSending(const ConnectPointer& connect, const PoolPointer& pool, int randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);
    void onPackageReceiving(const ConnectPointer& connect, const PoolPointer& pool, int randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);
    void onPackageReceived(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package);
    void onPackageReceiving2(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package,
        int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);

private:
    QSharedPointer<PeerNetConnectPool> makeConnectPool();
    void postConnectEvent(const ConnectPointer& connect, const PeerNetServerSettings::ConnectCallback& callback);
    void postProgress(const ConnectPointer& connect, const PeerNetServerSettings::ProgressCallback& callback,
        int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);

    QSharedPointer<PeerNetThreadPool> serverPool_;
    QSharedPointer<PeerNetThreadPool> socketPool_;
    QSharedPointer<PeerNetThreadPool> callbackPool_;
    std::unique_ptr<PeerNetPostedTasks> postedTasks_;
    QSharedPointer<PeerNetServerSettings> serverSettings_;
    QSharedPointer<PeerNetConnectPoolSettings> connectPoolSettings_;
    QSharedPointer<PeerNetConnectSettings> connectSettings_;
    QSharedPointer<PeerNetServerHelper> listener_;
    int listenerThreadIndex_ = -1;
    std::atomic<quint16> listeningPort_{0};
    // Built by begin before the listener accepts.
    PeerNetThreadConnectPools connectPools_;
    PeerNetProcessorRoutes processorRoutes_{"PeerNetServer"};
    QString nodeMarkSummary_;
    // The places of the connections held, approved and not.
    std::shared_ptr<PeerNetAdmission> admission_;
};

#pragma once

#include "PeerNetClientSettings.h"
#include "PeerNetConnectPoolSettings.h"
#include "PeerNetConnectSettings.h"
#include "PeerNetProcessorRoutes.h"
#include "PeerNetThreadConnectPools.h"

#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>
#include <QWeakPointer>

#include <functional>
#include <memory>

class PeerNetConnectPool;
class PeerNetPostedTasks;
class PeerNetProcessor;
class PeerNetThreadPool;
class PeerNetTls;
class QThread;

// The sending side of the LAN library: connections to peers named by host and
// port, made by the connect pools of the socket threads, carry payloads, maps
// and files as requests; replies, progress and connection events reach the
// callbacks of the client settings on the callback threads. Registered
// processors serve what a peer sends back over the client's connections.
//
// The connections speak TLS with the identity and trust store of the
// connection settings' scheme (the process's when none is given). A peer must
// prove the certificate expected at its address (PeerNetClientSettings::
// expectedPeerIds); one whose certificate is not approved gets only the pairing
// request and causes no callback.
//
// Every client of the process shares the socket and callback threads while any
// of them holds them. The destructor closes the connections (their waiting
// requests fail) and returns once every callback it posted has run.
class PeerNetClient : public QObject
{
    Q_OBJECT

public:
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PoolPointer = QPointer<PeerNetConnectPool>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using SucceedCallback = std::function<void(const ConnectPointer& connect, const PackagePointer& package)>;
    using FailCallback = std::function<void(const ConnectPointer& connect)>;

    // A client not begun yet; with fileTransferEnabled its connections send
    // and accept files (into the default folder). tls gives the identity and
    // trust store (null: PeerNetTls::current() at begin).
    static QSharedPointer<PeerNetClient> createClient(const bool& fileTransferEnabled,
        const QSharedPointer<PeerNetTls>& tls = {});

    PeerNetClient(const QSharedPointer<PeerNetClientSettings>& clientSettings,
        const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
        const QSharedPointer<PeerNetConnectSettings>& connectSettings);
    ~PeerNetClient() override;

    QSharedPointer<PeerNetClientSettings> clientSettings() const;
    QSharedPointer<PeerNetConnectPoolSettings> connectPoolSettings() const { return connectPoolSettings_; }
    QSharedPointer<PeerNetConnectSettings> connectSettings() const { return connectSettings_; }

    // Always true.
    bool begin();
    // Only before begin.
    void registerProcessor(const QPointer<PeerNetProcessor>& processor);

    // Starts a connection attempt and returns at once.
    void createConnect(const QString& hostName, const quint16& port);
    // True when a connection to the host and port is usable, at once or within
    // waitTime ms (-1: the connection settings' connect time-out). Never on a
    // callback thread.
    bool waitForCreateConnect(const QString& hostName, const quint16& port, const int& waitTime);
    // A connection to the host and port exists (also one still connecting).
    bool containsConnect(const QString& hostName, const quint16& port);
    // A usable connection, made on demand when the settings ask for it.
    ConnectPointer getConnect(const QString& hostName, const quint16& port);

    // Requests; each returns its randomFlag, 0 when nothing was sent (the fail
    // callback then ran with the connection, or with null without one).
    qint32 sendPayloadData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QByteArray& payloadData, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);
    qint32 sendVariantMapData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QVariantMap& variantMap, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);
    qint32 sendFileData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QFileInfo& fileInfo, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);
    // The same, blocking until the request ended: the randomFlag when the
    // reply arrived, 0 otherwise. Never on a callback thread.
    qint32 waitForSendPayloadData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QByteArray& payloadData, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);
    qint32 waitForSendVariantMapData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QVariantMap& variantMap, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);
    qint32 waitForSendFileData(const QString& hostName, const quint16& port, const QString& targetActionFlag,
        const QFileInfo& fileInfo, const QVariantMap& appendData, const SucceedCallback& succeedCallback,
        const FailCallback& failCallback);

    QString nodeMarkSummary() const { return nodeMarkSummary_; }
    QList<QThread*> socketThreads() const;

    // The handlers bound into each socket thread's pool, called there.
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
    void onWaitReplySucceedPackage(const ConnectPointer& connect, const PoolPointer& pool,
        const PackagePointer& package, const SucceedCallback& succeedCallback);
    void onWaitReplyPackageFail(const ConnectPointer& connect, const PoolPointer& pool,
        const FailCallback& failCallback);
    void onPackageReceiving2(const ConnectPointer& connect, const PoolPointer& pool, const PackagePointer& package,
        int randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);

private:
    // What the client's posted tasks need, held by them so that none reaches
    // the client itself.
    struct Shared
    {
        QSharedPointer<PeerNetClientSettings> settings;
        QMutex mutex;
        // Every waiter of a host and port: all are released together.
        QMultiMap<QString, QWeakPointer<QSemaphore>> connectWaiters;
        // Connections that proved the expected peer, the only ones handed out.
        QSet<const PeerNetConnect*> usableConnects;

        void releaseConnectWaiter(const QString& hostName, quint16 port, bool succeeded);
        void removeConnectWaiter(const QString& key, const QSharedPointer<QSemaphore>& semaphore);
    };
    using SendOperation = std::function<qint32(const SucceedCallback&, const FailCallback&)>;

    static QString waiterKey(const QString& hostName, quint16 port);
    bool hasBegun(const char* operation) const;
    // The usable connection to the host and port, held while the caller keeps it.
    PeerNetConnect::Pointer usableConnect(const QString& hostName, quint16 port);
    // getConnect's connection, held for the caller.
    PeerNetConnect::Pointer heldConnect(const QString& hostName, quint16 port);
    bool isUsable(const ConnectPointer& connect);
    bool allowsSend(const ConnectPointer& connect, const QString& targetActionFlag, const char* operation,
        const FailCallback& failCallback);
    QStringList expectedPeerIds(const QString& hostName, quint16 port) const;
    QSharedPointer<PeerNetConnectPool> makeConnectPool();
    // The connection a request goes over, held until the request is handed to
    // its thread; null, after the fail callback, when there is none.
    PeerNetConnect::Pointer connectForSend(const QString& hostName, quint16 port, const char* operation,
        const FailCallback& failCallback);
    void onConnectFailed(const ConnectPointer& connect, const PoolPointer& pool,
        const PeerNetClientSettings::ConnectCallback& callback, const char* invalidMessage);
    void postConnectEvent(const ConnectPointer& connect, const PoolPointer& pool,
        const PeerNetClientSettings::ConnectCallback& callback, const char* invalidMessage);
    void postProgress(const ConnectPointer& connect, const PoolPointer& pool,
        const PeerNetClientSettings::ProgressCallback& callback, const char* invalidMessage, int randomFlag,
        qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);
    qint32 waitForSend(const SucceedCallback& succeedCallback, const FailCallback& failCallback,
        const SendOperation& send);

    QSharedPointer<PeerNetThreadPool> socketPool_;
    QSharedPointer<PeerNetThreadPool> callbackPool_;
    std::unique_ptr<PeerNetPostedTasks> postedTasks_;
    QSharedPointer<Shared> shared_;
    QSharedPointer<PeerNetConnectPoolSettings> connectPoolSettings_;
    QSharedPointer<PeerNetConnectSettings> connectSettings_;
    QSharedPointer<PeerNetTls> tls_;
    // Built by begin; each released on its own thread by the destructor.
    PeerNetThreadConnectPools connectPools_;
    PeerNetProcessorRoutes processorRoutes_{"PeerNetClient"};
    QString nodeMarkSummary_;
};

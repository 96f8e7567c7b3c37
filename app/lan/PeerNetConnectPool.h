#pragma once

#include "PeerNetConnect.h"
#include "PeerNetConnectPoolSettings.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

// The registry of the connections that live on one thread: it creates them
// (to a host and port, or around an accepted socket), keeps the owning
// references while they connect and while they are connected, finds them by
// their host-and-port key or socket descriptor, and relays their events to its
// owner with itself added. A connection ready to be deleted is unregistered and
// released on the next pass of the thread's event loop.
class PeerNetConnectPool : public QObject
{
    Q_OBJECT

public:
    PeerNetConnectPool(const QSharedPointer<PeerNetConnectPoolSettings>& connectPoolSettings,
        const QSharedPointer<PeerNetConnectSettings>& connectSettings);
    ~PeerNetConnectPool() override;

    // Called on the pool's own thread. A key or descriptor already registered
    // makes no second connection.
    void createConnect(const PeerNetConnect::RunOnConnectThreadCallback& runOnConnectThreadCallback,
        const QString& hostName, quint16 port);
    void createConnect(const PeerNetConnect::RunOnConnectThreadCallback& runOnConnectThreadCallback,
        qintptr socketDescriptor, const PeerNetAdmission::TicketPointer& admission = {});

    // Callable from any thread.
    QPointer<PeerNetConnect> connectForHostAndPort(const QString& hostName, quint16 port);
    // The same connection held for the caller, or null: a guard alone does not
    // keep it from being deleted on its own thread while another one uses it.
    QSharedPointer<PeerNetConnect> heldConnectForHostAndPort(const QString& hostName, quint16 port);
    QPair<QString, quint16> hostAndPortForConnect(const QPointer<PeerNetConnect>& connect);
    QPointer<PeerNetConnect> connectForSocketDescriptor(qintptr socketDescriptor);
    qintptr socketDescriptorForConnect(const QPointer<PeerNetConnect>& connect);

    // The forwarders, called by the pool's connections on the pool's thread.
    void onConnectToHostError(const QPointer<PeerNetConnect>& connect);
    void onConnectToHostTimeout(const QPointer<PeerNetConnect>& connect);
    void onConnectToHostSucceed(const QPointer<PeerNetConnect>& connect);
    void onRemoteHostClosed(const QPointer<PeerNetConnect>& connect);
    void onReadyToDelete(const QPointer<PeerNetConnect>& connect);
    void onPackageSending(const QPointer<PeerNetConnect>& connect, qint32 randomFlag, qint64 payloadCurrentIndex,
        qint64 payloadCurrentSize, qint64 payloadTotalSize);
    void onPackageReceiving(const QPointer<PeerNetConnect>& connect, qint32 randomFlag, qint64 payloadCurrentIndex,
        qint64 payloadCurrentSize, qint64 payloadTotalSize);
    void onPackageReceived(const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package);
    void onWaitReplyPackageSucceed(const QPointer<PeerNetConnect>& connect,
        const QSharedPointer<PeerNetPackage>& package, const PeerNetConnect::ReplySucceedCallback& succeedCallback);
    void onWaitReplyPackageFail(const QPointer<PeerNetConnect>& connect,
        const PeerNetConnect::ReplyFailCallback& failCallback);
    void onPackageReceiving2(const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package,
        qint32 randomFlag, qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);

    // Connections registered now (connecting and connected).
    int connectCount();

private:
    static QString hostAndPortKey(const QString& hostName, quint16 port);
    QPointer<PeerNetConnectPool> guarded();

    QSharedPointer<PeerNetConnectPoolSettings> connectPoolSettings_;
    QSharedPointer<PeerNetConnectSettings> connectSettings_;
    QMap<PeerNetConnect*, QSharedPointer<PeerNetConnect>> connectingConnects;
    QMap<PeerNetConnect*, QSharedPointer<PeerNetConnect>> connectedConnects;
    QMap<QString, QPointer<PeerNetConnect>> connectsByHostAndPort;
    QMap<PeerNetConnect*, QString> hostAndPortByConnect;
    QMap<qintptr, QPointer<PeerNetConnect>> connectsBySocketDescriptor;
    QMap<PeerNetConnect*, qintptr> socketDescriptorByConnect;
    QMutex mutex_;
};

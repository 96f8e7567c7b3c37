#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class PeerNetConnect;
class PeerNetPackage;

// The settings of a PeerNetClient, shared by the client and its creator and
// read whenever a handler runs. Every callback runs on one of the client's
// callback threads, with the host and port the connection was made to; none
// runs for a peer whose certificate is not approved.
struct PeerNetClientSettings
{
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using ConnectCallback = std::function<void(const ConnectPointer& connect, const QString& hostName,
        const quint16& port)>;
    using ProgressCallback = std::function<void(const ConnectPointer& connect, const QString& hostName,
        const quint16& port, const qint32& randomFlag, const qint64& payloadCurrentIndex,
        const qint64& payloadCurrentSize, const qint64& payloadTotalSize)>;

    QString dutyMark;
    // How long getConnect waits for a connection it has to make itself.
    int onDemandConnectWaitTime = 10000;
    bool createConnectOnDemand = true;
    ConnectCallback connectToHostErrorCallback;
    ConnectCallback connectToHostTimeoutCallback;
    ConnectCallback connectToHostSucceedCallback;
    ConnectCallback remoteHostClosedCallback;
    ConnectCallback readyToDeleteCallback;
    ProgressCallback packageSendingCallback;
    ProgressCallback packageReceivingCallback;
    // A complete package, used only while no processor is registered.
    std::function<void(const ConnectPointer& connect, const QString& hostName, const quint16& port,
        const PackagePointer& package)>
        packageReceivedCallback;
    std::function<void(const ConnectPointer& connect, const PackagePointer& package, const QString& hostName,
        const quint16& port, const qint32& randomFlag, const qint64& payloadCurrentIndex,
        const qint64& payloadCurrentSize, const qint64& payloadTotalSize)>
        packageReceivingCallback2;
    int socketThreadCount = 4;
    int callbackThreadCount = 4;

    // The peer ids (certificate fingerprints) that may answer at a host and
    // port; a connection proving another is closed as a failed attempt, so a
    // machine that took over an approved peer's address learns nothing. Empty
    // answer: any peer. Unset: the approved peers that the trust store records
    // under that host name.
    std::function<QStringList(const QString& hostName, quint16 port)> expectedPeerIds;
};

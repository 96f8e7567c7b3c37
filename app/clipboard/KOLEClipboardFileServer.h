#pragma once

#include "KOLEClipboardEndpoints.h"
#include "KOLEClipboardReceiveBuffer.h"
#include "KOLEClipboardSlotServer.h"
#include "PeerNetConnect.h"
#include "PeerNetProcessor.h"

#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>
#include <QPointer>
#include <QVector>
#include <QSharedPointer>

class PeerNetServer;

// The receiving end of a file the peer sends because it was pasted here: a LAN
// server on the slot's file port whose package callback (on the connection's
// thread, before the library handles the package) appends the file's bytes to
// the buffer the slot's stream reads. Only the awaited file is taken: a
// "sendFile" from the peer the slot asked, under the asked name, bytes up to
// the listed size; any other transfer, and any begun before the request, is
// neither buffered nor written to the receive folder. A reader that falls 300
// MiB behind holds the sender back (up to 201 waits of 100 ms per package).
class KOLEClipboardFileServer : public PeerNetProcessor, public KOLEClipboardSlotServer
{
    Q_OBJECT
public:
    static constexpr int backPressureBytes = 314572800;
    static constexpr int backPressureWaits = 201;
    static constexpr int backPressureSleepMs = 100;

    explicit KOLEClipboardFileServer(const KOLEClipboardEndpoints& endpoints);
    ~KOLEClipboardFileServer() override;

    bool begin() override;
    KOLEClipboardReceiveBuffer& receiveBuffer() override { return buffer_; }
    void awaitFile(const QString& peerIp, const QString& fileName, std::uint64_t size) override;
    bool storesFiles() const override { return true; }
    bool storedFile(int waitMs, QString* path) override;
    quint16 listeningPort() const;

    // Runs for every package on the connection's thread.
    void packageReceivingCallback(const QPointer<PeerNetConnect>& connect,
                                  const QSharedPointer<PeerNetPackage>& package, qint32 randomFlag,
                                  qint64 payloadCurrentIndex, qint64 payloadCurrentSize, qint64 payloadTotalSize);

public slots:
    void sendFile(QFileInfo received, QVariantMap& send);

private:
    // One file on one connection; a connection that is gone has no transfer
    // (a new one may take its address).
    struct Transfer
    {
        QPointer<PeerNetConnect> connect;
        qint32 randomFlag = 0;
        bool is(const QPointer<PeerNetConnect>& other, qint32 flag) const
        {
            return connect && connect == other && randomFlag == flag;
        }
    };
    static bool contains(const QVector<Transfer>& transfers, const QPointer<PeerNetConnect>& connect, qint32 flag);

    bool isAwaitedTransfer(const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package);
    QString receivedFilePath(const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package,
                             const QString& fileName);

    KOLEClipboardEndpoints endpoints_;
    QString receiveFolder_;
    QSharedPointer<PeerNetServer> server_;
    KOLEClipboardReceiveBuffer buffer_;

    QMutex awaitedMutex_;
    QString awaitedPeer_;
    QString awaitedName_;
    std::uint64_t awaitedSize_ = 0;
    std::uint64_t takenBytes_ = 0;
    bool awaiting_ = false;
    // The awaited file's place in the receive folder, and whether the library
    // has stored it whole there.
    QString storedPath_;
    bool stored_ = false;
    QWaitCondition storedChanged_;
    bool hasTransfer_ = false;
    Transfer transfer_;
    // Transfers of live connections seen so far: those begun before the
    // request are never taken.
    QVector<Transfer> seen_;
    QVector<Transfer> stale_;
};

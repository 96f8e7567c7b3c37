#pragma once

#include "KClipboardFiles.h"
#include "KOLEClipboardEndpoints.h"
#include "KOLEClipboardSlotClient.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include <atomic>

class PeerNetClient;

// The sending side of the clipboard messages: each message goes to the peer's
// message port through a new LAN client (the previous one, with a reply still
// outstanding, is let go); a file goes to the port a "requireFile" named
// through a new LAN client with file transfer, whose reply is awaited for 30
// minutes. Replies and failures are only logged.
class KOLEClipboardClient : public QObject, public KOLEClipboardSlotClient
{
    Q_OBJECT
public:
    static constexpr int fileReplyWaitMs = 1800000;
    static constexpr int fileConnectWaitMs = 15000;

    explicit KOLEClipboardClient(const KOLEClipboardEndpoints& endpoints);
    ~KOLEClipboardClient() override;

    void setRemote(const QString& ip, int port) override;
    // True when the LAN client could be started; blocks while it connects.
    bool sendPayloadData(const QString& action, const QByteArray& payload);
    bool sendText(const QString& text);
    bool sendImage(const QImage& image);
    bool sendFiles(const KClipboardFiles& files);
    // Empties this slot's receive folder, then asks the peer for the file.
    bool requireFile(const QString& filePath) override;
    bool sendDeviceArray(const QByteArray& array) override;
    // Sends the file to ip:port; true when the connection was made.
    bool sendFile(const QString& ip, int port, const QString& filePath);
    bool sendingFile() const { return sendingFile_.load(); }
    // Marks a client that is not sending a file as sending one: true for
    // exactly one of several threads asking at once, which then calls sendFile.
    // Two requests of the peer at once would otherwise pick the same client,
    // and the second file would cut the first.
    bool claimForFile();

    KOLEClipboardEndpoints endpoints() const;

private:
    mutable QMutex mutex_;
    KOLEClipboardEndpoints endpoints_;
    QSharedPointer<PeerNetClient> messageClient_;
    QSharedPointer<PeerNetClient> fileClient_;
    std::atomic<bool> sendingFile_{false};
};

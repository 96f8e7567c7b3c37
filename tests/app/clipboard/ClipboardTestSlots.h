#pragma once

#include "KOLEClipboardReceiveBuffer.h"
#include "KOLEClipboardSlotClient.h"
#include "KOLEClipboardSlotFactory.h"
#include "KOLEClipboardSlotServer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <atomic>

// Receive slots without a network, for the tests of the delayed-render
// clipboard: each client plays the peer that owns the listed files. Asked for
// a path, it records the request and, while serving, puts that file's bytes
// (read from this machine, where the test made the owner's tree) into its
// slot's buffer at once, followed by `trailingBytes`.
class ClipboardTestSlots : public KOLEClipboardSlotFactory
{
public:
    class Server : public KOLEClipboardSlotServer
    {
    public:
        explicit Server(bool begins) : begins_(begins) {}
        bool begin() override { return begins_; }
        KOLEClipboardReceiveBuffer& receiveBuffer() override { return buffer_; }
        void awaitFile(const QString&, const QString&, std::uint64_t) override {}

    private:
        bool begins_;
        KOLEClipboardReceiveBuffer buffer_;
    };

    class Client : public KOLEClipboardSlotClient
    {
    public:
        Client(ClipboardTestSlots* owner, int port) : slots_(owner), port_(port) {}
        void setRemote(const QString& ip, int port) override;
        bool requireFile(const QString& filePath) override;
        bool sendDeviceArray(const QByteArray& array) override;

    private:
        ClipboardTestSlots* slots_;
        int port_;
    };

    std::unique_ptr<KOLEClipboardSlotClient> createClient(const KOLEClipboardEndpoints& endpoints) override;
    std::unique_ptr<KOLEClipboardSlotServer> createFileServer(const KOLEClipboardEndpoints& endpoints) override;

    // The file servers of these ports do not begin.
    QList<int> refusedPorts;
    std::atomic<bool> serving{true};
    QByteArray trailingBytes;
    // While holding, a served request's bytes wait for releaseHeld() (the
    // peer still sending); the paste asks on a thread of its own.
    std::atomic<bool> holding{false};
    int heldCount() const;
    // Puts the held requests' bytes into their buffers and stops holding.
    void releaseHeld();
    int requestCount() const;

    // What the clients were asked, in order: "port path" (read it once the
    // paste asking them has answered).
    QStringList requests;
    QStringList remotes;
    QList<QByteArray> deviceArrays;
    KOLEClipboardReceiveBuffer* bufferOf(int port) const { return servers_.value(port); }

private:
    void serve(int port, const QString& filePath);

    mutable QMutex mutex_;
    QList<QPair<int, QString>> held_;
    QHash<int, KOLEClipboardReceiveBuffer*> servers_;
};

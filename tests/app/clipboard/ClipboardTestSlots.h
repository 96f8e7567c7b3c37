#pragma once

#include "KOLEClipboardReceiveBuffer.h"
#include "KOLEClipboardSlotClient.h"
#include "KOLEClipboardSlotFactory.h"
#include "KOLEClipboardSlotServer.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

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
    bool serving = true;
    QByteArray trailingBytes;

    // What the clients were asked, in order: "port path".
    QStringList requests;
    QStringList remotes;
    QList<QByteArray> deviceArrays;
    KOLEClipboardReceiveBuffer* bufferOf(int port) const { return servers_.value(port); }

private:
    QHash<int, KOLEClipboardReceiveBuffer*> servers_;
};

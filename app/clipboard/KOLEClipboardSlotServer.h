#pragma once

#include <QString>

#include <cstdint>

class KOLEClipboardReceiveBuffer;

// The file server of a receive slot: it listens on the slot's file port and
// collects the bytes of the requested file in its buffer as they arrive.
class KOLEClipboardSlotServer
{
public:
    virtual ~KOLEClipboardSlotServer();

    // Starts listening; false when the port cannot be had.
    virtual bool begin() = 0;
    virtual KOLEClipboardReceiveBuffer& receiveBuffer() = 0;
    // From now on only this file is taken: from the peer at `peerIp`, under its
    // name, up to `size` bytes. Transfers begun before are ignored.
    virtual void awaitFile(const QString& peerIp, const QString& fileName, std::uint64_t size) = 0;
    // Whether the awaited file is also stored whole in the receive folder.
    virtual bool storesFiles() const { return false; }
    // Waits up to `waitMs` for the awaited file to be stored whole and names it.
    virtual bool storedFile(int waitMs, QString* path)
    {
        Q_UNUSED(waitMs)
        Q_UNUSED(path)
        return false;
    }
};

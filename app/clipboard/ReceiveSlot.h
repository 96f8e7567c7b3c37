#pragma once

#include "KOLEClipboardEndpoints.h"
#include "KOLEClipboardSlotClient.h"
#include "KOLEClipboardSlotServer.h"

#include <QString>

#include <atomic>
#include <memory>

class KOLEClipboardIStream;

// One of the three places a peer's file list can be on the clipboard from: a
// client that asks the peer for a file, a file server on its own port that
// receives it, and, while the list is on the clipboard or an application holds
// its stream, that stream. Shared between the delayed-render clipboard, which
// owns it, and the stream, which only watches it: a stream that outlives the
// clipboard object finds no slot and reads nothing.
struct ReceiveSlot
{
    std::unique_ptr<KOLEClipboardSlotClient> client;
    std::unique_ptr<KOLEClipboardSlotServer> fileServer;
    // Valid while inUse; set and cleared on the thread that places lists.
    KOLEClipboardIStream* stream = nullptr;
    int index = 0;
    // From placing a list until its stream is destroyed, on whatever thread
    // releases the stream's last reference.
    std::atomic<bool> inUse{false};
    KOLEClipboardEndpoints endpoints;
    // The peer whose list the slot holds, set with the list.
    QString peerIp;
};

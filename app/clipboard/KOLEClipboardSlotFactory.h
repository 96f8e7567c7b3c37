#pragma once

#include "KOLEClipboardEndpoints.h"

#include <memory>

class KOLEClipboardSlotClient;
class KOLEClipboardSlotServer;

// Makes the client and the file server of a receive slot from the slot's
// endpoints (its own file port).
class KOLEClipboardSlotFactory
{
public:
    virtual ~KOLEClipboardSlotFactory();

    virtual std::unique_ptr<KOLEClipboardSlotClient> createClient(const KOLEClipboardEndpoints& endpoints) = 0;
    virtual std::unique_ptr<KOLEClipboardSlotServer> createFileServer(const KOLEClipboardEndpoints& endpoints) = 0;
};

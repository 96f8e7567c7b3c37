#pragma once

#include "KOLEClipboardSlotFactory.h"

// The receive slots of the running program: a KOLEClipboardClient and a
// KOLEClipboardFileServer over the LAN library per slot.
class KOLEClipboardLanSlots : public KOLEClipboardSlotFactory
{
public:
    std::unique_ptr<KOLEClipboardSlotClient> createClient(const KOLEClipboardEndpoints& endpoints) override;
    std::unique_ptr<KOLEClipboardSlotServer> createFileServer(const KOLEClipboardEndpoints& endpoints) override;
};

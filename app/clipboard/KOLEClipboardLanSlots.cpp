#include "KOLEClipboardLanSlots.h"

#include "KOLEClipboardClient.h"
#include "KOLEClipboardFileServer.h"

std::unique_ptr<KOLEClipboardSlotClient> KOLEClipboardLanSlots::createClient(const KOLEClipboardEndpoints& endpoints)
{
    return std::make_unique<KOLEClipboardClient>(endpoints);
}

std::unique_ptr<KOLEClipboardSlotServer> KOLEClipboardLanSlots::createFileServer(
    const KOLEClipboardEndpoints& endpoints)
{
    return std::make_unique<KOLEClipboardFileServer>(endpoints);
}

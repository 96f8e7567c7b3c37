#include "OleClipboard.h"

#include "MimeOleClipboard.h"

#include <atomic>

namespace {
std::atomic<OleClipboard*> installedClipboard{nullptr};
} // namespace

OleClipboard::~OleClipboard() = default;

OleClipboard& OleClipboard::current()
{
    OleClipboard* clipboard = installedClipboard.load(std::memory_order_acquire);
    if (clipboard)
        return *clipboard;
    static MimeOleClipboard desktop;
    return desktop;
}

void OleClipboard::install(OleClipboard* clipboard)
{
    installedClipboard.store(clipboard, std::memory_order_release);
}

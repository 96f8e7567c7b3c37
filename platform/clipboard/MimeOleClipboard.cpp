#include "MimeOleClipboard.h"

#include "SystemClipboard.h"

ole::Result MimeOleClipboard::initialize()
{
    // Nothing to ready on this desktop.
    return ole::S_OK;
}

ole::Result MimeOleClipboard::setClipboard(OleDataObject* object, const QString& pasteFolder)
{
    SystemClipboard& clipboard = SystemClipboard::current();
    if (!object) {
        if (clipboard.holdsPeerFiles())
            clipboard.clear();
        return ole::S_OK;
    }
    clipboard.offerPeerFiles(object, pasteFolder);
    return ole::S_OK;
}

#pragma once

#include "KClipboardDll4Qt.h"
#include "KOLEClipboardEndpoints.h"

class KOLEClipboardDll4QtPrivate;
class KOLEClipboardSlotFactory;

// The clipboard of the clipboard sharing manager: the local clipboard watcher
// for watching and for text and images, and the delayed-render file clipboard
// for the peer's file lists, whose files are fetched only when pasted.
class KOLEClipboardDll4Qt : public KClipboardDll4Qt
{
    Q_OBJECT
public:
    // The receive slots are made here and live until destruction, watching or
    // not; `factory` makes their clients and file servers.
    KOLEClipboardDll4Qt(const KOLEClipboardEndpoints& endpoints, KOLEClipboardSlotFactory* factory);
    ~KOLEClipboardDll4Qt() override;

    // Queued to the delayed-render implementation, which keeps the list.
    bool setFiles(const KClipboardFiles& files) override;
    bool setFilesFromPeer(const KClipboardFiles& files, const QString& fromIp);

    KOLEClipboardDll4QtPrivate* fileClipboard() const { return ole_; }

private:
    KOLEClipboardDll4QtPrivate* ole_;
};

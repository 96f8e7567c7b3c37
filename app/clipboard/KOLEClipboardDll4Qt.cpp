#include "KOLEClipboardDll4Qt.h"

#include "KOLEClipboardDll4QtPrivate.h"

KOLEClipboardDll4Qt::KOLEClipboardDll4Qt(const KOLEClipboardEndpoints& endpoints, KOLEClipboardSlotFactory* factory)
    : ole_(new KOLEClipboardDll4QtPrivate(endpoints, factory))
{
}

KOLEClipboardDll4Qt::~KOLEClipboardDll4Qt()
{
    delete ole_;
}

bool KOLEClipboardDll4Qt::setFiles(const KClipboardFiles& files)
{
    return ole_->setFiles(files);
}

bool KOLEClipboardDll4Qt::setFilesFromPeer(const KClipboardFiles& files, const QString& fromIp)
{
    return ole_->setFilesFromPeer(files, fromIp);
}

#include "KOLEClipboardDll4QtPrivate.h"

#include "Clock.h"
#include "KOLEClipboardIObject.h"
#include "KOLEClipboardIStream.h"
#include "KOLEClipboardReceiveFolder.h"
#include "KOLEClipboardSlotFactory.h"
#include "OleClipboard.h"
#include "OleFileGroupDescriptor.h"
#include "ReceiveSlot.h"

#include <QDebug>
#include <QtEndian>

namespace {
constexpr std::uint32_t descriptorFlags = ole::FD_ATTRIBUTES | ole::FD_CREATETIME | ole::FD_ACCESSTIME
                                          | ole::FD_WRITESTIME | ole::FD_FILESIZE | ole::FD_PROGRESSUI;

ole::FormatEtc formatOf(const char* name, std::uint32_t tymed)
{
    ole::FormatEtc format;
    format.cfFormat = ole::registerClipboardFormat(QLatin1String(name));
    format.ptd = nullptr;
    format.dwAspect = ole::DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = tymed;
    return format;
}

QByteArray word32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// Stores a block of global memory; the data object keeps a duplicate.
void storeBlock(KOLEClipboardIObject* object, const char* name, const QByteArray& bytes)
{
    const ole::FormatEtc format = formatOf(name, ole::TYMED_HGLOBAL);
    ole::StgMedium medium;
    medium.tymed = ole::TYMED_HGLOBAL;
    medium.hGlobal = ole::globalAlloc(bytes);
    object->SetData(&format, &medium, false);
    ole::releaseStgMedium(&medium);
}
} // namespace

KOLEClipboardDll4QtPrivate::KOLEClipboardDll4QtPrivate(const KOLEClipboardEndpoints& endpoints,
                                                       KOLEClipboardSlotFactory* factory)
    : endpoints_(endpoints)
{
    if (!factory) {
        qWarning() << "[Clipboard] no file servers: a peer's files cannot be placed on the clipboard";
        return;
    }
    for (int index = 0; index < slotCount; ++index) {
        auto slot = std::make_shared<ReceiveSlot>();
        slot->index = index;
        slot->endpoints = endpoints;
        slot->endpoints.localFilePort = std::uint16_t(endpoints.localFilePort + index);
        slot->fileServer = factory->createFileServer(slot->endpoints);
        slot->client = factory->createClient(slot->endpoints);
        if (!slot->fileServer || !slot->client || !slot->fileServer->begin())
            continue;
        receiveSlots_.append(slot);
    }
}

// The slots' servers and clients go with the last reference to their slot; a
// stream that outlives this object holds none and reads nothing.
KOLEClipboardDll4QtPrivate::~KOLEClipboardDll4QtPrivate() = default;

bool KOLEClipboardDll4QtPrivate::slotInUse(int position) const
{
    return position >= 0 && position < receiveSlots_.size() && receiveSlots_.at(position)->inUse.load();
}

QString KOLEClipboardDll4QtPrivate::slotReceiveFolder(int position) const
{
    if (position < 0 || position >= receiveSlots_.size())
        return {};
    return KOLEClipboardReceiveFolder::forPort(receiveSlots_.at(position)->endpoints.localFilePort);
}

std::shared_ptr<ReceiveSlot> KOLEClipboardDll4QtPrivate::freeSlot() const
{
    for (const auto& slot : receiveSlots_) {
        if (!slot->inUse.load(std::memory_order_acquire))
            return slot;
    }
    return nullptr;
}

bool KOLEClipboardDll4QtPrivate::onSetFiles(KClipboardFiles files)
{
    lastFiles_ = files;
    return true;
}

KOLEClipboardIObject* KOLEClipboardDll4QtPrivate::buildDataObject(const KClipboardFiles& files)
{
    QVector<OleFileGroupDescriptor::Entry> entries;
    entries.reserve(files.list.size());
    for (const KFileInfo& info : files.list) {
        OleFileGroupDescriptor::Entry entry;
        entry.flags = descriptorFlags;
        entry.attributes = info.findData.dwFileAttributes;
        entry.creationTime = info.findData.ftCreationTime.value();
        entry.accessTime = info.findData.ftLastAccessTime.value();
        entry.writeTime = info.findData.ftLastWriteTime.value();
        entry.fileSize = info.fileSize();
        entry.name = info.relativePath.isEmpty() ? info.fileName
                                                 : info.relativePath + QLatin1Char('/') + info.fileName;
        entries.append(entry);
    }
    int tooLong = 0;
    const QByteArray descriptor = OleFileGroupDescriptor::build(entries, &tooLong);
    if (tooLong > 0)
        qWarning() << "[Clipboard]" << tooLong << "names of the peer's list are too long to paste and are left empty";

    auto* object = new KOLEClipboardIObject;
    storeBlock(object, "FileGroupDescriptorW", descriptor);
    storeBlock(object, "AsyncFlag", word32(1));
    storeBlock(object, "UIDisplayed", word32(1));
    storeBlock(object, "Preferred DropEffect", word32(ole::DROPEFFECT_COPY));
    return object;
}

bool KOLEClipboardDll4QtPrivate::setFilesFromPeer(KClipboardFiles files, QString ip)
{
    lastFiles_ = files;
    if (ip.isEmpty())
        return false;
    KOLEClipboardIObject* object = buildDataObject(files);
    auto* stream = new KOLEClipboardIStream(files);
    const ole::FormatEtc contents = formatOf("FileContents", ole::TYMED_ISTREAM);
    ole::StgMedium medium;
    medium.tymed = ole::TYMED_ISTREAM;
    medium.pstm = stream;
    object->SetData(&contents, &medium, true);
    object->setStream(stream);

    const std::shared_ptr<ReceiveSlot> slot = freeSlot();
    if (!slot) {
        object->Release();
        return false;
    }
    slot->client->setRemote(ip, endpoints_.remoteMsgPort);
    slot->peerIp = ip;
    slot->stream = stream;
    stream->setSlot(slot);
    slot->inUse.store(true, std::memory_order_release);
    const QString receiveFolder = KOLEClipboardReceiveFolder::prepare(slot->endpoints.localFilePort);

    OleClipboard& clipboard = OleClipboard::current();
    if (clipboard.initialize() == ole::S_OK)
        qDebug() << "OleInitialize";
    else
        qWarning() << "[Error]: OleInitialize";
    for (int call = 1; call <= clipboardTries; ++call) {
        if (clipboard.setClipboard(object, receiveFolder) != ole::CLIPBRD_E_CANT_OPEN)
            break;
        Clock::current().sleepMs(clipboardRetryMs);
    }
    // The clipboard holds its own reference when it took the object; else the
    // object and its stream go now, which frees the slot.
    object->Release();
    qDebug().noquote() << " KOLEClipboardDll4QtPrivate::" << ip;
    return true;
}

void KOLEClipboardDll4QtPrivate::sendDeviceArray(QByteArray array)
{
    if (const std::shared_ptr<ReceiveSlot> slot = freeSlot())
        slot->client->sendDeviceArray(array);
}

#include "SystemClipboard.h"

#include "OleFileMimeData.h"
#include "PeerFileOffer.h"
#include "QtSystemClipboard.h"
#include "SelectionOwner.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {
QPointer<SystemClipboard> installedClipboard;
QPointer<SystemClipboard> desktopClipboard;
} // namespace

SystemClipboard::SystemClipboard(QObject* parent)
    : QObject(parent)
{
}

SystemClipboard::~SystemClipboard() = default;

QString SystemClipboard::text() const
{
    const QMimeData* data = mimeData();
    return data ? data->text() : QString();
}

QImage SystemClipboard::image() const
{
    const QMimeData* data = mimeData();
    return data ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

QPixmap SystemClipboard::pixmap() const
{
    const QMimeData* data = mimeData();
    return data ? qvariant_cast<QPixmap>(data->imageData()) : QPixmap();
}

bool SystemClipboard::hasFileNames() const
{
    const QMimeData* data = mimeData();
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

QString SystemClipboard::fileNamesText() const
{
    const QMimeData* data = mimeData();
    return data ? QString::fromUtf8(data->data(QStringLiteral("text/uri-list"))) : QString();
}

bool SystemClipboard::holdsPeerFiles() const
{
    // The owner's offer first: the toolkit's clipboard would ask the owner.
    const SelectionOwner* owner = selectionOwner();
    if (owner)
        return owner->holdsOffer();
    return qobject_cast<const OleFileMimeData*>(mimeData()) != nullptr;
}

void SystemClipboard::offerPeerFiles(OleDataObject* object, const QString& pasteFolder)
{
    SelectionOwner* owner = selectionOwner();
    if (owner)
        owner->own(std::make_shared<PeerFileOffer>(object, pasteFolder));
    else
        setMimeData(new OleFileMimeData(object, pasteFolder));
}

SystemClipboard& SystemClipboard::current()
{
    if (installedClipboard)
        return *installedClipboard;
    if (!desktopClipboard)
        desktopClipboard = new QtSystemClipboard(QCoreApplication::instance());
    return *desktopClipboard;
}

void SystemClipboard::install(SystemClipboard* clipboard)
{
    installedClipboard = clipboard;
}

#include "OleFileMimeData.h"

#include "PeerFileOffer.h"

const QString OleFileMimeData::copiedFilesFormat = QStringLiteral("x-special/gnome-copied-files");

OleFileMimeData::OleFileMimeData(OleDataObject* object, const QString& pasteFolder)
    : offer_(std::make_shared<PeerFileOffer>(object, pasteFolder))
{
}

OleFileMimeData::~OleFileMimeData() = default;

QStringList OleFileMimeData::formats() const
{
    return PeerFileOffer::formats();
}

bool OleFileMimeData::hasFormat(const QString& mimeType) const
{
    return PeerFileOffer::offers(mimeType);
}

QString OleFileMimeData::pastedFolder() const
{
    return offer_->pastedFolder();
}

QVariant OleFileMimeData::retrieveData(const QString& mimeType, QVariant::Type type) const
{
    Q_UNUSED(type)
    if (!hasFormat(mimeType))
        return QVariant();
    const QByteArray answer = offer_->requestAndWait(mimeType);
    return answer.isEmpty() ? QVariant() : QVariant(answer);
}

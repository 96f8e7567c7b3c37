#include "OleFileMimeData.h"

#include "OleDataObject.h"
#include "OleFilePaste.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryDir>

namespace {
const QString uriListFormat = QStringLiteral("text/uri-list");
} // namespace

const QString OleFileMimeData::copiedFilesFormat = QStringLiteral("x-special/gnome-copied-files");

OleFileMimeData::OleFileMimeData(OleDataObject* object, const QString& pasteFolder)
    : object_(object)
    , pasteFolder_(pasteFolder)
{
    if (object_)
        object_->AddRef();
}

OleFileMimeData::~OleFileMimeData()
{
    if (object_)
        object_->Release();
}

QStringList OleFileMimeData::formats() const
{
    return {uriListFormat, copiedFilesFormat};
}

bool OleFileMimeData::hasFormat(const QString& mimeType) const
{
    return mimeType == uriListFormat || mimeType == copiedFilesFormat;
}

QString OleFileMimeData::pastedFolder() const
{
    return pasted_ ? pasted_->path() : QString();
}

bool OleFileMimeData::pasteOnce() const
{
    if (pasted_)
        return true;
    if (pasteFolder_.isEmpty() || !QDir().mkpath(pasteFolder_)) {
        qWarning().noquote() << "Clipboard paste: no folder to paste into:" << pasteFolder_;
        return false;
    }
    auto folder = std::make_unique<QTemporaryDir>(QDir(pasteFolder_).filePath(QStringLiteral("paste-XXXXXX")));
    if (!folder->isValid()) {
        qWarning().noquote() << "Clipboard paste:" << folder->errorString();
        return false;
    }
    const OleFilePaste::Result result = OleFilePaste::paste(object_, folder->path());
    if (!result.ok) {
        qWarning().noquote() << "Clipboard paste failed:" << result.error;
        return false;
    }
    items_ = result.items;
    pasted_ = std::move(folder);
    return true;
}

QVariant OleFileMimeData::retrieveData(const QString& mimeType, QVariant::Type type) const
{
    Q_UNUSED(type)
    if (!hasFormat(mimeType) || !pasteOnce())
        return QVariant();
    QByteArray answer;
    if (mimeType == copiedFilesFormat) {
        answer = QByteArrayLiteral("copy");
        for (const QUrl& item : qAsConst(items_))
            answer += '\n' + item.toEncoded();
    } else {
        for (const QUrl& item : qAsConst(items_))
            answer += item.toEncoded() + "\r\n";
    }
    return answer;
}

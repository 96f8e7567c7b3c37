#include "OleFilePaste.h"

#include "OleDataObject.h"
#include "OleFileGroupDescriptor.h"
#include "OleStream.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

#include <vector>

namespace {
constexpr std::uint32_t readChunkBytes = 256 * 1024;

bool safeComponent(const QString& component)
{
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        return false;
    for (const QChar c : component) {
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// One file's contents through its stream into `path`.
bool pasteFile(OleDataObject* object, int index, const OleFileGroupDescriptor::Entry& entry, const QString& path,
               QString* error)
{
    ole::FormatEtc format;
    format.cfFormat = ole::registerClipboardFormat(QStringLiteral("FileContents"));
    format.lindex = index;
    format.tymed = ole::TYMED_ISTREAM;
    ole::StgMedium medium;
    const ole::Result got = object->GetData(&format, &medium);
    if (got != ole::S_OK || medium.tymed != ole::TYMED_ISTREAM || !medium.pstm) {
        ole::releaseStgMedium(&medium);
        *error = QStringLiteral("the contents of %1 are not available (0x%2)")
                     .arg(entry.name, QString::number(std::uint32_t(got), 16));
        return false;
    }
    OleStream* stream = medium.pstm;
    std::uint64_t position = 0;
    stream->Seek(0, ole::STREAM_SEEK_CUR, &position);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ole::releaseStgMedium(&medium);
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    std::vector<char> chunk(readChunkBytes);
    std::uint64_t written = 0;
    bool ok = true;
    while (written < entry.fileSize) {
        std::uint32_t got = 0;
        const ole::Result read = stream->Read(chunk.data(), readChunkBytes, &got);
        if (read != ole::S_OK) {
            *error = QStringLiteral("%1 stopped after %2 of %3 bytes").arg(entry.name).arg(written).arg(entry.fileSize);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // More than the descriptor's size is not this file's.
        const std::uint64_t take = std::min<std::uint64_t>(got, entry.fileSize - written);
        if (file.write(chunk.data(), qint64(take)) != qint64(take)) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            ok = false;
            break;
        }
        written += take;
    }
    ole::releaseStgMedium(&medium);
    if (ok && written < entry.fileSize) {
        *error = QStringLiteral("%1 ended after %2 of %3 bytes").arg(entry.name).arg(written).arg(entry.fileSize);
        ok = false;
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

QStringList OleFilePaste::safeComponents(const QString& name)
{
    QString relative = name;
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QStringList components = relative.split(QLatin1Char('/'));
    for (const QString& component : components) {
        if (!safeComponent(component))
            return {};
    }
    return components;
}

OleFilePaste::Result OleFilePaste::paste(OleDataObject* object, const QString& folder)
{
    Result result;
    if (!object || folder.isEmpty()) {
        result.error = QStringLiteral("nothing to paste");
        return result;
    }
    ole::FormatEtc format;
    format.cfFormat = ole::registerClipboardFormat(QStringLiteral("FileGroupDescriptorW"));
    format.tymed = ole::TYMED_HGLOBAL;
    ole::StgMedium medium;
    const ole::Result got = object->GetData(&format, &medium);
    QVector<OleFileGroupDescriptor::Entry> entries;
    const bool parsed = got == ole::S_OK && medium.tymed == ole::TYMED_HGLOBAL && medium.hGlobal
                        && OleFileGroupDescriptor::parse(medium.hGlobal->bytes, &entries);
    ole::releaseStgMedium(&medium);
    if (!parsed) {
        result.error = QStringLiteral("the file list cannot be read");
        return result;
    }

    const QDir base(folder);
    for (int i = 0; i < entries.size(); ++i) {
        const OleFileGroupDescriptor::Entry& entry = entries.at(i);
        const QStringList components = safeComponents(entry.name);
        if (components.isEmpty()) {
            qWarning().noquote() << "Clipboard paste: an entry named" << entry.name.toUtf8().toPercentEncoding("/ ")
                                 << "would leave the paste folder; left out";
            ++result.leftOut;
            continue;
        }
        const QString relative = components.join(QLatin1Char('/'));
        const QString path = base.filePath(relative);
        const QString parent = QFileInfo(path).path();
        if (!QDir().mkpath(entry.isFolder() ? path : parent)) {
            result.error = QStringLiteral("%1 cannot be made").arg(entry.isFolder() ? path : parent);
            return result;
        }
        if (!entry.isFolder() && !pasteFile(object, i, entry, path, &result.error))
            return result;
        if (components.size() == 1) {
            const QUrl item = QUrl::fromLocalFile(path);
            if (!result.items.contains(item))
                result.items.append(item);
        }
    }
    result.ok = true;
    return result;
}

#include "OleFilePaste.h"

#include "OleDataObject.h"
#include "OleFileGroupDescriptor.h"
#include "OleStream.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The stored file becomes the pasted one: a rename within one file system, a
// copy (then the stored file removed) across two.
bool takeOver(const QString& stored, const QString& path, QString* error)
{
    if (std::rename(QFile::encodeName(stored).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QFile from(stored);
    QSaveFile to(path);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, from.isOpen() ? to.errorString() : from.errorString());
        return false;
    }
    std::vector<char> chunk(readChunkBytes);
    for (;;) {
        const qint64 got = from.read(chunk.data(), qint64(chunk.size()));
        if (got < 0 || (got > 0 && to.write(chunk.data(), got) != got)) {
            *error = QStringLiteral("%1: %2").arg(path, got < 0 ? from.errorString() : to.errorString());
            to.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
    }
    if (!to.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, to.errorString());
        return false;
    }
    from.remove();
    return true;
}

// Reads a stream that stores its file to its end, keeping nothing, and takes
// the stored file over once it is complete and of the listed size.
bool pasteStoredFile(OleStream* stream, const OleFileGroupDescriptor::Entry& entry, const QString& path,
                     QString* error)
{
    std::vector<char> chunk(readChunkBytes);
    std::uint64_t handed = 0;
    while (handed < entry.fileSize) {
        std::uint32_t got = 0;
        if (stream->Read(chunk.data(), readChunkBytes, &got) != ole::S_OK) {
            *error = QStringLiteral("%1 stopped after %2 of %3 bytes").arg(entry.name).arg(handed).arg(entry.fileSize);
            return false;
        }
        if (got == 0)
            break;
        handed += got;
    }
    if (handed < entry.fileSize) {
        *error = QStringLiteral("%1 ended after %2 of %3 bytes").arg(entry.name).arg(handed).arg(entry.fileSize);
        return false;
    }
    QString stored;
    if (!stream->takeStoredFile(&stored)) {
        *error = QStringLiteral("%1 was not stored whole").arg(entry.name);
        return false;
    }
    const qint64 size = QFileInfo(stored).size();
    if (std::uint64_t(size) != entry.fileSize) {
        *error = QStringLiteral("%1 was stored with %2 of %3 bytes").arg(entry.name).arg(size).arg(entry.fileSize);
        QFile::remove(stored);
        return false;
    }
    return takeOver(stored, path, error);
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
    if (stream->storesFile()) {
        const bool taken = pasteStoredFile(stream, entry, path, error);
        ole::releaseStgMedium(&medium);
        return taken;
    }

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

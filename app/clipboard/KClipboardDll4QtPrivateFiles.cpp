// The file list of copied files: the URL text decoded, the copied items and the
// walk of copied folders.
#include "KClipboardDll4QtPrivate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

namespace {
// "file:///" ends with the "/" that starts an absolute path here; a drive path
// of the other desktop's form (C:/x) has none.
QString pathOfUrlPart(const QString& part)
{
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:"));
    if (drivePath.match(part).hasMatch())
        return part;
    return QLatin1Char('/') + part;
}
} // namespace

QString KClipboardDll4QtPrivate::decodeUrlText(const QString& text)
{
    QByteArray bytes;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const short value = text.mid(i + 1, 2).toShort(&ok, 16);
            bytes.append(ok ? char(value) : '\0');
            i += 2;
            continue;
        }
        bytes.append(QString(text.at(i)).toUtf8());
    }
    return QTextCodec::codecForName("utf8")->toUnicode(bytes);
}

KClipboardFiles KClipboardDll4QtPrivate::collectClipboardFiles(const QString& uriListText)
{
    KClipboardFiles files;
    // text/uri-list ends every line with CR LF; a lone CR or LF ends one too.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QStringList lines = uriListText.split(lineEnd, Qt::SkipEmptyParts);
    bool first = true;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = decodeUrlText(line).split(QStringLiteral("file:///"), Qt::KeepEmptyParts);
        parts.removeFirst();
        for (const QString& part : qAsConst(parts)) {
            const QString path = pathOfUrlPart(part);
            // Each copied item's own folder is the base of its entries, so the
            // other PC asks for exactly the paths that were copied.
            const QString itemBase = QFileInfo(path).absoluteDir().absolutePath();
            if (first) {
                files.basePath = itemBase;
                first = false;
            }
            appendFileInfo(files.list, itemBase, QString(), path);
        }
    }
    return files;
}

void KClipboardDll4QtPrivate::appendFileInfo(KFileInfoList& list, const QString& basePath,
                                             const QString& relativePath, const QString& path)
{
    const QFileInfo item(path);
    if (!item.isFile() && !item.isDir())
        return;
    KFileInfo info;
    info.basePath = basePath;
    info.relativePath = relativePath;
    info.fileName = item.fileName();
    info.isDir = item.isDir();
    if (FileFindData::find(path, &info.findData)) {
        std::copy(std::begin(info.findData.cFileName), std::end(info.findData.cFileName), info.nameCopy);
        list.append(info);
    }
    if (!item.isDir())
        return;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                           QDir::DirsFirst | QDir::Name);
    const QString inside = relativePath + QLatin1Char('/') + item.fileName();
    for (const QFileInfo& entry : entries) {
        // A linked folder inside a copied folder is not walked: a link back up
        // the tree would walk forever.
        if (entry.isSymLink() && entry.isDir())
            continue;
        appendFileInfo(list, basePath, inside, entry.absoluteFilePath());
    }
}

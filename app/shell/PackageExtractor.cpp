#include "PackageExtractor.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipfileinfo.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Unix file type bits in the upper half of a zip entry's external attributes.
constexpr quint32 UnixTypeMask = 0170000;
constexpr quint32 UnixSymbolicLink = 0120000;

struct Entry
{
    QString name;     // as stored in the package
    QString relative; // checked path below the package folder
    bool directory = false;
};

bool isInside(const QString& root, const QString& path)
{
    return path.startsWith(root + QLatin1Char('/'));
}

} // namespace

QString PackageExtractor::checkedEntryPath(const QString& entryName)
{
    if (entryName.isEmpty() || entryName.contains(QChar(0)))
        return QString();
    // "\" counts as a separator too: on Windows it is one.
    if (entryName.startsWith(QLatin1Char('/')) || entryName.startsWith(QLatin1Char('\\')))
        return QString();
    if (entryName.contains(QLatin1Char(':')))
        return QString(); // drive letters and alternate data streams
    const QStringList parts = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return QString();
        if (part == QLatin1String("."))
            continue;
        kept << part;
    }
    if (kept.isEmpty())
        return QString();
    const bool directory = entryName.endsWith(QLatin1Char('/')) || entryName.endsWith(QLatin1Char('\\'));
    return kept.join(QLatin1Char('/')) + (directory ? QStringLiteral("/") : QString());
}

bool PackageExtractor::extract(const QString& zipPath, const QString& targetFolder, QStringList* extracted)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical().noquote() << "package cannot be opened:" << zipPath << "error" << zip.getZipError();
        return false;
    }

    // First pass: judge every entry; nothing is written for a refused package.
    QList<Entry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            qCritical().noquote() << "package entry cannot be read:" << zipPath;
            return false;
        }
        Entry entry;
        entry.name = info.name;
        entry.relative = checkedEntryPath(info.name);
        if (entry.relative.isEmpty()) {
            qCritical().noquote() << "package refused, entry outside its folder:" << zipPath << info.name;
            return false;
        }
        if (((info.externalAttr >> 16) & UnixTypeMask) == UnixSymbolicLink) {
            qCritical().noquote() << "package refused, entry is a link:" << zipPath << info.name;
            return false;
        }
        entry.directory = entry.relative.endsWith(QLatin1Char('/'));
        entries << entry;
    }
    if (zip.getZipError() != UNZ_OK) {
        qCritical().noquote() << "package cannot be listed:" << zipPath << "error" << zip.getZipError();
        return false;
    }

    if (!QDir().mkpath(targetFolder)) {
        qCritical().noquote() << "package folder cannot be created:" << targetFolder;
        return false;
    }
    const QString root = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty()) {
        qCritical().noquote() << "package folder cannot be resolved:" << targetFolder;
        return false;
    }
    const QDir rootDir(root);

    QStringList written;
    auto fail = [&written](const QString& reason, const QString& name) {
        qCritical().noquote() << reason << name;
        for (const QString& path : qAsConst(written))
            QFile::remove(path);
        return false;
    };

    // Second pass: write. Each target is checked again on disk, so that a link
    // already present in the folder cannot lead a file out of it.
    for (const Entry& entry : qAsConst(entries)) {
        const QString target = QDir::cleanPath(rootDir.filePath(entry.relative));
        if (!isInside(root, target))
            return fail(QStringLiteral("package refused, entry outside its folder:"), entry.name);
        const QString folder = entry.directory ? target : QFileInfo(target).path();
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("package folder cannot be created:"), folder);
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (canonicalFolder != root && !isInside(root, canonicalFolder))
            return fail(QStringLiteral("package refused, folder leads outside:"), entry.name);
        if (entry.directory)
            continue;
        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.isDir())
            return fail(QStringLiteral("package refused, target is a link or folder:"), entry.name);

        if (!zip.setCurrentFile(entry.name))
            return fail(QStringLiteral("package entry cannot be found:"), entry.name);
        QuaZipFile source(&zip);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("package entry cannot be read:"), entry.name);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("package file cannot be written:"), target);
        written << target;
        char buffer[64 * 1024];
        qint64 count = 0;
        while ((count = source.read(buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, count) != count)
                return fail(QStringLiteral("package file cannot be written:"), target);
        }
        out.close();
        source.close();
        // The CRC is checked on close; a damaged entry fails here.
        if (count < 0 || source.getZipError() != UNZ_OK)
            return fail(QStringLiteral("package entry is damaged:"), entry.name);
    }

    if (extracted)
        *extracted = written;
    return true;
}

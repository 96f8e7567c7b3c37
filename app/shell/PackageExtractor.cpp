#include "PackageExtractor.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipfileinfo.h>

#include "SettingsStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSaveFile>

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

constexpr qint64 PackageMiB = 1024 * 1024;
constexpr qint64 PackageLargestLimitMiB = 4096;

PackageExtractor::SizeLimits& takenSizeLimits()
{
    static PackageExtractor::SizeLimits limits = PackageExtractor::defaultSizeLimits();
    return limits;
}

// A bound from the settings file in whole MiB, or 0 when the value is refused.
qint64 limitFromSetting(const QJsonValue& value)
{
    qint64 mib = 0;
    if (value.isDouble() && value.toDouble() == static_cast<double>(value.toInt(0)))
        mib = value.toInt(0);
    else if (value.isString())
        mib = value.toString().trimmed().toLongLong();
    return mib >= 1 && mib <= PackageLargestLimitMiB ? mib * PackageMiB : 0;
}

// The folders that mkpath(folder) would create, the deepest first.
QStringList missingFolders(const QString& folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !path.isEmpty() && !QFileInfo::exists(path);) {
        missing << path;
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return missing;
}

// Writes one entry beside its target, which takes the name only once the entry
// is whole: on any failure nothing is left under the target's name and the
// reason is returned (empty on success). writtenTotal counts what the package
// really unpacks to, whatever its entries declare.
QString writePackageEntry(QuaZip& zip, const QString& name, const QString& target,
                          const PackageExtractor::SizeLimits& limits, qint64* writtenTotal)
{
    if (!zip.setCurrentFile(name))
        return QStringLiteral("package entry cannot be found:");
    QuaZipFile source(&zip);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("package entry cannot be read:");
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("package file cannot be written (%1):").arg(out.errorString());
    char buffer[64 * 1024];
    qint64 count = 0;
    qint64 entryWritten = 0;
    while ((count = source.read(buffer, sizeof buffer)) > 0) {
        entryWritten += count;
        *writtenTotal += count;
        if (entryWritten > limits.entryBytes || *writtenTotal > limits.totalBytes)
            return QStringLiteral("package refused, it unpacks to more than its size bounds at entry:");
        if (out.write(buffer, count) != count)
            return QStringLiteral("package file cannot be written (%1):").arg(out.errorString());
    }
    source.close();
    // The CRC is checked on close; a damaged entry fails here.
    if (count < 0 || source.getZipError() != UNZ_OK)
        return QStringLiteral("package entry is damaged:");
    // A disk that fills up part-way takes the first bytes only; commit() alone
    // would not tell, so the flush is checked first.
    if (!out.flush() || !out.commit())
        return QStringLiteral("package file cannot be written (%1):").arg(out.errorString());
    return QString();
}

} // namespace

PackageExtractor::SizeLimits PackageExtractor::defaultSizeLimits()
{
    return SizeLimits{64 * PackageMiB, 256 * PackageMiB};
}

PackageExtractor::SizeLimits PackageExtractor::sizeLimits()
{
    return takenSizeLimits();
}

void PackageExtractor::setSizeLimits(const SizeLimits& limits)
{
    takenSizeLimits() = limits;
}

void PackageExtractor::applySettings(SettingsStore* settings)
{
    SizeLimits limits = defaultSizeLimits();
    if (settings) {
        const struct
        {
            const char* key;
            qint64 SizeLimits::*bound;
        } rows[] = {{"PackageEntryLimitMiB", &SizeLimits::entryBytes}, {"PackageTotalLimitMiB", &SizeLimits::totalBytes}};
        for (const auto& row : rows) {
            const QJsonValue value = settings->getValue(QString::fromLatin1(row.key), false);
            if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
                continue;
            const qint64 bytes = limitFromSetting(value);
            if (bytes > 0)
                limits.*row.bound = bytes;
            else
                qCritical().noquote() << "Package size bound" << row.key << "refused, not a whole number of MiB from 1 to"
                                      << PackageLargestLimitMiB << "; using" << (limits.*row.bound / PackageMiB) << "MiB";
        }
    }
    setSizeLimits(limits);
}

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
    const SizeLimits limits = sizeLimits();
    qint64 declaredTotal = 0;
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
        if (!entry.directory) {
            // The sizes the package declares; what is written is counted again
            // below, in case the package lies about them.
            if (info.uncompressedSize > static_cast<quint64>(limits.entryBytes)) {
                qCritical().noquote() << "package refused, entry unpacks to more than" << limits.entryBytes
                                      << "bytes:" << zipPath << info.name << info.uncompressedSize;
                return false;
            }
            declaredTotal += static_cast<qint64>(info.uncompressedSize);
            if (declaredTotal > limits.totalBytes) {
                qCritical().noquote() << "package refused, it unpacks to more than" << limits.totalBytes
                                      << "bytes at entry:" << zipPath << info.name;
                return false;
            }
        }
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
    QStringList madeFolders;
    auto fail = [&written, &madeFolders](const QString& reason, const QString& name) {
        qCritical().noquote() << reason << name;
        for (const QString& path : qAsConst(written))
            QFile::remove(path);
        for (const QString& folder : qAsConst(madeFolders))
            QDir().rmdir(folder); // only when empty: nothing that was there before goes
        return false;
    };

    // Second pass: write. Each target is checked again on disk, so that a link
    // already present in the folder cannot lead a file out of it. Each file is
    // written beside its target and takes its name only once it is whole.
    qint64 writtenTotal = 0;
    for (const Entry& entry : qAsConst(entries)) {
        const QString target = QDir::cleanPath(rootDir.filePath(entry.relative));
        if (!isInside(root, target))
            return fail(QStringLiteral("package refused, entry outside its folder:"), entry.name);
        const QString folder = entry.directory ? target : QFileInfo(target).path();
        const QStringList missing = missingFolders(folder);
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("package folder cannot be created:"), folder);
        madeFolders = missing + madeFolders;
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (canonicalFolder != root && !isInside(root, canonicalFolder))
            return fail(QStringLiteral("package refused, folder leads outside:"), entry.name);
        if (entry.directory)
            continue;
        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.isDir())
            return fail(QStringLiteral("package refused, target is a link or folder:"), entry.name);

        const QString failure = writePackageEntry(zip, entry.name, target, limits, &writtenTotal);
        if (!failure.isEmpty())
            return fail(failure, entry.name);
        written << target;
    }

    if (extracted)
        *extracted = written;
    return true;
}

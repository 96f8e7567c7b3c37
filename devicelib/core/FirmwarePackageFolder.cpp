#include "FirmwarePackageFolder.h"

#include "FirmwareAnswer.h"

#include <QDir>
#include <QFileInfo>

namespace {
FirmwarePackageFolder refusedFolder(const QVariantMap& refusal)
{
    return {QString(), refusal};
}

// The regular files of a folder, hidden ones left out, in listing order.
QStringList packageFileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Whether `folder` has a subfolder of exactly this name (case counts).
bool hasPackageSubfolder(const QString& folder, const QString& name)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted).contains(name, Qt::CaseSensitive);
}

// The text after the name's last dot, upper-cased; empty without a dot.
QString packageSuffixOf(const QString& name)
{
    return QFileInfo(name).suffix().toUpper();
}

int fotCount(const QString& folder)
{
    int count = 0;
    for (const QString& name : packageFileNames(folder))
        count += packageSuffixOf(name) == QLatin1String("FOT") ? 1 : 0;
    return count;
}
} // namespace

FirmwarePackageFolder::FirmwarePackageFolder(QString folder, QVariantMap refused)
    : binFolder(std::move(folder))
    , refusal(std::move(refused))
{
}

bool FirmwarePackageFolder::exists(const QString& folder, QVariantMap* refusal)
{
    if (!folder.isEmpty() && QDir(folder).exists())
        return true;
    *refusal = FirmwareAnswer::refused(QStringLiteral("File directory does not exist! \"%1\"").arg(folder),
                                       "File directory does not exist.");
    return false;
}

FirmwarePackageFolder FirmwarePackageFolder::singleImage(const QString& folder, const ImageRule& rule)
{
    const QStringList files = packageFileNames(folder);
    if (files.size() == 1) {
        if (!rule.suffixes.contains(packageSuffixOf(files.first())))
            return refusedFolder(FirmwareAnswer::refused("Invalid file."));
        return {folder, {}};
    }
    if (!hasPackageSubfolder(folder, rule.subfolder))
        return refusedFolder(FirmwareAnswer::invalidFolder());
    const QString inner = QDir(folder).filePath(rule.subfolder);
    const QStringList innerFiles = packageFileNames(inner);
    if (innerFiles.size() != rule.subfolderFiles)
        return refusedFolder(FirmwareAnswer::refused("There are multiple files in the directory."));
    const QStringList& accepted =
        rule.subfolderSuffixes.isEmpty() ? rule.suffixes : rule.subfolderSuffixes;
    for (const QString& name : innerFiles) {
        if (!accepted.contains(packageSuffixOf(name)))
            return refusedFolder(FirmwareAnswer::refused("Invalid file."));
    }
    return {inner, {}};
}

FirmwarePackageFolder FirmwarePackageFolder::imagePair(const QString& folder)
{
    QString source = folder;
    QStringList files = packageFileNames(folder);
    if (files.size() != 2) {
        const QString subfolder = QStringLiteral("transparent");
        if (!hasPackageSubfolder(folder, subfolder))
            return refusedFolder(FirmwareAnswer::invalidFolder());
        source = QDir(folder).filePath(subfolder);
        files = packageFileNames(source);
        if (files.size() != 2)
            return refusedFolder(FirmwareAnswer::refused("There are multiple files in the directory."));
    }
    if (packageSuffixOf(files.first()) != QLatin1String("BIN"))
        return refusedFolder(FirmwareAnswer::refused("Invalid file."));
    return {source, {}};
}

FirmwarePackageFolder FirmwarePackageFolder::fotImage(const QString& folder)
{
    const int count = fotCount(folder);
    if (count == 1)
        return {folder, {}};
    if (count > 1)
        return refusedFolder(FirmwareAnswer::refused("There are multiple FOT files in the directory."));
    const QString subfolder = QStringLiteral("app");
    if (!hasPackageSubfolder(folder, subfolder))
        return refusedFolder(FirmwareAnswer::invalidFolder());
    const QString inner = QDir(folder).filePath(subfolder);
    if (fotCount(inner) != 1)
        return refusedFolder(FirmwareAnswer::refused("Invalid FOT file count in the directory."));
    return {inner, {}};
}

FirmwarePackageFolder FirmwarePackageFolder::realtekImages(const QString& folder)
{
    FirmwarePackageFolder package;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString key = name.toLower();
        if (key == QLatin1String("stack") || key == QLatin1String("app"))
            package.images.insert(key, QDir(folder).filePath(name));
    }
    if (package.images.isEmpty())
        return refusedFolder(FirmwareAnswer::invalidFolder());
    return package;
}

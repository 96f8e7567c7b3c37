#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The folder rules of the firmware packages: where in the folder the user
// chose the image lies, and which files it may hold. A rule gives the folder
// that holds the image (or, for the Realtek packages, the images by name), or
// the answer that refuses the package; suffixes are compared upper-cased,
// hidden files do not count.
class FirmwarePackageFolder
{
public:
    // One image directly in the folder, or the files of one subfolder.
    struct ImageRule
    {
        ImageRule(QStringList accepted = {}, QString folderName = QStringLiteral("app"), int folderFiles = 1,
                  QStringList folderSuffixes = {})
            : suffixes(std::move(accepted))
            , subfolder(std::move(folderName))
            , subfolderFiles(folderFiles)
            , subfolderSuffixes(std::move(folderSuffixes))
        {
        }
        QStringList suffixes;
        QString subfolder;
        // How many files the subfolder holds, and their suffixes (empty: `suffixes`).
        int subfolderFiles;
        QStringList subfolderSuffixes;
    };

    FirmwarePackageFolder(QString folder = QString(), QVariantMap refused = QVariantMap());

    // False, with the refusal in `refusal`, for an empty name or a missing folder.
    static bool exists(const QString& folder, QVariantMap* refusal);
    static FirmwarePackageFolder singleImage(const QString& folder, const ImageRule& rule);
    // Two files in the folder or in its "transparent" subfolder, the first
    // listed a BIN image.
    static FirmwarePackageFolder imagePair(const QString& folder);
    // Exactly one FOT image in the folder, or, with none there, in its "app"
    // subfolder; other files do not matter.
    static FirmwarePackageFolder fotImage(const QString& folder);
    // The "stack" and "app" subfolders, their names compared in lower case. A
    // folder with neither holds nothing to send: it is refused rather than
    // answered as started.
    static FirmwarePackageFolder realtekImages(const QString& folder);

    bool passed() const { return refusal.isEmpty(); }

    QString binFolder;
    QVariantMap refusal;
    // The Realtek images by name ("stack", "app"), in place of `binFolder`.
    QMap<QString, QString> images;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class SettingsStore;

// Unpacks a downloaded firmware package (zip) into its package folder, entry by
// entry. The whole package is checked before the first byte is written: an
// entry with an absolute path, a drive letter, a ".." step or a link refuses
// the package, and every target must lie inside the package folder. So does a
// package that would unpack to more than the size bounds: a few kilobytes of
// zip can hold gigabytes of zeros, which would fill the user's disk.
class PackageExtractor
{
public:
    // The most one entry and all entries together may unpack to, in bytes.
    struct SizeLimits
    {
        qint64 entryBytes = 0;
        qint64 totalBytes = 0;
    };

    // Returns false and logs why when the package is refused (nothing is
    // written) or cannot be written (the files written so far are removed; a
    // file being written never appears under its name half-written). On
    // success, extracted (when given) receives the absolute paths of the files
    // written.
    static bool extract(const QString& zipPath, const QString& targetFolder, QStringList* extracted = nullptr);

    // The entry name as a clean relative path below the package folder, or an
    // empty string when the entry must be refused. Directory entries keep
    // their trailing "/".
    static QString checkedEntryPath(const QString& entryName);

    // The bounds of every extraction: the settings' bounds when they were
    // taken, else the defaults (64 MiB an entry, 256 MiB a package: firmware
    // images are a few megabytes at most).
    static SizeLimits sizeLimits();
    static SizeLimits defaultSizeLimits();
    static void setSizeLimits(const SizeLimits& limits);
    // Takes the bounds that the settings file names, in whole MiB, under
    // "PackageEntryLimitMiB" and "PackageTotalLimitMiB" (1 ... 4096, a number or
    // its decimal text); a missing key keeps the default, any other value is
    // refused with a log line and keeps it too. Called once by the main window
    // after the settings store is made; GUI thread only.
    static void applySettings(SettingsStore* settings);
};

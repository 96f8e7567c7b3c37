#pragma once

#include <QString>
#include <QStringList>

// Unpacks a downloaded firmware package (zip) into its package folder, entry by
// entry. The whole package is checked before the first byte is written: an
// entry with an absolute path, a drive letter, a ".." step or a link refuses
// the package, and every target must lie inside the package folder.
class PackageExtractor
{
public:
    // Returns false and logs why when the package is refused (nothing is
    // written) or cannot be written (the files written so far are removed). On success, extracted (when
    // given) receives the absolute paths of the files written.
    static bool extract(const QString& zipPath, const QString& targetFolder, QStringList* extracted = nullptr);

    // The entry name as a clean relative path below the package folder, or an
    // empty string when the entry must be refused. Directory entries keep
    // their trailing "/".
    static QString checkedEntryPath(const QString& entryName);
};

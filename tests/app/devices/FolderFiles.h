#pragma once

// The files below a package folder as a scripted device's upgrade finds them:
// relative to the folder, sorted.

#include <QDir>
#include <QDirIterator>
#include <QStringList>

inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << QDir(folder).relativeFilePath(found.next());
    files.sort();
    return files;
}

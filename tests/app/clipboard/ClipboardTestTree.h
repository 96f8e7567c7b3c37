#pragma once

#include "KClipboardDll4QtPrivate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

// What a folder holds below it (hidden entries too), relative and sorted.
inline QStringList clipboardTestFilesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The owner's side of a file list in a temporary folder: the folder D with
// a.txt and b.bin, and the list that copying D gives.
struct ClipboardTestTree
{
    QTemporaryDir dir;

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // Copies the items (relative paths) as a file manager would.
    KClipboardFiles copy(const QStringList& items) const
    {
        QString uris;
        for (const QString& item : items)
            uris += QStringLiteral("file://") + path(item) + QStringLiteral("\r\n");
        return KClipboardDll4QtPrivate::collectClipboardFiles(uris);
    }

    // D, D/a.txt (5 bytes), D/b.bin (`bSize` bytes of a pattern).
    KClipboardFiles folderWithTwoFiles(int bSize = 3) const
    {
        write(QStringLiteral("D/a.txt"), "hello");
        QByteArray b(bSize, '\0');
        for (int i = 0; i < bSize; ++i)
            b[i] = char(i * 7 + 1);
        write(QStringLiteral("D/b.bin"), b);
        return copy({QStringLiteral("D")});
    }
};

// A cache folder of this test process's own, for the receive folders: test
// programs running at once must not share (and empty) each other's.
inline void useOwnCacheFolder()
{
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
}

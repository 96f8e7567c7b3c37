#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes zip packages for the tests, with entry names and attributes as given,
// including the hostile ones a real archiver would refuse to make.
struct NetTestZipEntry
{
    QString name;
    QByteArray data;
    quint32 unixMode = 0100644; // regular file; 0120777 makes a link
};

bool writeTestZip(const QString& path, const QList<NetTestZipEntry>& entries);

// One entry of zeros: size bytes of content, declared in the package as
// declaredSize bytes (-1: as size), so that a package can also lie about it.
struct NetTestZeroEntry
{
    QString name;
    qint64 size = 0;
    qint64 declaredSize = -1;
};

// Writes a package of zero-filled entries without ever holding or compressing
// their content: the compressed form of one MiB of zeros is repeated, so a
// package of a few hundred kilobytes can unpack to a gigabyte, as a hostile
// one does. Sizes below 4 GiB.
bool writeZeroZip(const QString& path, const QList<NetTestZeroEntry>& entries);

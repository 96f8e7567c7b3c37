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

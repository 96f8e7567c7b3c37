#pragma once

#include "FileFindData.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One copied file or folder, or one entry inside a copied folder at any depth:
// what a search of its path found, and where it sits below its item's folder.
struct KFileInfo
{
    FileFindData findData;
    char16_t nameCopy[FileFindData::nameUnits] = {};
    // The folder that holds the copied item this entry belongs to.
    QString basePath;
    // The folder of the entry below basePath: empty for a copied item itself,
    // else "/" and the folder names joined with "/" (/Photos, /Photos/Trips).
    QString relativePath;
    QString fileName;
    bool isDir = false;

    // basePath, "/", relativePath, "/", fileName, with every "//" made "/": the
    // path by which the other PC asks for the file.
    QString fullPath() const;
    std::uint64_t fileSize() const { return findData.fileSize(); }
};

using KFileInfoList = QList<KFileInfo>;

Q_DECLARE_METATYPE(KFileInfo)
Q_DECLARE_METATYPE(KFileInfoList)

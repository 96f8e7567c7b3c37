#pragma once

#include "KFileInfo.h"

#include <QJsonObject>
#include <QMetaType>

// The files and folders one clipboard holds, as the peers exchange them: the
// folder of the first copied item and every entry in walking order. The JSON
// form carries every number as a string of decimal digits (times as one 64-bit
// number), never the name arrays.
struct KClipboardFiles
{
    QString basePath;
    KFileInfoList list;

    QJsonObject toJson() const;
    // Replaces basePath and list by what the object holds; what is missing or of
    // another JSON type reads as empty, false or 0.
    void fromJson(const QJsonObject& object);

    // Registers the three types under "KFileInfo", "KFileInfoList" and
    // "KClipboardFiles" for queued signals.
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(KClipboardFiles)

#pragma once

#include "ReadDataHandler.h"
#include "VariantMaps.h"

#include <QString>
#include <QVariantMap>

// Small helpers shared by the source files of ReadDataHandler.
namespace ReadDataHandlerPrivate {

inline bool isLayered(int taskType)
{
    return taskType == ReadDataHandler::ReadKeyInfoList
        || taskType == ReadDataHandler::ReadDPIKeyInfoList;
}

inline bool isSupported(const QString& flag, const QVariantMap& supportMap)
{
    return supportMap.value(flag).toBool();
}

inline QString codeOf(const QVariantMap& map)
{
    return map.value(QStringLiteral("code")).toString();
}

// What a read says when its device went away or stopped being current.
inline QString deviceGoneText()
{
    return QStringLiteral("Device disconnected");
}

using VariantMaps::dataMapOf;
using VariantMaps::succeeded;

} // namespace ReadDataHandlerPrivate

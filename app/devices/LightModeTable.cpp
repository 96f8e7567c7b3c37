/*
 * Turns one named array of a device's built-in profile into a map keyed by mode index, and looks
 * entries up in it with a default entry for a miss.
 */
#include "LightModeTable.h"

#include "DeviceProfile.h"

#include <QJsonArray>
#include <QJsonObject>

LightModeTable::Table LightModeTable::load(const QString& deviceName, const QString& key)
{
    Table table;
    QJsonObject profile;
    if (!DeviceProfile::load(deviceName, &profile))
        return table;
    for (const QJsonValue& value : profile.value(key).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        LightModeEntry mode;
        // toVariant lets the index be a JSON number or a numeric text, so 3 and "3" both give 3;
        // an entry without an index stays at -1 and is stored under that key.
        if (object.contains(QLatin1String("index")))
            mode.index = object.value(QLatin1String("index")).toVariant().toInt();
        if (object.contains(QLatin1String("text")))
            mode.text = object.value(QLatin1String("text")).toString();
        mode.hasSpeed = object.value(QLatin1String("hasSpeed")).toBool();
        mode.hasBrightness = object.value(QLatin1String("hasBrightness")).toBool();
        mode.hasChangeableColor = object.value(QLatin1String("hasChangeableColor")).toBool();
        table.insert(mode.index, mode);
    }
    return table;
}

LightModeEntry LightModeTable::entry(const Table& table, int index)
{
    return table.value(index, LightModeEntry());
}

#pragma once

#include <QMap>
#include <QString>

// One light mode of a device profile's light-mode table ("lightMode",
// "sidelightMode", "NameplateLightMode"). A lookup of an index that the table
// lacks yields this default entry.
struct LightModeEntry
{
    int index = -1;
    QString text;
    bool hasSpeed = false;
    bool hasBrightness = false;
    bool hasChangeableColor = false;
};
// The lighting page's name for one entry of the table.
using LightModeConfig = LightModeEntry;

// The light-mode tables of the built-in device profiles, as the overview pages
// read them.
class LightModeTable
{
public:
    using Table = QMap<int, LightModeEntry>;

    // The entries of the profile's array under key, by index; a later entry with
    // the same index replaces an earlier one. A profile that is missing, does not
    // parse or is no object gives an empty table.
    static Table load(const QString& deviceName, const QString& key);
    static LightModeEntry entry(const Table& table, int index);
};

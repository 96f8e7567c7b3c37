#pragma once

#include <QHash>
#include <QString>
#include <QVector>

// One key function of the key-code table, with the fields the overview reads.
struct OverviewKeyFunction
{
    QString keyword;
    QString name;
    QString alias;
    int type = 0;
    int stype = 0;
    int code = 0;
    int modifierCode = 0;
    QString image;
};

// One button of the current mouse, in the order of its profile's "layout".
struct OverviewLayoutKey
{
    int key = -1;   // the button number the device API expects
    int code = -1;  // the factory function's code; 0 when unknown, -1 without "keywords"
    QString alias;  // the factory function's short name
};

// One key of a keyboard's drawn layout: its factory function and its number.
struct OverviewKeyboardKey
{
    QString keywords;
    int key = 0;
};

// Readers of the built-in key tables that the overview needs: the key-code
// table ":/DeviceProfile/keycode.json" and the key records of a keyboard's
// device profile. A missing or malformed resource gives an empty result.
class OverviewKeyTables
{
public:
    using KeyCodeTable = QHash<QString, OverviewKeyFunction>;

    // The table with the labels of the given keyboard layout ("standard").
    static KeyCodeTable loadKeyCodeTable(const QString& country = QStringLiteral("standard"));
    // The keys of the rows of the profile's "layout", in layout order.
    static QVector<OverviewKeyboardKey> loadKeyboardKeys(const QString& deviceName);
};

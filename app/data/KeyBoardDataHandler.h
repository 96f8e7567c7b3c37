#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One entry of the key-code table.
struct KeyCodeInfo
{
    QString keywords;
    QString name;
    QString alias;
    int type = 0;
    int stype = 0;
    int code = 0;
    int mCode = 0;
    QString image;
    QString tip;
    QVariantList sysCode;
};

// One key of a drawn layout, in key units (one unit is a standard key's width).
struct KeyRect
{
    QString name;
    int key = 0;
    QString text;
    QString subText;
    int state = 0;
    QString image;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

class KeyboardLayoutInfo
{
public:
    virtual ~KeyboardLayoutInfo() = default;
    double width = 0;
    double height = 0;
    int funcIndex = 0;
    QVariantMap context;
    QList<KeyRect> keys;
};

class KeyboardConfigInfo
{
public:
    virtual ~KeyboardConfigInfo() = default;
    double width = 0;
    double height = 0;
    int layer = 0;
    QVariantMap extra;
    QVariantMap image;
    QList<KeyRect> keys;
    QList<int> keyIds;
};

// Loaders of the key tables built into the program: the key-code table, the
// layout grid and key rectangles of a device profile, and the key catalogues.
// All static and stateless: each call reads its resource afresh.
class KeyBoardDataHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int GridRows = 10;
    static constexpr int GridColumns = 100;

    explicit KeyBoardDataHandler(QObject* parent = nullptr);

    static QHash<QString, KeyCodeInfo> loadKeyCodeTable(const QHash<QString, QString>& options);
    // grid: GridRows x GridColumns cells in quarter key units.
    static bool buildKeyGrid(const QString& deviceName, int* grid, int& rowCount, int& columnCount);
    static KeyboardLayoutInfo loadLayoutInfo(const QString& key, const QString& file);
    static KeyboardConfigInfo loadConfigInfo(const QString& deviceName);
    static QVariantList loadRollerKeys(const QString& kind, const QString& file);
};

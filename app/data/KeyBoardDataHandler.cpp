/*
 * Turns JSON from the resource folder and from device profiles into key code tables, index grids
 * and key rectangles. The methods do not depend on one another and store nothing in the object.
 * Layouts are walked row by row with a running position, counted in key widths for rectangles and
 * in quarter keys for the grid. If the source cannot be read, the result stays at its defaults, or
 * false is returned.
 */
#include "KeyBoardDataHandler.h"

#include "DeviceProfile.h"
#include "Engine.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The file must hold a JSON object at its top level. On failure *object is left as it was.
bool readObject(const QString& path, QJsonObject* object)
{
    QJsonParseError error{};
    const QJsonDocument document = Engine::readJsonFile(path, &error);
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

// Reads hexadecimal text with or without the prefix: "0x1A" and "1A" both give 26. Text that is no
// hexadecimal number, a value beyond the int range or a JSON value that is not a string gives 0.
int hexValueNumber(const QJsonValue& value)
{
    QString text = value.toString().trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const int number = text.toInt(&ok, 16);
    return ok ? number : 0;
}

// A label is a text, or an object keyed by platform or keyboard layout.
QString label(const QJsonValue& value, const QString& country)
{
    if (!value.isObject())
        return value.toString();
    // The "windows" text wins, then the country's, then "standard". For {"standard": "Z", "de":
    // "Y"} the country "de" gives "Y", and a country without an entry gives "Z".
    const QJsonObject texts = value.toObject();
    QString text = texts.value(QStringLiteral("windows")).toString();
    if (text.isEmpty())
        text = texts.value(country.isEmpty() ? QStringLiteral("standard") : country).toString();
    if (text.isEmpty())
        text = texts.value(QStringLiteral("standard")).toString();
    return text;
}

double number(const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only a missing member takes the fallback; one that is present but not a number counts as 0.
    return value.isUndefined() ? fallback : value.toDouble();
}

} // namespace

KeyBoardDataHandler::KeyBoardDataHandler(QObject* parent) : QObject(parent) {}

QHash<QString, KeyCodeInfo> KeyBoardDataHandler::loadKeyCodeTable(const QHash<QString, QString>& options)
{
    QHash<QString, KeyCodeInfo> table;
    QJsonObject document;
    if (!readObject(QDir(DeviceProfile::resourceRoot()).filePath(QStringLiteral("keycode.json")), &document))
        return table;
    const QString country = options.value(QStringLiteral("country"));
    const QJsonArray keys = document.value(QStringLiteral("key_code_default")).toObject()
                                .value(QStringLiteral("key")).toArray();
    for (const QJsonValue& item : keys) {
        const QJsonObject entry = item.toObject();
        KeyCodeInfo info;
        info.keywords = entry.value(QStringLiteral("keywords")).toString();
        info.name = label(entry.value(QStringLiteral("name")), country);
        info.alias = label(entry.value(QStringLiteral("alias")), country);
        bool ok = false;
        // The type is decimal text while the three codes below are hexadecimal, so "10" means 10
        // here and 16 there.
        info.type = entry.value(QStringLiteral("type")).toString().toInt(&ok, 10);
        if (!ok)
            info.type = 0;
        info.stype = hexValueNumber(entry.value(QStringLiteral("stype")));
        info.code = hexValueNumber(entry.value(QStringLiteral("code")));
        info.mCode = hexValueNumber(entry.value(QStringLiteral("mCode")));
        info.image = entry.value(QStringLiteral("image")).toString();
        const QJsonValue tip = entry.value(QStringLiteral("tip"));
        info.tip = tip.isObject() ? tip.toObject().value(QStringLiteral("windows")).toString() : tip.toString();
        // Relies on info.name having been resolved above.
        if (info.tip.isEmpty())
            info.tip = info.name;
        for (const QJsonValue& code : entry.value(QStringLiteral("sys_code")).toObject()
                                          .value(QStringLiteral("windows")).toArray())
            info.sysCode.append(code.toString());
        // Of two entries with the same keywords, the later one stays.
        table.insert(info.keywords, info);
    }
    return table;
}

bool KeyBoardDataHandler::buildKeyGrid(const QString& deviceName, int* grid, int& rowCount, int& columnCount)
{
    QJsonObject profile;
    if (!DeviceProfile::load(deviceName, &profile))
        return false;
    // The caller's array must have room for GridRows * GridColumns values; -1 marks a cell without
    // a key. If the profile does not load, neither the grid nor the counts are touched. The counts
    // are only ever raised, so the caller has to set them beforehand.
    std::fill(grid, grid + GridRows * GridColumns, -1);
    const QJsonArray layout = profile.value(QStringLiteral("layout")).toArray();
    // Numbers the key objects across all rows, in the same order in which loadConfigInfo fills
    // keys and keyIds, so a cell's value is also the index into those lists.
    int running = 0;
    for (int row = 0; row < layout.size(); ++row) {
        if (!layout.at(row).isArray())
            continue;
        int col = 0;
        for (const QJsonValue& element : layout.at(row).toArray()) {
            if (!element.isObject())
                continue;
            const QJsonObject key = element.toObject();
            const int xq = int(number(key, "x", 0) * 4);
            const bool hasWidth = key.contains(QStringLiteral("w"));
            const int wq = hasWidth ? int((key.value(QStringLiteral("w")).toDouble() - 1) * 4) : 0;
            // A wide key is entered near its middle, except while col is still 0. At col 4 a key
            // with w 2 has wq 4 and half 2: its cell is 6 and the next key starts at 12. The same
            // key at the start of a row lands in cell 0 and moves col to 8.
            const int half = hasWidth && col != 0 ? wq / 2 : 0;
            const int cell = col + xq + half;
            if (row < GridRows && cell >= 0 && cell < GridColumns)
                grid[row * GridColumns + cell] = running;
            // Keys that fall outside the grid are counted too; otherwise the numbers of the keys
            // after them would shift.
            ++running;
            col = col + xq + wq + 4;
        }
        columnCount = std::max(columnCount, col);
    }
    rowCount = std::max(rowCount, int(layout.size()));
    return true;
}

KeyboardLayoutInfo KeyBoardDataHandler::loadLayoutInfo(const QString& key, const QString& file)
{
    KeyboardLayoutInfo info;
    QJsonObject document;
    if (!readObject(QDir(DeviceProfile::resourceRoot()).filePath(file), &document))
        return info;
    const QJsonValue catalogue = document.value(QStringLiteral("type")).toObject().value(key);
    QJsonArray rows;
    // A catalogue entry is either a plain array of rows or an object that wraps them. For an
    // object, the rows and the context are read only if func_index is 1; with another value the
    // key list stays empty.
    if (catalogue.isObject()) {
        const QJsonObject object = catalogue.toObject();
        info.funcIndex = object.value(QStringLiteral("func_index")).toInt();
        if (info.funcIndex == 1) {
            rows = object.value(QStringLiteral("layout")).toArray();
            info.context = object.value(QStringLiteral("context")).toObject().toVariantMap();
        }
    } else {
        rows = catalogue.toArray();
    }
    double y = 0;
    double lastRowY = 0;
    for (const QJsonValue& rowValue : rows) {
        if (!rowValue.isArray())
            continue;
        double x = 0;
        double w = 1;
        double h = 1;
        for (const QJsonValue& element : rowValue.toArray()) {
            if (element.isObject()) {
                const QJsonObject shape = element.toObject();
                // An object shapes the next key and is not a key itself. In [{"x": 0.5, "w": 2},
                // "A", "B"], A stands at 0.5 with width 2, and B at 2.5 with width 1, because the
                // size falls back to 1 after each key. A y offset is kept for the rows below, as y
                // is not reset per row.
                x += number(shape, "x", 0);
                y += number(shape, "y", 0);
                w = number(shape, "w", w);
                h = number(shape, "h", h);
            } else if (element.isString()) {
                KeyRect rect;
                rect.name = element.toString();
                rect.x = x;
                rect.y = y;
                rect.w = w;
                rect.h = h;
                info.keys.append(rect);
                x += w;
                w = 1;
                h = 1;
            }
        }
        info.width = std::max(info.width, x);
        // Taken after the row's own y offsets and before the step to the next row. Three rows
        // without offsets leave 2 here, which makes the height 3.
        lastRowY = y;
        y += 1;
    }
    info.height = lastRowY + 1;
    return info;
}

KeyboardConfigInfo KeyBoardDataHandler::loadConfigInfo(const QString& deviceName)
{
    KeyboardConfigInfo info;
    QJsonObject profile;
    if (!DeviceProfile::load(deviceName, &profile))
        return info;
    info.image = profile.value(QStringLiteral("image")).toObject().toVariantMap();
    double y = 0;
    double lastRowY = 0;
    for (const QJsonValue& rowValue : profile.value(QStringLiteral("layout")).toArray()) {
        if (!rowValue.isArray())
            continue;
        double x = 0;
        for (const QJsonValue& element : rowValue.toArray()) {
            if (!element.isObject())
                continue;
            const QJsonObject key = element.toObject();
            // In a profile each object is a key of its own, so the offsets apply to that same key
            // and a missing size means 1 instead of carrying over from the key before.
            x += number(key, "x", 0);
            y += number(key, "y", 0);
            KeyRect rect;
            rect.name = key.value(QStringLiteral("keywords")).toString();
            rect.key = key.value(QStringLiteral("key")).toInt();
            rect.x = x;
            rect.y = y;
            rect.w = number(key, "w", 1);
            rect.h = number(key, "h", 1);
            info.keys.append(rect);
            // Appended together with keys, so both lists share their indexes.
            info.keyIds.append(rect.key);
            x += rect.w;
        }
        info.width = std::max(info.width, x);
        lastRowY = y;
        y += 1;
    }
    info.height = lastRowY + 1;
    return info;
}

QVariantList KeyBoardDataHandler::loadRollerKeys(const QString& kind, const QString& file)
{
    QVariantList result;
    QJsonObject document;
    if (!readObject(QDir(DeviceProfile::resourceRoot()).filePath(file), &document))
        return result;
    QString member;
    if (kind == QLatin1String("roller"))
        member = QStringLiteral("keyboardRoller");
    else if (kind == QLatin1String("clicked"))
        member = QStringLiteral("keyboardClicked");
    else
        return result;
    const QJsonArray rows = document.value(QStringLiteral("type")).toObject().value(member).toArray();
    // Only the first row is used. The test for an empty array has to come first, since first()
    // needs an element.
    if (rows.isEmpty() || !rows.first().isArray())
        return result;
    // The result can mix both forms in file order: an object becomes a map with text, code and
    // type, a string stays a string, and other values are skipped.
    for (const QJsonValue& element : rows.first().toArray()) {
        if (element.isObject()) {
            const QJsonObject o = element.toObject();
            result.append(QVariantMap{{QStringLiteral("text"), o.value(QStringLiteral("text")).toString()},
                                      {QStringLiteral("code"), o.value(QStringLiteral("code")).toString()},
                                      {QStringLiteral("type"), o.value(QStringLiteral("type")).toString()}});
        } else if (element.isString()) {
            result.append(element.toString());
        }
    }
    return result;
}

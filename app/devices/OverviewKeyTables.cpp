/*
 * Reads two tables out of JSON resources: the key functions by keyword, and the keys of a
 * keyboard's drawn layout. Both loaders walk down with Qt's lenient JSON accessors, so a missing
 * member ends in an empty array, an empty text or 0 and not in an error. The helpers at the top
 * turn the mixed number and label formats into plain ints and strings.
 */
#include "OverviewKeyTables.h"

#include "Engine.h"
#include "LightModeTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Accepts JSON numbers and texts alike. In base 16 the texts "0x1F" and "1F" both give 31, and a
// JSON number 10 is read by its digits and gives 16. Text that does not parse or does not fit an
// int gives 0.
int parseNumber(const QJsonValue& value, int base)
{
    QString text = value.toVariant().toString().trimmed();
    if (base == 16 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const int number = text.toInt(&ok, base);
    return ok ? number : 0;
}

// A label is a plain text or an object keyed by platform or keyboard layout.
QString label(const QJsonValue& value, const QString& country)
{
    if (!value.isObject())
        return value.toString();
    const QJsonObject object = value.toObject();
    // The windows text wins over the layout's own text; standard is the last resort when the
    // layout has none.
    QString text = object.value(QLatin1String("windows")).toString();
    if (text.isEmpty())
        text = object.value(country.isEmpty() ? QStringLiteral("standard") : country).toString();
    if (text.isEmpty())
        text = object.value(QLatin1String("standard")).toString();
    return text;
}

} // namespace

OverviewKeyTables::KeyCodeTable OverviewKeyTables::loadKeyCodeTable(const QString& country)
{
    KeyCodeTable table;
    const QJsonDocument document = Engine::readJsonFile(QStringLiteral(":/DeviceProfile/keycode.json"));
    const QJsonArray entries =
        document.object().value(QLatin1String("key_code_default")).toObject().value(QLatin1String("key")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        OverviewKeyFunction function;
        function.keyword = entry.value(QLatin1String("keywords")).toString();
        function.name = label(entry.value(QLatin1String("name")), country);
        function.alias = label(entry.value(QLatin1String("alias")), country);
        function.type = parseNumber(entry.value(QLatin1String("type")), 10);
        function.stype = parseNumber(entry.value(QLatin1String("stype")), 16);
        function.code = parseNumber(entry.value(QLatin1String("code")), 16);
        function.modifierCode = parseNumber(entry.value(QLatin1String("mCode")), 16);
        function.image = entry.value(QLatin1String("image")).toString();
        // A repeated keyword replaces the earlier function, and an entry without keywords is
        // stored under the empty keyword.
        table.insert(function.keyword, function);
    }
    return table;
}

QVector<OverviewKeyboardKey> OverviewKeyTables::loadKeyboardKeys(const QString& deviceName)
{
    QVector<OverviewKeyboardKey> keys;
    QJsonParseError error{};
    const QJsonDocument document = Engine::readJsonFile(LightModeTable::profilePath(deviceName), &error);
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return keys;
    for (const QJsonValue& row : document.object().value(QLatin1String("layout")).toArray()) {
        if (!row.isArray())
            continue;
        for (const QJsonValue& value : row.toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject key = value.toObject();
            keys.append({key.value(QLatin1String("keywords")).toString(),
                         key.value(QLatin1String("key")).toVariant().toInt()});
        }
    }
    return keys;
}

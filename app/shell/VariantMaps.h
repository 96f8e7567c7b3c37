#pragma once

#include <QString>
#include <QVariantMap>

// Reading the maps that the device operations answer and that the profiles
// hold: a result carries its code under "code" (1 done) and its data under
// "DataMap".
namespace VariantMaps {

const QString CodeKey = QStringLiteral("code");

inline bool succeeded(const QVariantMap& result)
{
    return result.value(CodeKey).toInt() == 1;
}

// The pages that take any code but 0 as an answer.
inline bool hasNonZeroCode(const QVariantMap& result)
{
    return result.value(CodeKey).toInt() != 0;
}

inline QVariantMap dataMapOf(const QVariantMap& result)
{
    return result.value(QStringLiteral("DataMap")).toMap();
}

inline int intOf(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toInt();
}

// A value that is there and not null.
inline bool isPresent(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.isValid() && !value.isNull();
}

inline bool isPresent(const QVariantMap& map, const char* key)
{
    return isPresent(map, QString(QLatin1String(key)));
}

} // namespace VariantMaps

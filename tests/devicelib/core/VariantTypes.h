#pragma once

// Value types of the maps the device library answers with. QVariant's comparison
// converts ("1" equals 1), so a map holding a value of the wrong type still
// compares equal to the expected map; the readers of these maps do not all
// convert, so the types are checked on their own.

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtTest>

using TypeTable = QMap<QString, int>;

// The map has exactly the keys of `types`, each value of the type given there.
inline void compareTypes(const QVariantMap& map, const TypeTable& types)
{
    QCOMPARE(map.keys(), types.keys());
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        QVERIFY2(map.value(it.key()).userType() == it.value(),
                 qPrintable(QStringLiteral("%1 is %2, not %3")
                                .arg(it.key(), QString::fromLatin1(map.value(it.key()).typeName()),
                                     QString::fromLatin1(QMetaType::typeName(it.value())))));
    }
}

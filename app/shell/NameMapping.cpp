/*
 * Builds the display name in two steps: an optional whole-name table lookup, then word
 * replacements that run for every flag.
 */
#include "NameMapping.h"

NameMapping::NameMapping(const QString& flag, QObject* parent)
    : QObject(parent)
    , m_flag(flag)
{
    m_table.insert(QStringLiteral("LW760"), QStringLiteral("LW760L"));
    m_table.insert(QStringLiteral("LW760 Mini"), QStringLiteral("LW760M"));
    m_table.insert(QStringLiteral("LW760 NL"), QStringLiteral("LW760PRO"));
}

QString NameMapping::getDisplayName(const QString& name) const
{
    QString result = name;
    // Exact match only: "LW760 Mini" becomes "LW760M", while a name not in the table passes
    // through unchanged.
    if (m_flag == QLatin1String("1"))
        result = m_table.value(name, result);
    result.replace(QStringLiteral("MASTER"), QStringLiteral("大师版"));
    result.replace(QStringLiteral("F10-L"), QStringLiteral("F10 五键版"));
    result.replace(QStringLiteral("F10-M"), QStringLiteral("F10 三键版"));
    return result;
}

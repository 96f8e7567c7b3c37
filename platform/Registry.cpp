#include "Registry.h"

Registry::~Registry() = default;

QString Registry::normalizedPath(const QString& keyPath)
{
    QStringList parts = QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\'))
                            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return parts.join(QLatin1Char('\\'));
}

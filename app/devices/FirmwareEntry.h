#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

// The update service's firmware list: the packages a device's firmware is made
// of and the fields of an entry, shared by the pages that offer the upgrades.
namespace FirmwareEntry {

const QString AppPackage = QStringLiteral("app");
const QString StackPackage = QStringLiteral("stack");
const QString TransparentPackage = QStringLiteral("transparent");
const QString MasterControl = QStringLiteral("mastercontrol");
const QString TransparentControl = QStringLiteral("transparentcontrol");

inline QString entryText(const QJsonObject& entry, const QString& key)
{
    return entry.value(key).toVariant().toString();
}

// A version without its "V", as the versions are compared.
inline QString withoutV(QString version)
{
    return version.remove(QLatin1Char('V'));
}

} // namespace FirmwareEntry

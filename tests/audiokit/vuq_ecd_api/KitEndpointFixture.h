#pragma once

// Shared by the kit installation's tests: an audio endpoint tree in the fake
// registry, built from the endpoint table of the installation (the TZ6's render
// and capture endpoints, with and without effect values, Bluetooth and absent
// ones), and a snapshot of a tree to compare before and after.

#include "FakeRegistry.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace KitFixture {

inline QString tree()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio");
}
// The same without its root, as the fake registry's setValue takes it.
inline QString treeKey()
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio");
}
inline QString renderId()
{
    return QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}");
}
inline QString captureId()
{
    return QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000002}");
}
inline QString otherId()
{
    return QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000003}");
}
inline QString tz6InstancePath()
{
    return QStringLiteral("USB\\VID_24AE&PID_7203&MI_00\\7&1A2B3C4D&0&0000");
}
inline QString slot(int index)
{
    static const char* const numbers[5] = {"1", "2", "5", "6", "7"};
    return QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},") + QLatin1String(numbers[index]);
}
inline QString streamClass()
{
    return QStringLiteral("{7E473820-7159-4426-A7D7-123DD7EB697D}");
}
inline QString endpointClass()
{
    return QStringLiteral("{D2C675CA-6F7D-446C-BE57-296224C134A6}");
}
inline QString defaultMode()
{
    return QStringLiteral("{C18E2F7E-933D-4965-B7D1-1EEF228D2AF3}");
}
inline QString backupRootKey()
{
    return QStringLiteral("SOFTWARE\\VuqSoundKit\\Child APOs");
}

inline QString endpointKey(bool capture, const QString& id)
{
    return treeKey() + (capture ? QStringLiteral("\\Capture\\") : QStringLiteral("\\Render\\")) + id;
}

// One endpoint: its properties, and FxProperties when `fx` is not null.
inline void addEndpoint(FakeRegistry& registry, bool capture, const QString& id, const QString& instancePath,
                        const QString& name, const QMap<QString, QVariant>* fx,
                        const QString& connection = QStringLiteral("TZ6 Wireless"))
{
    const QString key = endpointKey(capture, id);
    registry.setValue(key, QStringLiteral("DeviceState"), quint32(1));
    const QString properties = key + QStringLiteral("\\Properties");
    registry.setValue(properties, QStringLiteral("{a45c254e-df1c-4efd-8020-67d146a850e0},2"), name);
    registry.setValue(properties, QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},26"), connection);
    registry.setValue(properties, QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},2"), instancePath);
    if (!fx)
        return;
    registry.createKey(Registry::Root::LocalMachine, key + QStringLiteral("\\FxProperties"),
                       Registry::View::Bits64);
    for (auto value = fx->constBegin(); value != fx->constEnd(); ++value)
        registry.setValue(key + QStringLiteral("\\FxProperties"), value.key(), value.value());
}

// Every key and value below a key (without root), as "path|name" = type and data.
inline QMap<QString, QString> snapshot(const Registry& registry, const QString& key)
{
    QMap<QString, QString> all;
    const auto root = Registry::Root::LocalMachine;
    const auto view = Registry::View::Bits64;
    if (!registry.keyExists(root, key, view))
        return all;
    all.insert(key.toLower() + QStringLiteral("|"), QStringLiteral("key"));
    for (const QString& name : registry.valueNames(root, key, view)) {
        const Registry::Value value = registry.readValue(root, key, name, view);
        all.insert(key.toLower() + QLatin1Char('|') + name,
                   QString::number(int(value.type)) + QLatin1Char(':') + value.data.toStringList().join(QLatin1Char(','))
                       + value.data.toString() + QString::fromLatin1(value.data.toByteArray().toHex()));
    }
    for (const QString& sub : registry.subKeys(root, key, view)) {
        const QMap<QString, QString> below = snapshot(registry, key + QLatin1Char('\\') + sub);
        for (auto entry = below.constBegin(); entry != below.constEnd(); ++entry)
            all.insert(entry.key(), entry.value());
    }
    return all;
}

} // namespace KitFixture

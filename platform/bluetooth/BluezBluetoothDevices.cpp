#include "BluezBluetoothDevices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDebug>
#include <QMap>
#include <QVariantMap>

#include <atomic>

using BluezInterfaces = QMap<QString, QVariantMap>;
using BluezObjects = QMap<QDBusObjectPath, BluezInterfaces>;
Q_DECLARE_METATYPE(BluezInterfaces)
Q_DECLARE_METATYPE(BluezObjects)

namespace {
constexpr int BluezAskTimeoutMs = 5000;
std::atomic<bool> bluezUnreachableLogged{false};
} // namespace

QList<BluetoothDevices::Device> BluezBluetoothDevices::knownDevices()
{
    qDBusRegisterMetaType<BluezInterfaces>();
    qDBusRegisterMetaType<BluezObjects>();
    QList<Device> devices;
    QDBusConnection bus = QDBusConnection::systemBus();
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    const QDBusReply<BluezObjects> reply =
        bus.isConnected() ? bus.call(ask, QDBus::Block, BluezAskTimeoutMs) : QDBusReply<BluezObjects>();
    if (!reply.isValid()) {
        if (!bluezUnreachableLogged.exchange(true))
            qInfo().noquote() << "Bluetooth devices unknown, BlueZ not reachable:" << reply.error().message();
        return devices;
    }
    const BluezObjects objects = reply.value();
    for (auto object = objects.constBegin(); object != objects.constEnd(); ++object) {
        const QVariantMap device = object->value(QStringLiteral("org.bluez.Device1"));
        if (device.isEmpty())
            continue;
        const bool known = device.value(QStringLiteral("Paired")).toBool()
            || device.value(QStringLiteral("Trusted")).toBool() || device.value(QStringLiteral("Connected")).toBool();
        const quint64 address = parseAddress(device.value(QStringLiteral("Address")).toString());
        if (known && address != 0)
            devices.append({device.value(QStringLiteral("Name")).toString(), address});
    }
    return devices;
}

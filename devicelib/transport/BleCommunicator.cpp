#include "BleCommunicator.h"

#include "BleBackend.h"
#include "BleDiscoveryAgent.h"
#include "BleWait.h"
#include "GattLink.h"
#include "GattService.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QDebug>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace {

// PnP ID value: vendor id source, vendor id, product id, product version; the
// multi-byte fields little-endian.
constexpr int PnpVendorSourceByte = 0;
constexpr int PnpVendorIdByte = 1;
constexpr int PnpProductIdByte = 3;
constexpr int PnpMinimumSize = 7;
// The maker's ids are USB-IF numbers. A vendor id from the Bluetooth SIG's
// company numbering could equal one of them by chance and name the wrong model.
constexpr quint8 PnpSourceUsbIf = 2;

int littleEndian16(const QByteArray& value, int offset)
{
    return quint8(value.at(offset)) | (quint8(value.at(offset + 1)) << 8);
}

} // namespace

BleCommunicator::BleCommunicator(QObject* parent) : QObject(parent) {}

BleCommunicator::~BleCommunicator() = default;

QVariantList BleCommunicator::scanDevices(int timeoutMs)
{
    BleBackend& backend = BleBackend::current();
    std::unique_ptr<BleDiscoveryAgent> agent = backend.createDiscoveryAgent();
    QList<QBluetoothDeviceInfo> found;
    BleWait wait;

    connect(agent.get(), &BleDiscoveryAgent::deviceDiscovered,
            [&found](const QBluetoothDeviceInfo& info) { found.append(info); });
    connect(agent.get(), &BleDiscoveryAgent::finished, [&wait] { wait.quit(); });
    connect(agent.get(), &BleDiscoveryAgent::canceled, [&wait] { wait.quit(); });
    // Without a usable adapter the discovery never finishes: end at once instead
    // of holding the caller for the whole time-out.
    connect(agent.get(), &BleDiscoveryAgent::errorOccurred, [&wait](const QString& text) {
        qWarning().noquote() << "[BLE] Scan failed:" << text;
        wait.quit();
    });

    agent->start();
    if (!wait.exec(timeoutMs))
        agent->stop();
    agent->disconnect();

    QVariantList entries;
    for (const QBluetoothDeviceInfo& info : qAsConst(found)) {
        if (!info.isValid() || info.address().isNull())
            continue;
        entries.append(QVariantMap{{QStringLiteral("name"), info.name().trimmed()},
                                   {QStringLiteral("mac"), info.address().toString().toUpper()}});
    }
    return entries;
}

QVariantList BleCommunicator::connectToDevice(const QString& address, int timeoutMs)
{
    const QBluetoothUuid infoServiceUuid(QString::fromLatin1(DeviceInfoServiceUuid));
    const QBluetoothUuid pnpIdUuid(QString::fromLatin1(PnpIdCharacteristicUuid));
    QVariantList result;
    BleWait wait;
    BleBackend& backend = BleBackend::current();

    GattLink* controller = backend.createCentral(
        QBluetoothDeviceInfo(QBluetoothAddress(address), QString(), 0), this);
    QPointer<GattService> service;
    // Every handler of this identification hangs on this object: destroying it
    // detaches them all and cancels a service check that has not run yet.
    auto call = std::make_unique<QObject>();

    const auto requestDisconnect = [controller] { controller->disconnectFromDevice(); };
    const auto finish = [&] {
        requestDisconnect();
        wait.quit();
    };

    const auto onServiceState = [&](QLowEnergyService::ServiceState state) {
        if (state != QLowEnergyService::ServiceDiscovered)
            return;
        const GattCharacteristicInfo pnpId = service->characteristic(pnpIdUuid);
        if (!pnpId.isValid()) {
            qWarning().noquote() << "[BLE] PnP ID characteristic not found.";
            finish();
        } else if (!(pnpId.properties & QLowEnergyCharacteristic::Read)) {
            qWarning().noquote() << "[BLE] Characteristic does not support read.";
            finish();
        } else {
            service->readCharacteristic(pnpIdUuid);
        }
    };

    const auto onRead = [&](const QBluetoothUuid& characteristic, const QByteArray& value) {
        if (characteristic != pnpIdUuid)
            return;
        if (value.size() < PnpMinimumSize) {
            qWarning().noquote() << "[BLE] Invalid PnP ID format.";
        } else if (quint8(value.at(PnpVendorSourceByte)) != PnpSourceUsbIf) {
            qWarning().noquote() << "[BLE] PnP ID vendor id source is not USB-IF:"
                                 << quint8(value.at(PnpVendorSourceByte));
        } else {
            const int vendor = littleEndian16(value, PnpVendorIdByte);
            const int product = littleEndian16(value, PnpProductIdByte);
            result << vendor << product;
            qDebug().noquote() << "[BLE] VID:" << vendor << "PID:" << product;
        }
        finish();
    };

    const auto serviceCheck = [&] {
        if (service && service->state() == QLowEnergyService::DiscoveryRequired) {
            service->discoverDetails();
        } else if (service && service->state() == QLowEnergyService::ServiceDiscovered) {
            onServiceState(QLowEnergyService::ServiceDiscovered);
        } else {
            qWarning().noquote() << "[BLE] Service state not ready.";
            requestDisconnect();
        }
    };

    connect(controller, &GattLink::errorOccurred, call.get(),
            [&](QLowEnergyController::Error error) {
                qWarning() << "[BLE] Controller error:" << error;
                finish();
            });
    connect(controller, &GattLink::connected, call.get(), [&] {
        qDebug().noquote() << "[BLE] Connected.";
        controller->discoverServices();
    });
    connect(controller, &GattLink::disconnected, call.get(), [&] {
        qDebug().noquote() << "[BLE] Disconnected.";
        wait.quit();
    });
    connect(controller, &GattLink::serviceDiscovered, call.get(), [&](const QBluetoothUuid& uuid) {
        if (uuid == infoServiceUuid)
            qDebug().noquote() << "[BLE] Device Info Service found.";
    });
    connect(controller, &GattLink::discoveryFinished, call.get(), [&] {
        if (!controller->services().contains(infoServiceUuid)) {
            qWarning().noquote() << "[BLE] Device Info Service not found.";
            requestDisconnect();
            return;
        }
        service = controller->createServiceObject(infoServiceUuid, this);
        if (!service) {
            qWarning().noquote() << "[BLE] Failed to create service object.";
            requestDisconnect();
            return;
        }
        connect(service, &GattService::stateChanged, call.get(), onServiceState);
        connect(service, &GattService::characteristicRead, call.get(), onRead);
        backend.singleShot(ServiceCheckDelayMs, call.get(), serviceCheck);
    });

    controller->connectToDevice();
    if (!wait.exec(timeoutMs)) {
        qWarning().noquote() << "[BLE] Timeout reached";
        requestDisconnect();
    }

    call.reset();
    if (service)
        service->deleteLater();
    controller->deleteLater();
    return result;
}

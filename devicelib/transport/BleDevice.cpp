#include "BleDevice.h"

#include "BleBackend.h"
#include "BleWait.h"
#include "Clock.h"
#include "GattLink.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QDebug>
#include <QMetaType>
#include <QMutexLocker>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace {

constexpr char SubscribeValueHex[] = "0100";
constexpr char ConfirmValueHex[] = "0100";
constexpr char ConfirmBothValueHex[] = "0101";

// Log lines that carry the time of day in front of their text.
QDebug timed()
{
    QDebug stream = qDebug().noquote();
    stream << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    return stream;
}

qint64 elapsedMsSince(qint64 startNs)
{
    return (Clock::current().elapsedNs() - startNs) / 1000000;
}

} // namespace

BleDevice::BleDevice(QVariantMap deviceInfo, QObject* parent)
    : Passage(parent)
    , deviceInfo(deviceInfo)
    , serviceUuid(QString::fromLatin1(DataServiceUuid))
    , writeUuid(QString::fromLatin1(WriteCharacteristicUuid))
    , notifyUuid(QString::fromLatin1(NotifyCharacteristicUuid))
    , chipType(deviceInfo.value(QStringLiteral("ChipType")).toInt())
{
    static const int characteristicType =
        qRegisterMetaType<QLowEnergyCharacteristic>("QLowEnergyCharacteristic");
    Q_UNUSED(characteristicType)
}

BleDevice::~BleDevice()
{
    close();
}

bool BleDevice::linkMACAddress(QString address, QString name)
{
    // The attempt waits in a local event loop; a write or a second open that
    // arrives meanwhile must not replace the controller being waited on.
    if (attemptWait) {
        qWarning().noquote() << "BLE connect attempt already running for" << macAddress;
        return false;
    }
    qDebug().noquote() << "进入蓝牙open函数:" << address;
    macAddress = address;
    modelName = name;

    Clock::current().sleepMs(ConnectPauseMs);
    if (controller)
        releaseController();

    BleBackend& backend = BleBackend::current();
    controller = backend.createCentral(
        QBluetoothDeviceInfo(QBluetoothAddress(address), QString(), 0), this);
    qDebug().noquote() << "创建QLowEnergyController";
    ++connection;
    enableAttempts = 0;
    batteryReadRequested = false;
    linkConnected = false;
    notifyEnabled = false;

    connect(controller, &GattLink::connected, this, &BleDevice::onConnected);
    connect(controller, &GattLink::disconnected, this, &BleDevice::onDisconnected);
    connect(controller, &GattLink::serviceDiscovered, this, &BleDevice::onServiceDiscovered);
    connect(controller, &GattLink::discoveryFinished, this, &BleDevice::onDiscoveryFinished);
    connect(controller, &GattLink::errorOccurred, this, &BleDevice::onControllerError);

    const QPointer<GattLink> attempted = controller;
    backend.singleShot(ConnectDelayMs, controller, [this, attempted] {
        if (attempted && attempted == controller)
            controller->connectToDevice();
    });

    const QPointer<BleDevice> self(this);
    BleWait wait;
    attemptWait = &wait;
    wait.exec(ConnectWaitMs);
    if (!self)
        return false; // the device object closed the transport during the wait
    attemptWait = nullptr;

    const bool ready = linkConnected && dataServiceReady();
    if (ready)
        emit emitOpenSucceed();
    else
        emit emitOpenFail();
    return ready;
}

bool BleDevice::dataServiceReady() const
{
    return dataService && dataService->state() == QLowEnergyService::ServiceDiscovered;
}

void BleDevice::settleConnectAttempt()
{
    if (!attemptWait)
        return;
    // The attempt is decided when the data service's details are known, when
    // discovery ended without the service, or when the service or the link
    // failed. Service discovery usually finishes before the details are in.
    if (!controller || !linkConnected || dataServiceReady() ||
        (dataService && dataService->state() == QLowEnergyService::InvalidService)) {
        attemptWait->quit();
    }
}

void BleDevice::onConnected()
{
    timed() << "BLE Connected";
    linkConnected = true;
    controller->discoverServices();
}

void BleDevice::onControllerError(QLowEnergyController::Error error)
{
    qWarning() << "BLE controller error:" << error;
    if (attemptWait && !linkConnected)
        attemptWait->quit();
}

void BleDevice::onServiceDiscovered(const QBluetoothUuid& uuid)
{
    if (uuid == serviceUuid) {
        releaseService(dataService);
        dataService = controller->createServiceObject(uuid, this);
        if (!dataService)
            return;
        connect(dataService, &GattService::stateChanged, this, &BleDevice::onServiceStateChanged);
        connect(dataService, &GattService::characteristicChanged, this,
                &BleDevice::onCharacteristicChanged);
        connect(dataService, &GattService::descriptorWritten, this,
                &BleDevice::onDescriptorWritten);
        dataService->discoverDetails();
    } else if (uuid == QBluetoothUuid(BatteryServiceId)) {
        qDebug().noquote() << "Battery service discovered";
        releaseService(batteryService);
        batteryService = controller->createServiceObject(uuid, this);
        if (!batteryService)
            return;
        connect(batteryService, &GattService::stateChanged, this,
                &BleDevice::onBatteryStateChanged);
        connect(batteryService, &GattService::characteristicRead, this,
                &BleDevice::onBatteryRead);
        batteryService->discoverDetails();
    }
}

void BleDevice::onDiscoveryFinished()
{
    timed() << "Service discovery finished. Services found:" << controller->services().size();
    if (!dataService) {
        qWarning().noquote() << "Target service not found!";
        if (attemptWait)
            attemptWait->quit();
        return;
    }
    settleConnectAttempt();
}

void BleDevice::onServiceStateChanged(QLowEnergyService::ServiceState state)
{
    if (state == QLowEnergyService::ServiceDiscovered) {
        timed() << "Service discovered";
        const QList<GattCharacteristicInfo> all = dataService->characteristics();
        for (const GattCharacteristicInfo& c : all) {
            if (c.uuid == writeUuid)
                writeCharacteristic = c;
            else if (c.uuid == notifyUuid)
                notifyCharacteristic = c;
        }
        if (writeCharacteristic.isValid() && notifyCharacteristic.isValid()) {
            writeCharacteristicFound = true;
            const quint32 current = connection;
            BleBackend::current().singleShot(SubscribeDelayMs, this, [this, current] {
                if (current == connection)
                    enableNotifications();
            });
        } else {
            qDebug().noquote() << "Read/write characteristics not found";
        }
    }
    settleConnectAttempt();
}

void BleDevice::enableNotifications()
{
    if (!notifyCharacteristic.isValid() || notifyEnabled || !dataService)
        return;
    const QBluetoothUuid clientConfig(ClientConfigId);
    if (!notifyCharacteristic.hasDescriptor(clientConfig)) {
        qWarning().noquote() << "CCCD not found!";
        return;
    }
    if (enableAttempts >= SubscribeAttempts) {
        qWarning().noquote() << "Failed to enable notifications after 3 attempts";
        return;
    }
    ++enableAttempts;
    timed() << "Enabling notifications, attempt" << enableAttempts;
    dataService->writeDescriptor(notifyUuid, clientConfig, QByteArray::fromHex(SubscribeValueHex));

    const quint32 current = connection;
    BleBackend::current().singleShot(SubscribeIntervalMs, this, [this, current] {
        if (current == connection && !notifyEnabled)
            enableNotifications();
    });
}

void BleDevice::onDescriptorWritten(const QBluetoothUuid& descriptor, const QByteArray& value)
{
    if (descriptor != QBluetoothUuid(ClientConfigId))
        return;
    if (value == QByteArray::fromHex(ConfirmValueHex) ||
        value == QByteArray::fromHex(ConfirmBothValueHex)) {
        timed() << "Notifications enabled";
        notifyEnabled = true;
        enableAttempts = 0;
        emit notificationsEnabled();
    } else {
        qWarning().noquote() << "Unexpected descriptor value:" << QString::fromLatin1(value.toHex());
        notifyEnabled = false;
    }
}

void BleDevice::onCharacteristicChanged(const QBluetoothUuid& characteristic,
                                        const QByteArray& value)
{
    if (characteristic != notifyUuid)
        return;
    if (value.size() <= DeviceMessageMaxBytes) {
        // The device object reads its own messages like a HID input report.
        QByteArray message(ReportSize, '\0');
        std::memcpy(message.data(), value.constData(), size_t(value.size()));
        emit emitRecvCmd(message);
    }
    {
        QMutexLocker lock(&queueMutex);
        notificationQueue.append(value);
        while (notificationQueue.size() > NotificationQueueLimit)
            notificationQueue.removeFirst();
    }
    emit dataReceived(value);
}

void BleDevice::onBatteryStateChanged(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::ServiceDiscovered || batteryReadRequested)
        return;
    batteryLevelCharacteristic = batteryService->characteristic(QBluetoothUuid(BatteryLevelId));
    if (!batteryLevelCharacteristic.isValid())
        return;
    batteryReadRequested = true;
    qDebug().noquote() << "Reading battery level...";
    batteryService->readCharacteristic(batteryLevelCharacteristic.uuid);
}

void BleDevice::onBatteryRead(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    if (characteristic != QBluetoothUuid(BatteryLevelId) || value.isEmpty())
        return;
    const int level = quint8(value.at(0));
    qDebug().noquote() << "Battery level:" << level << "%";
    emit batteryValueChanged(level);
}

void BleDevice::onDisconnected()
{
    timed() << "BLE Disconnected";
    linkConnected = false;
    notifyEnabled = false;
    close();
    emit disconnected();
}

void BleDevice::close()
{
    if (controller) {
        releaseController();
        releaseService(dataService);
    }
    linkConnected = false;
    notifyEnabled = false;
    writeCharacteristicFound = false;
    writeCharacteristic = {};
    notifyCharacteristic = {};
    if (attemptWait)
        attemptWait->quit();
    qDebug().noquote() << "close BleDevice";
}

void BleDevice::releaseController()
{
    // close() runs inside the controller's own disconnected(): never destroy it
    // synchronously, and cut it off first so that none of its late signals
    // reaches this transport.
    GattLink* released = controller;
    controller = nullptr;
    disconnect(released, nullptr, this, nullptr);
    released->disconnectFromDevice();
    released->deleteLater();
}

void BleDevice::releaseService(QPointer<GattService>& service)
{
    if (!service)
        return;
    disconnect(service, nullptr, this, nullptr);
    service->deleteLater();
    service = nullptr;
}

void BleDevice::reconnect()
{
    if (attemptWait || macAddress.isEmpty())
        return;
    linkMACAddress(macAddress, modelName);
}

void BleDevice::writeFrame(const QByteArray& frame)
{
    if (!dataService || !writeCharacteristic.isValid())
        return;
    dataService->writeCharacteristic(writeUuid, frame, chipType == WithResponseChipType);
}

int BleDevice::write(const unsigned char* data, unsigned short length)
{
    if (!data)
        return -1;
    const bool ownThread = QThread::currentThread() == thread();
    if (!linkConnected || !writeCharacteristicFound) {
        // The link is gone or was never complete: connect again with the last
        // address. The frame itself is not sent.
        if (ownThread)
            reconnect();
        else
            QMetaObject::invokeMethod(this, [this] { reconnect(); }, Qt::QueuedConnection);
        return -1;
    }
    if (ownThread && attemptWait)
        return -1;

    const QPointer<BleDevice> self(this);
    if (!waitForNotifications(SubscribeWaitMs))
        return -1;
    if (ownThread && !self)
        return -1;
    {
        // What the device said before this command is no answer to it.
        QMutexLocker lock(&queueMutex);
        notificationQueue.clear();
    }
    const QByteArray frame(reinterpret_cast<const char*>(data), length);
    if (ownThread)
        writeFrame(frame);
    else
        QMetaObject::invokeMethod(this, [this, frame] { writeFrame(frame); },
                                  Qt::QueuedConnection);
    return 1;
}

bool BleDevice::waitForNotifications(int timeoutMs)
{
    Clock& clock = Clock::current();
    const qint64 startNs = clock.elapsedNs();
    const bool ownThread = QThread::currentThread() == thread();
    const QPointer<BleDevice> self(ownThread ? this : nullptr);
    while (!notifyEnabled && elapsedMsSince(startNs) < timeoutMs) {
        BleBackend::current().processEvents(SubscribePassMs);
        if (ownThread && !self)
            return false;
        clock.sleepMs(PassSleepMs);
    }
    return notifyEnabled;
}

int BleDevice::getInputReport(unsigned char* buffer, unsigned short length)
{
    if (!buffer)
        return -1;
    Clock& clock = Clock::current();
    const qint64 startNs = clock.elapsedNs();
    const bool ownThread = QThread::currentThread() == thread();
    const QPointer<BleDevice> self(ownThread ? this : nullptr);
    while (elapsedMsSince(startNs) < ReplyWaitMs) {
        {
            QMutexLocker lock(&queueMutex);
            if (!notificationQueue.isEmpty()) {
                const QByteArray value = notificationQueue.takeFirst();
                const int count = std::min<int>(length, value.size());
                std::memcpy(buffer, value.constData(), size_t(count));
                return count;
            }
        }
        BleBackend::current().processEvents(ReplyPassMs);
        if (ownThread && !self)
            return -1;
        clock.sleepMs(PassSleepMs);
    }
    return -1;
}

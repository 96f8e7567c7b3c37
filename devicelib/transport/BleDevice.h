#pragma once

#include "GattService.h"
#include "Passage.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QLowEnergyController>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>

class BleWait;
class GattLink;

// The transport of a device connected over Bluetooth LE. Every command frame is
// one write of the maker's data service's write characteristic; replies and the
// device's own short messages come back as notifications of its notify
// characteristic. The battery level is read once per connection.
//
// The transport and every Bluetooth object it creates belong to the thread that
// opened the device; the connect attempt and all handlers run there. write and
// getInputReport may be called from any thread.
class ZORVIDEVICE_EXPORT BleDevice : public Passage
{
    Q_OBJECT
public:
    static constexpr char DataServiceUuid[] = "00010203-0405-0607-0809-0a0b0c0dba01";
    static constexpr char WriteCharacteristicUuid[] = "00010203-0405-0607-0809-0a0b0c0dba03";
    static constexpr char NotifyCharacteristicUuid[] = "00010203-0405-0607-0809-0a0b0c0dba02";
    static constexpr quint16 BatteryServiceId = 0x180F;
    static constexpr quint16 BatteryLevelId = 0x2A19;
    static constexpr quint16 ClientConfigId = 0x2902;

    static constexpr int ConnectPauseMs = 500;
    static constexpr int ConnectDelayMs = 200;
    static constexpr int ConnectWaitMs = 15000;
    static constexpr int SubscribeDelayMs = 200;
    static constexpr int SubscribeAttempts = 3;
    static constexpr int SubscribeIntervalMs = 2000;
    static constexpr int SubscribeWaitMs = 1000;
    static constexpr int SubscribePassMs = 100;
    static constexpr int ReplyWaitMs = 1000;
    static constexpr int ReplyPassMs = 50;
    static constexpr int PassSleepMs = 10;
    // Notifications up to this size are also the device's own messages.
    static constexpr int DeviceMessageMaxBytes = 7;
    static constexpr int WithResponseChipType = 10;
    // Notifications that nobody takes between two exchanges are kept up to this
    // count; the oldest go first.
    static constexpr int NotificationQueueLimit = 32;

    explicit BleDevice(QVariantMap deviceInfo, QObject* parent = nullptr);
    ~BleDevice() override;

    // 1 when the frame was handed to the Bluetooth stack, -1 when nothing was
    // written (no link, no subscription, a connect attempt running).
    int write(const unsigned char* data, unsigned short length) override;
    // Connects to the device and waits up to ConnectWaitMs for its data service.
    bool linkMACAddress(QString address, QString name) override;
    // The oldest notification since the last write, cut to `length`: its byte
    // count, or -1 when none arrived within ReplyWaitMs.
    int getInputReport(unsigned char* buffer, unsigned short length) override;

    void close();
    void enableNotifications();
    bool waitForNotifications(int timeoutMs);

    bool isLinkConnected() const { return linkConnected; }
    bool isNotifyEnabled() const { return notifyEnabled; }

signals:
    void dataReceived(QByteArray data);
    void notificationsEnabled();
    void disconnected();

private:
    void onConnected();
    void onDisconnected();
    void onDiscoveryFinished();
    void onControllerError(QLowEnergyController::Error error);
    void onServiceDiscovered(const QBluetoothUuid& uuid);
    void onServiceStateChanged(QLowEnergyService::ServiceState state);
    void onCharacteristicChanged(const QBluetoothUuid& characteristic, const QByteArray& value);
    void onDescriptorWritten(const QBluetoothUuid& descriptor, const QByteArray& value);
    void onBatteryStateChanged(QLowEnergyService::ServiceState state);
    void onBatteryRead(const QBluetoothUuid& characteristic, const QByteArray& value);

    void releaseController();
    void releaseService(QPointer<GattService>& service);
    void writeFrame(const QByteArray& frame);
    void reconnect();
    bool dataServiceReady() const;
    // Ends the connect attempt's wait once its outcome is known.
    void settleConnectAttempt();

    QVariantMap deviceInfo;
    QPointer<GattLink> controller;
    QPointer<GattService> dataService;
    QPointer<GattService> batteryService;
    GattCharacteristicInfo writeCharacteristic;
    GattCharacteristicInfo notifyCharacteristic;
    GattCharacteristicInfo batteryLevelCharacteristic;
    QBluetoothUuid serviceUuid;
    QBluetoothUuid writeUuid;
    QBluetoothUuid notifyUuid;
    QList<QByteArray> notificationQueue;
    QMutex queueMutex;
    std::atomic<bool> linkConnected{false};
    std::atomic<bool> notifyEnabled{false};
    std::atomic<bool> writeCharacteristicFound{false};
    int enableAttempts = 0;
    QString macAddress;
    QString modelName;
    int chipType = 0;

    // Counts connect attempts, so that a subscription retry scheduled for an
    // earlier connection never writes on a later one.
    quint32 connection = 0;
    bool batteryReadRequested = false;
    // The wait of the running connect attempt; null when none runs.
    BleWait* attemptWait = nullptr;
};

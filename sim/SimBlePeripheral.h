#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QPointer>
#include <QString>

#include <functional>

class SimGattLink;

// One scripted Bluetooth LE device for SimBleBackend: its services, how fast and
// how it answers, and a record of everything a central did to it. Times are in
// milliseconds of the backend's virtual clock.
class SimBlePeripheral
{
public:
    struct Characteristic
    {
        QBluetoothUuid uuid;
        QLowEnergyCharacteristic::PropertyTypes properties;
        bool hasClientConfig = false;
        QByteArray value; // answer of a read
    };
    struct Service
    {
        QBluetoothUuid uuid;
        QList<Characteristic> characteristics;
        int detailsDelayMs = 20;
        // The service object is already discovered when it is created.
        bool discoveredAtCreation = false;
    };
    struct Write
    {
        qint64 atMs;
        QBluetoothUuid characteristic;
        QByteArray value;
        bool withResponse;
    };
    struct DescriptorWrite
    {
        qint64 atMs;
        QByteArray value;
    };
    enum class ConfigAnswer { Echo, Silent, Other };

    explicit SimBlePeripheral(QString address);

    // A device of the maker: the data service with its write and notify
    // characteristics, the Battery Service and the Device Information service.
    static SimBlePeripheral makerDevice(const QString& address, quint8 batteryLevel,
                                        const QByteArray& pnpId);

    Service* service(const QBluetoothUuid& uuid);
    void removeService(const QBluetoothUuid& uuid);

    QString address;
    // false: connection requests go unanswered.
    bool answers = true;
    QLowEnergyController::Error connectError = QLowEnergyController::NoError;
    int connectDelayMs = 50;
    // From discoverServices() to the service announcements and discoveryFinished.
    int discoveryDelayMs = 30;
    QList<Service> services;
    bool serviceObjectFails = false;

    ConfigAnswer configAnswer = ConfigAnswer::Echo;
    QByteArray otherConfigValue = QByteArray::fromHex("0200");
    int configDelayMs = 10;

    // The notifications with which the device answers a written frame, each
    // replyDelayMs after the write. Unset: the device stays silent.
    std::function<QList<QByteArray>(const QByteArray& frame)> responder;
    int replyDelayMs = 5;
    QBluetoothUuid notifyCharacteristic;

    // What centrals did.
    int connectRequests = 0;
    qint64 lastConnectRequestAtMs = -1;
    int disconnectRequests = 0;
    QList<Write> writes;
    QList<DescriptorWrite> configWrites;
    QList<QBluetoothUuid> reads;
    bool subscribed = false;

    // The link of the most recent connection, while it exists.
    QPointer<SimGattLink> link;
};

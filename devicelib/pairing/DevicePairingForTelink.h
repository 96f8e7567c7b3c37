#pragma once

#include "DeviceModelRecord.h"
#include "DevicePairing.h"
#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class BaseProtocol;
class UHid;

// Pairs a keyboard or mouse with a Telink receiver (chip type 2; chip type 13
// through DevicePairingForTelink83Mouse). run() works in two phases: it finds the
// receiver under its present product id and sends it the raw 0xC0 report that
// switches it to the model's receiver id; then it finds it again under that id,
// puts it into Telink pairing mode with the model's Bluetooth product id and
// waits until the receiver reports the device paired. Every step is also
// announced on postMsg.
//
// The class keeps working members of its own under the names of the base's,
// which they hide; of the base it uses only m_currentPid. run() does not look at
// m_isRunning: it always runs to its end (at most the pairing-state poll of the
// second phase, a thousand polls 10 ms apart).
//
// Exported; the member order and the virtual operations (those of DevicePairing,
// run() overridden) are shared with the programs built against this header.
class ZORVIDEVICE_EXPORT DevicePairingForTelink : public DevicePairing
{
    Q_OBJECT
public:
    static constexpr quint8 ProductTypeOmblu = 0xA5;

    DevicePairingForTelink(QString deviceName, QString connectType, QObject* parent = nullptr);
    // Without a model: the caller must call SetParameters before start().
    explicit DevicePairingForTelink(QObject* parent = nullptr);
    ~DevicePairingForTelink() override;

    // "DeviceRealName" (the model), "WirelessPid" (the receiver's present product
    // id, into m_currentPid) and "tarPid" (the id to switch to). `value` is not used.
    void SetParameters(QMap<QString, QVariant> params, unsigned int value);
    // Sends the product-id change report 0xC0 to the open receiver. The receiver
    // does not answer it; false when the report could not be written.
    bool ChangePid(int pid);

    // Keyboards of chip type 2 in name order, without "AIKeyboard".
    QStringList extractTelinkKeyboardModels() const;
    // 0xA5 for the models whose product-id change report carries that product type.
    int getProductTypeByDeviceName(QString deviceName) const;
    // The model registered under a receiver product id (low 16 bits); empty when none.
    QString getDeviceNameFromDgPid(int pid) const;
    int getChipTypeByDeviceName(QString deviceName) const;
    int getBlePidFromDeviceName(QString deviceName) const;
    int getDevicePidFromDeviceName(QString deviceName) const;
    int getDgPidFromDeviceName(QString deviceName) const;
    void buildOmbluProductMap();

signals:
    void postMsg(QString msg);

protected:
    void run() override;

    unsigned char m_buffer[65];
    UHid* m_hid = nullptr;
    BaseProtocol* m_protocol = nullptr;
    int m_vid = 0;
    int m_pid = 0;
    int m_blePid = 0;
    int m_iface = 0;
    int m_usage = 0;
    QVariantMap m_deviceInfo;
    QString m_deviceName;
    QString m_connectType;
    int m_chipType = 0;
    int m_deviceType = 0;
    QString m_path;
    QMap<quint16, QString> m_dgPidToName;
    QMap<QString, DeviceModelRecord> m_modelTable;
    QMap<QString, int> m_productMap;

private:
    void takeModelTable();
    void takeRecord(const DeviceModelRecord& record);
    // The Bluetooth product id of the model registered under m_pid, else m_pid.
    int blePidForTarget() const;
    DeviceModelRecord modelOfReceiverPid(int pid) const;
    void fillDeviceInfo(bool withConnectType);
    // Closes the receiver and deletes the working objects.
    void releaseReceiver();
    void failPairing();
};

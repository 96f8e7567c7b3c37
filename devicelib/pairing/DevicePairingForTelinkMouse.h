#pragma once

#include "DeviceModelRecord.h"
#include "DevicePairing.h"
#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Pairs a Telink mouse (chip types 7 and 10) with its receiver: product-id
// change where needed, pairing mode with an RF access address and a receiver
// slot, then the pairing-state poll until the mouse has joined.
//
// Two modes, fixed by how the object is prepared:
// - interactive (the GUI: constructor with a model name, setDeviceId): a fresh
//   access address, the slot from setDeviceId, no authentication code;
// - parameter (a production tool: parent-only constructor and SetParameters):
//   the given address and device id, and for models whose name contains "AI" the
//   mouse's authentication code is written through the freshly paired receiver
//   and read back.
// The authentication code is the mouse's secret: it is never logged or posted.
//
// Exported; the member order and the virtual operations (those of DevicePairing,
// run() and setDeviceId overridden) are shared with the programs built against
// this header.
class ZORVIDEVICE_EXPORT DevicePairingForTelinkMouse : public DevicePairing
{
    Q_OBJECT
public:
    static constexpr int AuthCodeLength = 12;

    DevicePairingForTelinkMouse(QString deviceName, QString connectType,
                                QObject* parent = nullptr);
    explicit DevicePairingForTelinkMouse(QObject* parent = nullptr);
    ~DevicePairingForTelinkMouse() override;

    // The receiver slot of the pairing request (interactive mode).
    void setDeviceId(int id) override;
    // "DeviceRealName", "WirelessPid" (the receiver's present id), "tarPid" (the
    // id it must have) and "authCode"; switches to parameter mode and re-arms the
    // running flag. Nothing is validated.
    void SetParameters(QMap<QString, QVariant> params, unsigned int rfAddress, int deviceId);

    // Over the receiver that run() has open; false or empty without one.
    bool writeAuthCodeToMouse(QString code);
    QString readAuthCodeToMouse();
    // Product-id change with the word 0x3040 (the procedure uses ChangePid).
    bool changePid(int pid);
    int getDongleRF(unsigned char, int);

    // Chip-type-7 mice in name order.
    QStringList extractTelinkMouseModels() const;
    int getChipTypeByDeviceName(QString name) const;
    int getDevicePidFromDeviceName(QString name) const;
    int getDgPidFromDeviceName(QString name) const;

signals:
    void postMsg(QString msg);

protected:
    void run() override;

    quint32 m_accessAddress = 0;
    bool m_parametersSet = false;
    QMap<quint16, QString> m_dgPidToName;
    QMap<QString, DeviceModelRecord> m_modelTable;
    bool m_generateAddress = false;
    int m_paramDeviceId = 0;
    int m_pairDeviceId = 0;
    QString m_authCode;

private:
    void takeModelTable();
    void endWithFailure(const QString& text);
    // One pass of the procedure's steps; each returns when the pass ends.
    void changeReceiverPid();
    void searchAndEnterPairing(int& misses, int& openFailures, bool& inPairing);
    // True when the pass ended the procedure (time-out or joined).
    bool pollPairingState(int& polls);
    void complete();
    void exchangeAuthCode();
    // Builds an authentication-code report in m_dataBuf.
    void buildAuthCodeReport(unsigned char command, const QByteArray& code);
    bool authCodeExchange();
    void wipeDataBuffer();
    // False when no read exchange got through; `text` holds the printable bytes
    // of the last reply read.
    bool readAuthCode(QString* text);
};

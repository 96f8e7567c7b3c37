#pragma once

#include "Mouse.h"

// Mice with the Nordic 54 chip families (chip types 3, 6 and 17); base of the WCH,
// internet-café and station classes.
//
// Its memory: the current-configuration word at 0x10C, eight configuration
// blocks of 0x400 bytes from 0x600 (one at 0x200 over Bluetooth LE) with their
// 16-byte names at offset 1004, the radio address at 32, the serial number at
// 120, the macro names at 0xFD00, the macro slots from 0x10000 and the
// multi-macro slots from 0x20000. The settings address table always points at
// the block of the configuration in use: the first configuration's from
// construction, then the one that a configuration read, switch or the mouse's
// own status notification names.
//
// The mouse reports changes made on the device (configuration, DPI level,
// report rate, battery) in an input report with id 7, which RecvSlot turns into
// the device API's signals.
class ZORVIDEVICE_EXPORT MouseForNordic54 : public Mouse
{
    Q_OBJECT
public:
    static constexpr quint8 StatusReportId = 7;

    MouseForNordic54(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~MouseForNordic54() override;

    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    int getCurConfigAdd(int configNo) override;
    bool deleteConfigInfo(int id) override;
    bool inFirmwareUpgrade(int mode) override;
    ResultMap getSN() override;
    bool setRFStrengthenSwitch(int value) override;
    ResultMap getRFStrengthenSwitch() override;
    bool setDCSwitch(int value) override;
    ResultMap getDCSwitch() override;
    bool setReturnRate(int type, int index) override;
    ResultMap getReturnRate() override;
    bool setBtnPressDelay(int value) override;
    bool setBtnLiftDelay(int value) override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    QString getBatteryLife(int returnRate, int modeId, int rfSwitch, int keyScanRate,
                           int sendPackageType) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    ResultMap getDPISupportInfo() override;
    void RecvSlot(const QByteArray& report) override;
    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

protected:
    // Entry k of the settings address table becomes `blockBase` plus this
    // chip's offset of entry k.
    void pointSettingsAt(quint32 blockBase);
    // "V", the major and the minor number of a version value (major x 100 +
    // minor); with `chipId` 5 the major number is one lower unless the model
    // is an "RQM" or "RQPR" one, and never below 0.
    QString versionText(qint64 value) const;
    QString correctedVersionText(quint32 value, int chipId) const;
    // The "Version" text of the receiver's answer to the receiver version
    // query (selector 0): its version value in bytes 1 to 4, read as signed.
    // A station answers the same query with its own layout.
    virtual QString receiverVersionText(const quint8* reply) const;

private:
    int modelChipType() const;
};

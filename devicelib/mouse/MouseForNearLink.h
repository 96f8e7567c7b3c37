#pragma once

#include "Mouse.h"

// The mouse whose radio link runs on a NearLink chip ("KX7ULTRA NL", chip type
// 4). Its memory: the current-configuration byte at 0x104, four configuration
// blocks of 0x400 bytes from 0x600 with their names at offset 1004, 14 key
// entries at the start of a block, the DPI table at block + 648 (count at +662,
// current level at +664) and the vertical values at +712, 16 macro slots of
// 4096 bytes from 0x10000 with their 16-byte names at 0xFD00, the radio
// addresses at 42 (its own) and 72 (its receiver's); the receiver keeps its own
// at 24 and its mouse's at 30.
//
// The key table and the macro names are read with the framed asynchronous read
// (answered as an input report: status in byte 2, the data from byte 4). The
// mouse reports changes made on it in the 0xBC report, which RecvSlot turns
// into the device API's signals.
class ZORVIDEVICE_EXPORT MouseForNearLink : public Mouse
{
    Q_OBJECT
public:
    static constexpr quint8 StatusReportId = 0xBC;

    MouseForNearLink(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    int getDgRFAddress() override;
    int getPairedMsRFAddress() override;
    ResultMap getFWVersion() override;
    int getCurConfigAdd(int configNo) override;
    bool inFirmwareUpgrade(int mode) override;
    int getRFAddress() override;
    int getPairedDgRFAddress() override;
    bool setReturnRate(int unused, int index) override;
    ResultMap getReturnRate() override;
    bool setBtnPressDelay(int ms) override;
    ResultMap getBtnPressDelay() override;
    bool setBtnLiftDelay(int ms) override;
    ResultMap getBtnLiftDelay() override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    void RecvSlot(const QByteArray& report) override;
    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

private:
    void pointSettingsAt(quint32 blockBase);
    // The framed asynchronous read of `count` bytes at `address`; the data stand
    // in `reply` from byte 4 on. False when no answer came or its status is not 1.
    bool readMemoryAsync(quint8 count, quint32 address, unsigned char* reply);
    // A 3-byte radio address from the 12 bytes at `address` of the mouse's or
    // the receiver's memory; 0 when the read fails.
    int readRadioAddress(quint32 address, bool receiver);
};

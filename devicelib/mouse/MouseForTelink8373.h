#pragma once

#include "Mouse.h"

// Mice with the Telink 8373 chip (chip type 13): "W360 Smart", "F10-L", "W30
// Smart", "F10-M", "J10", "W180 Silent" and "W180". Their settings memory holds
// the current-configuration word at 12 and two configurations of 72 bytes, at 16
// and 88:
//   +0   nine 4-byte key entries; key id k at 4k, except that on every model but
//        the "J10" key ids 3 and 8 trade places (3 at +32, 8 at +12)
//   +36  report-rate word: the rate code, the key scan rate, two kept bytes
//   +40  DPI record: level count - 1, current level - 1, seven 16-bit DPI values
//   +56  the configuration's name, 16 bytes
// Status reports start with 0xBC: byte 1 a code, 2 the DPI level - 1, 5 the
// battery state, 6 the battery, 7 the rate code, 8 the configuration.
class ZORVIDEVICE_EXPORT MouseForTelink8373 : public Mouse
{
    Q_OBJECT
public:
    static constexpr int KeyCount = 9;

    MouseForTelink8373(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    int getCurConfigAdd(int configNo) override;
    ResultMap getConfigInfo() override;
    ResultMap getSleepTime() override;
    bool setReturnRate(int unused, int index) override;
    ResultMap getReturnRate() override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    bool setCurDPIGear(int level) override;
    ResultMap getCurDPIGear() override;
    ResultMap getDPISupportInfo() override;
    ResultMap getBleDPISupportInfo() override;
    void RecvSlot(const QByteArray& report) override;

    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

protected:
    // The offset of a key id's entry within the key area.
    int keyEntryOffset(int keyId) const;
    quint32 keyEntryAddress(int keyId) const;

    quint32 m_key3EntryAddr = 28;

private:
    bool isJ10() const;
    ResultMap versionResult(int called, const QString& okMsg, const QString& timeoutMsg,
                            const QString& failMsg);
    bool writeEntry(quint32 address, const quint8* entry);
    // The configuration the mouse reports: false when it was switched back.
    bool takeReportedConfig(int reported, int previous);
};

#pragma once

#include "MouseForTelink.h"

// Mice with the NearLink 21E chip (chip type 10): the "LW760 NL", the NearLink
// variant of the "LW760". It keeps the Telink settings memory with a twelfth key
// entry (key id 11 at 0x62C), a DPI block of seven levels in 50-DPI steps (the
// wired and 2.4 GHz block at 0x638, the LE block at 0x64C, of which five levels
// are shown), macro records that the slots list over LE too, and sends status
// reports that start with 0xBB:
//   wired and 2.4 GHz: byte 3 the level - 1, 5 charge state, 6 battery, 7 rate code
//   LE:                bytes 3-4 the current DPI value (big-endian), 5 and 6 as above
class ZORVIDEVICE_EXPORT MouseForNearLink21E : public MouseForTelink
{
    Q_OBJECT
public:
    static constexpr int KeyEntryCount = 12;

    MouseForNearLink21E(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    ResultMap getSupportParameterInfo() override;
    bool setKey(QVariantMap keyMap) override;
    bool setMacro(QVariantMap macro) override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    ResultMap getDPISupportInfo() override;
    ResultMap getBleDPISupportInfo() override;
    void RecvSlot(const QByteArray& report) override;

    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

protected:
    QVariantMap decodeMacroRecord(const QByteArray& record, int id) override;

private:
    void handleWiredStatus(const QByteArray& report);
    void handleBleStatus(const QByteArray& report);
    void emitStatus(const QString& battery, int charge, const QVariant& level, int rateIndex);

    quint32 m_keyEntryAddr[KeyEntryCount];
};

#pragma once

#include "KeyBoard.h"

// Keyboards with the WCH CH585 chip ("N67", "Z80", "RQK750-98").
//
// Their other-lights block and side-light records lie at 176 and 180 of the
// configuration's block. Both version reads take a selector byte: 0 for the
// version, 1 for the transparent version (and, from the receiver, the chip id
// in byte 7). Their notices come with report id 0x0C: the status in the packed
// layout and the key diagnostics record.
class ZORVIDEVICE_EXPORT KBForWCH585 : public KeyBoard
{
    Q_OBJECT
public:
    static constexpr quint32 OtherLightAddress = 176;
    static constexpr quint32 SideLightModeInfoAddress = 180;

    KBForWCH585(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    ResultMap getSupportParameterInfo() override;
    void RecvSlot(const QByteArray& report) override;
};

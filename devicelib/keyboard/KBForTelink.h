#pragma once

#include "KeyBoard.h"

// Keyboards with the Telink chip family ("Y700diy" models, "H83 Air", "S67").
//
// Their settings memory keeps the system display mode at 56 and the forward and
// back roller records at 0x100 and 0x110 of the configuration's block. They
// answer the firmware version as single bytes, take the light colour as a work
// mode command (0x87, colour), and send status notices with report id 0xBD: in
// the packed layout on "H83 Air" and "S67", in the general one on the others.
class ZORVIDEVICE_EXPORT KBForTelink : public KeyBoard
{
    Q_OBJECT
public:
    static constexpr quint32 SystemModeAddress = 56;
    static constexpr quint32 ForwardRollerOffset = 0x100;
    static constexpr quint32 BackRollerOffset = 0x110;

    KBForTelink(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getSystemDisplayMode() override;
    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    ResultMap getSupportParameterInfo() override;
    bool setLightColor(unsigned char color) override;
    void RecvSlot(const QByteArray& report) override;

private:
    // "H83 Air" and "S67" pack their status notice and keep a system mode.
    bool packedModel() const;
};

#pragma once

#include "MouseForNordic54.h"

// Internet-café mice of chip type 11, on the Nordic 54 chip: four configuration
// blocks shown as four user configurations (indexes 0 to 3, blocks 1 to 4) and
// four factory ones (indexes 4 to 7, blocks 5 to 8). The mouse's
// current-configuration word at 0x10C holds device numbers 0 to 3, so user
// configuration n and factory configuration n share one; which group is in use
// is known only from the block selected in the object.
//
// Its status notification is report 7 with code 0xB0 in byte 1 and its fields
// one byte later than the Nordic-54 mouse's; RecvSlot also sends it as
// emitInternetChange with the mouse's product id behind the receiver.
class ZORVIDEVICE_EXPORT MouseForInternetNordic54 : public MouseForNordic54
{
    Q_OBJECT
public:
    static constexpr quint8 StatusCode = 0xB0;

    MouseForInternetNordic54(QString deviceName, QString connectType, QObject* parent = nullptr);

    bool setCurConfig(int id) override;
    bool setDefaultConfig(int id) override;
    bool setOnlyDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    ResultMap getSupportParaInfo() override;
    QString getBatteryLife(int returnRate, int modeId, int rfSwitch, int keyScanRate,
                           int sendPackageType) override;
    void RecvSlot(const QByteArray& report) override;

private:
    // The block (1 to 8) selected in the object, 0 when none of the eight is.
    int selectedBlock() const;
    // Writes the current-configuration word: `keepByte` (0 or 1) as read, the
    // other byte the device number, or both the device number with -1.
    bool writeConfigWord(int deviceNumber, int keepByte, const char* failText);
};

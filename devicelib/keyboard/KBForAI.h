#pragma once

#include "BaseDevice.h"

// The AI keyboard ("AIKeyboard"). Besides the device core's defaults it reads
// its serial number over Bluetooth LE: the 21-byte request of command 3001 is
// answered by a notification with the request's first byte, the status in byte
// 2 (0xA0 accepted) and the number, 32-bit little-endian, in bytes 3 to 6.
// Through its receiver ("wireless") nothing is sent.
class ZORVIDEVICE_EXPORT KBForAI : public BaseDevice
{
    Q_OBJECT
public:
    static constexpr unsigned char SerialAccepted = 0xA0;

    KBForAI(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getAIDeviceSN() override;
    ResultMap getAIDeviceSNMAC() override;

private:
    // The serial number as lower-case hexadecimal without leading zeros; empty
    // when the keyboard gave none.
    QString readSerialNumber(bool logNumber);
};

#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <algorithm>

class BaseProtocol;

// Byte layouts and small helpers shared by the source files of BaseDevice.
namespace BaseDevicePrivate {

// Memory requests: [count][address, 32-bit little-endian][data ...]; the reply
// carries the status in byte 0 and the data from byte 4 on.
constexpr int RequestCountByte = 0;
constexpr int RequestAddressByte = 1;
constexpr int RequestDataByte = 5;
constexpr int ReadRequestLength = 5;
constexpr int ReplyStatusByte = 0;
constexpr int ReplyDataByte = 4;
constexpr unsigned char StatusDone = 1;
constexpr unsigned char StatusBusy = 2;

constexpr int BatteryFull = 100;

constexpr int SystemModeChipType = 8;
constexpr int ChipTypeWithoutMode = 0;
constexpr int FixedSystemMode = 2;

inline quint16 le16(const unsigned char* bytes)
{
    return static_cast<quint16>(bytes[0] | (bytes[1] << 8));
}

inline quint32 le32(const unsigned char* bytes)
{
    return quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16)
        | (quint32(bytes[3]) << 24);
}

inline void putLe32(unsigned char* bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline QString batteryText(int level)
{
    return QString::number(std::min(level, BatteryFull));
}

// One debug line: the text immediately followed by the value.
template <typename T>
void logWithValue(const char* text, const T& value)
{
    qDebug().noquote().nospace() << text << value;
}

inline bool hasProtocol(BaseProtocol* protocol, const char* operation)
{
    if (protocol)
        return true;
    qDebug().noquote().nospace() << operation << ": the device is not open";
    return false;
}

} // namespace BaseDevicePrivate

#pragma once

#include "ProtocolConstants.h"

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <algorithm>

class BaseProtocol;

// Byte layouts and small helpers shared by the source files of BaseDevice.
namespace BaseDevicePrivate {

// The reply layout, the status codes and the command ids.
using namespace ProtocolConstants;

// Memory requests: [count][address, 32-bit little-endian][data ...]; the reply
// carries the status in byte 0 and the data from byte 4 on.
constexpr int RequestCountByte = 0;
constexpr int RequestAddressByte = 1;
constexpr int RequestDataByte = 5;
constexpr int ReadRequestLength = 5;

constexpr int BatteryFull = 100;
// The byte of memory that was never written.
constexpr unsigned char ErasedByte = 0xFF;
// The name the devices give their factory configuration.
constexpr const char* FactoryConfigName = "Factory Config";

// A device needs a moment after switching its configuration before it answers
// the name read, and a second after restoring its defaults.
constexpr int ConfigChangePauseMs = 100;
constexpr int RestorePauseMs = 1000;

// The keyboards' key matrix: rows of 22 keys.
constexpr int KeysPerRow = 22;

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

inline void logFail(const char* text)
{
    logWithValue(text, false);
}

inline void logUnsupported(const char* operation)
{
    qDebug().noquote().nospace() << operation << " function is not supported!";
}

inline bool hasProtocol(BaseProtocol* protocol, const char* operation)
{
    if (protocol)
        return true;
    qDebug().noquote().nospace() << operation << ": the device is not open";
    return false;
}

} // namespace BaseDevicePrivate

#include "MessageManager.h"

#include "ProtocolConstants.h"

#include <QMutexLocker>

#include <array>
#include <iterator>

using namespace ProtocolConstants;

namespace {

// Placeholders of a header row: the device's report id and prefix byte.
constexpr qint16 R = -1;
constexpr qint16 P = -2;

struct HeaderRow
{
    quint16 id;
    quint8 length;
    std::array<qint16, 5> bytes;
};

template <typename... Bytes>
constexpr HeaderRow row(quint16 id, Bytes... bytes)
{
    static_assert(sizeof...(Bytes) >= 1 && sizeof...(Bytes) <= 5, "headers are 1 to 5 bytes");
    return HeaderRow{id, quint8(sizeof...(Bytes)), {{qint16(bytes)...}}};
}

// Headers every device starts from.
constexpr HeaderRow DefaultRows[] = {
    // Receiver (dongle) commands.
    row(1001, R, 0xA0), row(1002, R, 0xA1), row(1003, R, 0xA2), row(1004, R, 0xA3, 0xA4),
    row(1005, R, 0xA3, 0xA5), row(1008, R, 0xA7), row(1009, R, 0xAC, 0xA7),
    row(1010, R, 0xAD, 0x52), row(1011, R, 0xB0), row(1012, R, 0xB1), row(1013, R, 0xCC),
    // Device commands.
    row(2001, R, P, 0xA1), row(2002, R, P, 0xA2), row(2003, R, P, 0xA3), row(2004, R, P, 0xA4),
    row(2005, R, P, 0xA5), row(2007, R, P, 0xA7), row(2008, R, P, 0xA8), row(2010, R, P, 0xAA),
    row(2011, R, P, 0xAD, 0x52, 0x3D), row(2012, R, P, 0xD1), row(2013, R, P, 0xE0),
    row(2014, R, P, 0xE1), row(2015, R, P, 0xD0), row(2016, R, P, 0xD5), row(2017, R, P, 0xD6),
    row(2018, R, P, 0xAE), row(2019, R, P, 0xAF), row(2020, R, P, 0xB0), row(2021, R, P, 0xB1),
    row(2022, R, P, 0xE3), row(2023, R, P, 0xE4),
    // Key calibration, demo and test modes.
    row(2051, R, P, 0xB0), row(2052, R, P, 0xB1), row(2053, R, P, 0xB3), row(2054, R, P, 0xB5),
    row(2055, R, P, 0xB2), row(2056, R, P, 0xB4), row(2057, R, P, 0xB6), row(2058, R, P, 0xB7),
    row(2059, R, P, 0xB0), row(2060, R, P, 0xB1), row(2061, R, P, 0xB2), row(2062, R, P, 0xB3),
    row(2070, R, P, 0xD1), row(2071, R, P, 0xD4),
    // Receiver lighting, display, channel and station commands.
    row(4001, R, 0xC0), row(4002, R, 0xC1), row(4003, R, 0xC2), row(4004, R, 0xC3),
    row(4005, R, 0xD0), row(4006, R, 0xC5), row(4007, R, 0xC4), row(4009, R, 0xAD, 0x52, 0x3D),
    row(4011, R, 0xF0), row(4012, R, 0xF1), row(4013, R, 0xF2), row(4014, R, 0xF3),
    row(4015, R, 0xC5), row(4016, R, 0xC6), row(4017, R, 0xD1), row(4018, R, 0xD2),
};
static_assert(std::size(DefaultRows) == 62, "62 commands have a default header");

constexpr HeaderRow StationRows[] = {
    row(4008, R, 0xA1), row(4009, R, 0xB2), row(4016, R, 0xD0),
};

constexpr HeaderRow ScreenStationRows[] = {
    row(4008, R, 0xB0), row(4010, R, 0xC4),
};

constexpr HeaderRow HeadsetRows[] = {
    row(1011, R, 0x0D), row(2003, R, 0x0D, 0x01), row(5001, R, 0x0A), row(5002, R, 0x0E, 0x01),
};

// Chip types 15 and 187 enter their boot loader with a key behind the command.
constexpr HeaderRow BootKeyChipRows[] = {
    row(2008, R, P, 0xA8, 0x86, 0x79), row(1012, R, 0xB1, 0x86, 0x79),
};

// Keyboards of chip type 2.
constexpr HeaderRow KeyboardChip2Rows[] = {
    row(2001, R, P, 0xA0), row(1011, R, 0xA9), row(2008, R, 0xB1, 0x00), row(2015, R, P, 0xAE),
    row(2016, R, P, 0xA6), row(2017, R, P, 0xAF),
};

constexpr HeaderRow KeyboardChip2WirelessRows[] = {
    row(2001, R, P, 0xC0), row(2002, R, P, 0xC2), row(2003, R, P, 0xC3), row(2004, R, P, 0xC4),
    row(2005, R, P, 0xC5), row(2007, R, P, 0xC7), row(2008, R, P, 0xC8), row(2010, R, P, 0xCA),
    row(2011, R, P, 0xCD, 0x52, 0x3D), row(2012, R, P, 0xF1), row(2015, R, P, 0xCE),
    row(2016, R, P, 0xC6), row(2017, R, P, 0xCF),
};

constexpr HeaderRow P67Rows[] = {
    row(2001, R, P, 0xB1), row(2002, R, P, 0xB2), row(2003, R, P, 0xB3), row(2004, R, P, 0xB4),
    row(2005, R, P, 0xB5), row(2007, R, P, 0xB7), row(2008, R, P, 0xB8), row(2010, R, P, 0xBA),
    row(2011, R, P, 0xBD, 0x52, 0x3D), row(2051, R, P, 0xC0), row(2052, R, P, 0xC1),
    row(2055, R, P, 0xC2), row(2053, R, P, 0xC3), row(2056, R, P, 0xC4), row(2054, R, P, 0xC5),
    row(2057, R, P, 0xC6), row(2058, R, P, 0xC7), row(2015, R, P, 0xD0), row(2070, R, P, 0xD1),
    row(2071, R, P, 0xD4), row(2016, R, P, 0xD5), row(2017, R, P, 0xD6), row(2013, R, P, 0xE0),
    row(2014, R, P, 0xE1),
};

constexpr HeaderRow Lw760NlRows[] = {
    row(1001, R, 0xF2), row(1002, R, 0xF3), row(1003, R, 0xF0), row(1004, R, 0xF1, 0xA4),
    row(1005, R, 0xF1, 0xA5), row(1008, R, 0xF5), row(1009, R, 0xFE, 0xA7),
    row(1010, R, 0xFF, 0x52), row(1011, R, 0xE2, 0xF1), row(1012, R, 0xE3), row(1013, R, 0x9E),
    row(2001, R, P, 0xF3), row(2002, R, P, 0xF0), row(2003, R, P, 0xF1), row(2004, R, P, 0xF6),
    row(2005, R, P, 0xF7), row(2007, R, P, 0xF5), row(2008, R, P, 0xFA), row(2010, R, P, 0xF8),
    row(2011, R, P, 0xFF, 0x52, 0x3D),
};

constexpr HeaderRow Chip13Rows[] = {
    row(2003, R, P, 0xA0), row(2004, R, P, 0xA1), row(2005, R, P, 0xA2), row(2011, R, P, 0xA3),
    row(2015, R, P, 0xA4), row(2016, R, P, 0xA5), row(1010, R, 0xA6), row(1011, R, 0xA7),
    row(1012, R, 0xB1), row(1013, R, 0xC0),
};

// The interrupt commands of chip type 18: bytes 1 and 2 take the checksum when
// the frame is sent.
constexpr HeaderRow InterruptRows[] = {
    row(6001, R, 0, 0, 0xA1), row(6002, R, 0, 0, 0xA2), row(6003, R, 0, 0, 0xA3),
    row(6004, R, 0, 0, 0xA4), row(6005, R, 0, 0, 0xA5), row(6006, R, 0, 0, 0xA6),
    row(6007, R, 0, 0, 0xA7), row(6008, R, 0, 0, 0xA8), row(6009, R, 0, 0, 0xA9),
    row(6010, R, 0, 0, 0xAA), row(6011, R, 0, 0, 0xAB), row(6012, R, 0, 0, 0xAC),
    row(6013, R, 0, 0, 0xAD), row(6014, R, 0, 0, 0xAE), row(6015, R, 0, 0, 0xAF),
    row(6016, R, 0, 0, 0x91), row(6017, R, 0, 0, 0x92),
};

constexpr HeaderRow AiKeyboardRows[] = {
    row(3001, R),
};

// Bluetooth LE "LW" models take single-byte headers without report id or prefix.
constexpr HeaderRow LwBleRows[] = {
    row(2003, 0x05), row(2004, 0x02), row(2005, 0x01), row(2011, 0x03), row(2010, 0x04),
};

constexpr int ChipBootKey = 15;
constexpr int ChipBootKeyAlt = 187;
constexpr int ChipKeyboard2 = 2;
constexpr int Chip13 = 13;
constexpr int DeviceTypeHeadset = 3;
constexpr int DeviceTypeStation = 4;
constexpr int DeviceTypeScreenStation = 5;

template <std::size_t N>
void store(CommandTable& table, const HeaderRow (&rows)[N], quint8 reportId, quint8 prefix)
{
    for (const HeaderRow& r : rows) {
        QByteArray header;
        for (int i = 0; i < r.length; ++i) {
            const qint16 b = r.bytes[std::size_t(i)];
            header.append(char(b == R ? reportId : b == P ? prefix : quint8(b)));
        }
        table.insert(r.id, header);
    }
}

} // namespace

CommandTable MessageManager::s_table;
QMutex MessageManager::s_buildMutex;

MessageManager::MessageManager(QObject* parent) : QObject(parent) {}

CommandTable MessageManager::buildCommandTable(const QString& connectType,
                                               const QString& deviceName, int deviceType,
                                               int prefix, quint8 reportId, int chipType)
{
    QMutexLocker lock(&s_buildMutex);
    const quint8 p = quint8(prefix & 0xFF);
    const quint8 r = reportId;

    s_table.clear();
    store(s_table, DefaultRows, r, p);

    if (deviceType == DeviceTypeStation)
        store(s_table, StationRows, r, p);
    else if (deviceType == DeviceTypeScreenStation)
        store(s_table, ScreenStationRows, r, p);
    else if (deviceType == DeviceTypeHeadset)
        store(s_table, HeadsetRows, r, p);

    // A chip type 2 keyboard has its own vocabulary: no model or further chip rows.
    bool modelAndChipRows = true;
    if (chipType == ChipBootKey || chipType == ChipBootKeyAlt) {
        store(s_table, BootKeyChipRows, r, p);
    } else if (deviceType == DeviceTypeKeyboard && chipType == ChipKeyboard2) {
        store(s_table, KeyboardChip2Rows, r, p);
        if (connectType == QLatin1String("wireless"))
            store(s_table, KeyboardChip2WirelessRows, r, p);
        modelAndChipRows = false;
    }

    if (modelAndChipRows) {
        if (deviceName == QLatin1String("P67"))
            store(s_table, P67Rows, r, p);
        else if (deviceName == QLatin1String("LW760 NL"))
            store(s_table, Lw760NlRows, r, p);

        if (chipType == Chip13)
            store(s_table, Chip13Rows, r, p);
        else if (chipType == ChipInterrupt)
            store(s_table, InterruptRows, r, p);
    }

    if (deviceName == QLatin1String("AIKeyboard"))
        store(s_table, AiKeyboardRows, r, p);

    if (connectType == QLatin1String("ble") && deviceName.contains(QLatin1String("LW")))
        store(s_table, LwBleRows, r, p);

    return s_table;
}

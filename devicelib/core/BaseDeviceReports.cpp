/*
 * Decodes the reports a device sends unasked and turns them into Qt signals. RecvSlot copies a
 * report into a fixed buffer and picks the decoding by its first byte and, for packed and keyboard
 * reports, also by the second. Status reports pass their configuration id through
 * handleConfigChange first and read m_curConfigId afterwards, so the emitted id is the accepted
 * one. m_curConfigId and m_curDpiLevel carry state from one report to the next, with -1 standing
 * for not known yet. The handlers read fixed offsets without a length check and rely on the caller
 * for a long enough buffer.
 */
#include "BaseDevice.h"

#include "BaseDevicePrivate.h"
#include "Clock.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

using namespace BaseDevicePrivate;

namespace {

// Unsolicited reports.
constexpr unsigned char MouseReport = 0xBB;
// The second byte is consulted only for this report and KeyboardReport; a MouseReport has a single
// layout.
constexpr unsigned char PackedReport = 0xBD;
constexpr unsigned char KeyboardReport = 0x07;
constexpr unsigned char KindStatus = 0x01;
constexpr unsigned char KindCalibration = 0x02;
constexpr unsigned char KindRapidTrigger = 0x03;
constexpr unsigned char KindAiKey = 0xA0;
constexpr int MouseDpiByte = 3;
constexpr int MouseBatteryStatusByte = 5;
constexpr int MouseBatteryLevelByte = 6;
// Counts from 1, like m_curDpiLevel.
constexpr int DefaultDpiLevel = 2;
constexpr int PackedConfigByte = 2;
constexpr int PackedSystemModeByte = 8;
constexpr int PackedBatteryStatusByte = 9;
constexpr int PackedBatteryLevelByte = 10;
// Level, mode and status sit in a different order here: the level is at 9, not at 10 as above, so
// the two sets of offsets must not be mixed.
constexpr int ChipPackedBatteryLevelByte = 9;
constexpr int ChipPackedSystemModeByte = 10;
constexpr int ChipPackedBatteryStatusByte = 11;
constexpr int KeyboardConfigByte = 2;
constexpr int KeyboardBatteryStatusByte = 7;
constexpr int KeyboardBatteryLevelByte = 8;
constexpr int CalibrationKeyByte = 2;
constexpr int CalibrationFlagsByte = 3;
constexpr int CalibrationDeltaByte = 4;
constexpr int CalibrationMovementByte = 5;
// This and the next three fields are 16 bits wide, hence the steps of two: 6, 8, 10 and 12.
constexpr int CalibrationCountsByte = 6;
constexpr int CalibrationLtaByte = 8;
constexpr int CalibrationMulDivByte = 10;
constexpr int CalibrationMaxDeltaByte = 12;
constexpr int KeyRowMask = 0x07;
constexpr int KeyColumnShift = 3;
constexpr int RapidTriggerKeyByte = 2;
constexpr int RapidTriggerWordByte = 3;
// Comes right after the 32-bit word, which takes bytes 3 to 6.
constexpr int RapidTriggerDeadZoneByte = 7;
constexpr int AiKeyCodeByte = 2;

} // namespace

// ---------------------------------------------------------------------------
// Reports the device sends by itself

void BaseDevice::RecvSlot(const QByteArray& report)
{
    // Every layout below is read from a full 65-byte report; a shorter one
    // (a Bluetooth LE notification) counts as zero-filled.
    unsigned char bytes[DataBufSize] = {};
    // The limit keeps a longer report from overrunning the buffer; its extra bytes are dropped. An
    // 8-byte keyboard status fills bytes 0 to 7, so its battery level at byte 8 reads as 0.
    std::memcpy(bytes, report.constData(), size_t(std::min<int>(report.size(), DataBufSize)));

    const unsigned char kind = bytes[1];
    if (bytes[0] == MouseReport) {
        handleMouseReport(bytes);
    } else if (bytes[0] == PackedReport) {
        if (kind == KindStatus) {
            handleConfigChange(bytes[PackedConfigByte] >> 4);
            // The configuration the device is known to use: the reported one, or
            // the previous one (-1 when none is known) when the report was wild.
            const int id = m_curConfigId;
            const QString levelText = batteryText(bytes[PackedBatteryLevelByte]);
            // For this chip type the mode byte is ignored. For the others only its lowest bit
            // counts, so 0x03 gives 1.
            const int systemMode = m_chipType == ChipTypeWithoutMode
                ? FixedSystemMode
                : (bytes[PackedSystemModeByte] & 1);
            emit emitBattreyChange(levelText);
            emit emitCustomChange(
                {{QStringLiteral("Electricity"), levelText},
                 {QStringLiteral("BatStatus"), bytes[PackedBatteryStatusByte] >> 6},
                 {QStringLiteral("CurConfigID"), id},
                 {QStringLiteral("DeviceName"), m_deviceName},
                 {QStringLiteral("SystemMode"), systemMode}});
        } else if (kind == KindCalibration) {
            handleCalibrationSample(bytes);
        } else if (kind == KindAiKey) {
            handleAiKey(bytes);
        }
    } else if (bytes[0] == KeyboardReport) {
        if (kind == KindStatus) {
            handleKeyboardStatus(bytes);
        } else if (kind == KindCalibration) {
            handleCalibrationSample(bytes);
        } else if (kind == KindRapidTrigger) {
            handleRapidTriggerReport(bytes);
        } else if (kind == KindAiKey) {
            handleAiKey(bytes);
            qDebug() << "AI键触发";
        }
    }
}

// The configuration id is the whole byte here, not the upper four bits as in a packed report, and
// the battery status is passed on unshifted.
void BaseDevice::handleKeyboardStatus(const unsigned char* report)
{
    handleConfigChange(report[KeyboardConfigByte]);
    const int id = m_curConfigId;
    const QString levelText = batteryText(report[KeyboardBatteryLevelByte]);
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("CurConfigID"), id},
                           {QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), int(report[KeyboardBatteryStatusByte])},
                           {QStringLiteral("DeviceName"), m_deviceName}});
}

// Reads up to byte 11. Unlike the packed status in RecvSlot, it emits the level as a number capped
// at BatteryFull instead of a text, and it does not emit emitBattreyChange.
void BaseDevice::handlePackedChipStatus(const unsigned char* report)
{
    handleConfigChange(report[PackedConfigByte] >> 4);
    const int id = m_curConfigId;
    emit emitCustomChange(
        {{QStringLiteral("Electricity"), std::min<int>(report[ChipPackedBatteryLevelByte], BatteryFull)},
         {QStringLiteral("BatStatus"), report[ChipPackedBatteryStatusByte] >> 6},
         {QStringLiteral("DeviceName"), m_deviceName},
         {QStringLiteral("CurConfigID"), id},
         {QStringLiteral("SystemMode"), report[ChipPackedSystemModeByte] & 1}});
}

// Finds the DPI level by looking up the reported DPI value in the X list, because the level itself
// is not read from the report. Without a match the cached level stays, or DefaultDpiLevel is taken
// when none was cached.
void BaseDevice::handleMouseReport(const unsigned char* report)
{
    const QString levelText = batteryText(report[MouseBatteryLevelByte]);
    const int status = report[MouseBatteryStatusByte];
    const int dpi = le16(report + MouseDpiByte);
    int newLevel = m_curDpiLevel == -1 ? DefaultDpiLevel : m_curDpiLevel;

    if (m_dpiListInfo.isEmpty())
        getDPIListInfo(); // a mouse family refills m_dpiListInfo
    if (!m_dpiListInfo.isEmpty()) {
        const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
        const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
        // Every level with the reported value counts; the last one wins.
        for (int i = 0; i < listX.size(); ++i) {
            // The cached level is skipped and stays unchanged during the loop. With X values 400,
            // 800, 1600, 800, cached level 1 and a report of 800, indexes 1 and 3 both match; each
            // emits a change if it has a Y value, and level 4 remains.
            if (listX.at(i).toInt() != dpi || m_curDpiLevel == i + 1)
                continue;
            qDebug() << "dpiLevel:" << i + 1;
            newLevel = i + 1;
            // A level without a Y value cannot be reported.
            if (m_curDpiLevel != -1 && i < listY.size())
                emit emitDpiChange({{QStringLiteral("DpiX"), listX.at(i)},
                                    {QStringLiteral("DpiY"), listY.at(i)},
                                    {QStringLiteral("DeviceName"), m_deviceName},
                                    {QStringLiteral("DpiLevel"), i}});
        }
    }
    // Stored only after the loop, so the first report sets the cache without emitting
    // emitDpiChange.
    m_curDpiLevel = newLevel;
    emit emitBattreyChange(levelText);
    emit emitCustomChange({{QStringLiteral("Electricity"), levelText},
                           {QStringLiteral("BatStatus"), status},
                           {QStringLiteral("DeviceName"), m_deviceName},
                           {QStringLiteral("DpiCurrentLevel"), newLevel}});
}

// Takes an id that counts from 0, while getCurConfigAdd gets it counted from 1. An id out of range
// leaves the cache as it was. A real change blocks the calling thread for the pause and the name
// read.
void BaseDevice::handleConfigChange(int id)
{
    // Its name read would address memory outside the configurations, and the
    // GUI would look for a profile that does not exist.
    if (!isConfigId(id)) {
        logConfigIdOutOfRange("RecvSlot", id);
        return;
    }
    // The first report after opening only sets the cache.
    if (m_curConfigId != id && m_curConfigId != -1) {
        // The settings now live in the reported configuration's block, as after a
        // switch by the host; a keyboard also drops its caches of the old one.
        getCurConfigAdd(id + 1);
        // The device needs a moment after a switch before it answers the name read.
        Clock::current().sleepMs(ConfigChangePauseMs);
        const QString name = getConfigName(id);
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), id},
                               {QStringLiteral("ConfigName"), name}});
    }
    // Set after the signal, so a directly connected slot still runs while the cache holds the
    // previous id.
    m_curConfigId = id;
}

// The key byte holds the row in its low three bits and the column above them: 0x1A is row 2,
// column 3, giving KeyID 3 + 2 * KeysPerRow. Flags of 0x2D split into ATIError 1, ATIStatus 2,
// MaxDeltaStatus 1, ATIHavePress 1, KeyDisErr 0 and Save 0. The single sample is wrapped in a list
// for the signal.
void BaseDevice::handleCalibrationSample(const unsigned char* report)
{
    const int key = report[CalibrationKeyByte];
    const int flags = report[CalibrationFlagsByte];
    const QVariantMap sample{
        {QStringLiteral("KeyID"), (key >> KeyColumnShift) + (key & KeyRowMask) * KeysPerRow},
        {QStringLiteral("ATIError"), flags & 0x01},
        {QStringLiteral("ATIStatus"), (flags >> 1) & 0x03},
        {QStringLiteral("MaxDeltaStatus"), (flags >> 3) & 0x03},
        {QStringLiteral("ATIHavePress"), (flags >> 5) & 0x01},
        {QStringLiteral("KeyDisErr"), (flags >> 6) & 0x01},
        {QStringLiteral("Save"), (flags >> 7) & 0x01},
        {QStringLiteral("NormalisedDelta"), int(report[CalibrationDeltaByte])},
        {QStringLiteral("Movement"), int(report[CalibrationMovementByte])},
        {QStringLiteral("Counts"), int(le16(report + CalibrationCountsByte))},
        {QStringLiteral("LTA"), int(le16(report + CalibrationLtaByte))},
        {QStringLiteral("MulDivPar"), int(le16(report + CalibrationMulDivByte))},
        {QStringLiteral("SampleMaxDelta"), int(le16(report + CalibrationMaxDeltaByte))},
    };
    emit emitCalibrationData(QVariantList{sample});
}

// One word packs three 10-bit values, each 0 to 1023, and two switches in the top bits. 0x81E05064
// gives TTravel 100, PSensitivity 20, RSensitivity 30, CRTSwitch 0 and RTSwitch 1.
void BaseDevice::handleRapidTriggerReport(const unsigned char* report)
{
    const quint32 word = le32(report + RapidTriggerWordByte);
    const QVariantMap settings{
        {QStringLiteral("ID"), int(report[RapidTriggerKeyByte])},
        {QStringLiteral("TTravel"), uint(word & 0x3FF)},
        {QStringLiteral("PSensitivity"), uint((word >> 10) & 0x3FF)},
        {QStringLiteral("RSensitivity"), uint((word >> 20) & 0x3FF)},
        {QStringLiteral("CRTSwitch"), uint((word >> 30) & 1)},
        {QStringLiteral("RTSwitch"), uint((word >> 31) & 1)},
        {QStringLiteral("DeadZone"), int(report[RapidTriggerDeadZoneByte])},
    };
    emit emitRTChange(settings);
    logWithValue("RT切换：", int(report[RapidTriggerKeyByte]));
}

// The code goes out as lower-case hexadecimal without prefix or leading zeros, so 0x1234 becomes
// "1234".
void BaseDevice::handleAiKey(const unsigned char* report)
{
    emit emitAiKeyPressed(QString::number(le32(report + AiKeyCodeByte), 16));
}

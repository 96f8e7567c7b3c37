/*
 * Turns the mouse's status report into change signals and passes battery-life questions on to the
 * estimator. RecvSlot compares a report with the remembered configuration, DPI level and report
 * rate, signals what differs, and only then stores the new values and sends the battery and
 * summary signals. A remembered value of -1 means nothing to compare with yet, so its first report
 * raises no change signal. A configuration change is handled alone: a DPI or rate difference in
 * the same report gets no signal of its own.
 */
#include "MouseForNordic54.h"

#include "BaseDevicePrivate.h"
#include "BatteryLifeEstimate.h"
#include "Clock.h"
#include "DeviceInfoManager.h"
#include "MousePrivate.h"

#include <algorithm>
#include <cstring>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

// The status notification of the Nordic-54 mice and their battery estimate.

namespace {

// The notification: byte 2 the DPI level (from 0), 7 the battery status, 8 the
// battery level in percent, 11 the report-rate code, 12 the configuration (from 0).
constexpr int Nordic54NotificationSize = 19;
constexpr int Nordic54DpiLevelByte = 2;
constexpr int Nordic54BatteryStatusByte = 7;
constexpr int Nordic54BatteryLevelByte = 8;
constexpr int ReturnRateCodeByte = 11;
constexpr int Nordic54ConfigurationByte = 12;

} // namespace

void MouseForNordic54::RecvSlot(const QByteArray& report)
{
    // The emptiness test has to come first, since at(0) needs at least one byte.
    if (report.isEmpty() || quint8(report.at(0)) != StatusReportId)
        return;
    // A shorter report (a Bluetooth LE notification) counts as zero-filled.
    unsigned char bytes[Nordic54NotificationSize] = {};
    // The minimum guards both ends: a 5-byte report leaves bytes 5 to 18 at zero, and what a
    // longer one holds beyond 19 bytes is dropped.
    std::memcpy(bytes, report.constData(), size_t(std::min<int>(report.size(), Nordic54NotificationSize)));

    // Levels count from 1 outside the report: byte value 2 is level 3.
    const int level = bytes[Nordic54DpiLevelByte] + 1;
    const int batteryStatus = bytes[Nordic54BatteryStatusByte];
    const int battery = std::min<int>(bytes[Nordic54BatteryLevelByte], BatteryFull);
    // A code that the table does not hold counts as index 0, so ReturnRateHz is indexed by a table
    // value or by 0.
    const int rateIndex = m_returnRateIndex.value(bytes[ReturnRateCodeByte], 0);
    const int configuration = bytes[Nordic54ConfigurationByte];

    if (m_curConfigId != -1 && m_curConfigId != configuration) {
        // The settings and the DPI levels now belong to the new configuration:
        // later writes go to its block, and the next DPI notice reads its list.
        getCurConfigAdd(configuration + 1);
        m_dpiListInfo.clear();
        Clock::current().sleepMs(ConfigChangePauseMs);
        const QString name = getConfigName(configuration);
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), configuration},
                               {QStringLiteral("ConfigName"), name}});
    } else {
        // Both levels count from 1 here; the value lists below are indexed from 0 with the raw
        // byte.
        if (m_curDpiLevel != -1 && m_curDpiLevel != level) {
            bool listsRead = true;
            // The list is empty after a configuration change, so it is read again from the block
            // of the configuration in use before any value is taken from it.
            if (m_dpiListInfo.isEmpty()) {
                getCurConfigAdd(configuration + 1);
                listsRead = getDPIListInfo().value(QStringLiteral("code")).toString()
                    != QLatin1String("0");
            }
            if (listsRead) {
                const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
                const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
                const int index = bytes[Nordic54DpiLevelByte];
                // The level byte comes straight from the report and may lie beyond a shorter list.
                if (index < listX.size() && index < listY.size())
                    emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                        {QStringLiteral("DpiLevel"), level},
                                        {QStringLiteral("DpiX"), listX.at(index)},
                                        {QStringLiteral("DpiY"), listY.at(index)}});
            }
        }
        if (m_curReturnRate != -1 && m_curReturnRate != rateIndex)
            emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                                       {QStringLiteral("ReturnRate"), ReturnRateHz[rateIndex]}});
    }

    // The remembered values change only after all comparisons above; stored earlier, they would
    // equal the report and no change would be seen.
    m_curConfigId = configuration;
    m_curDpiLevel = level;
    m_curReturnRate = rateIndex;
    const QString batteryText = QString::number(battery);
    emit emitBattreyChange(batteryText);
    // ReturnRate is the rate's index here, while emitReturnRateChange carries the entry of
    // ReturnRateHz.
    emit emitCustomChange({{QStringLiteral("Electricity"), batteryText},
                           {QStringLiteral("BatStatus"), batteryStatus},
                           {QStringLiteral("DpiCurrentLevel"), level},
                           {QStringLiteral("CurConfigID"), configuration},
                           {QStringLiteral("DeviceName"), m_deviceName},
                           {QStringLiteral("ReturnRate"), rateIndex}});
}

QString MouseForNordic54::getBatteryLife(int returnRate, int modeId, int rfSwitch,
                                         int keyScanRate, int sendPackageType)
{
    // A model the table does not know is estimated as chip type 0.
    const QString model = modelName();
    const int chipType = DeviceInfoManager::getDeviceInfoTable(0).value(model).chipType;
    return estimateBatteryLifeNordic54(returnRate, modeId, rfSwitch, keyScanRate,
                                       sendPackageType, chipType, model);
}

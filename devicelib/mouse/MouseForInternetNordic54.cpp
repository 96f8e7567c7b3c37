/*
 * Handles a mouse with four user and four factory configurations, numbered 0 to 7 in calls and 1
 * to 8 as blocks. The mouse itself stores only a number from 0 to 3, so whether the user or the
 * factory group is meant is known only from the block selected in the object. The setters write
 * the configuration word first and move the block only after that has worked. RecvSlot goes the
 * other way: it takes the configuration, DPI level and report rate from a notification, compares
 * them with the last known ones, and signals the differences before the general status.
 */
#include "MouseForInternetNordic54.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "BatteryLifeEstimate.h"
#include "Clock.h"
#include "DeviceInfoManager.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

constexpr int InternetNordic54ConfigCount = 4;
// Indexes 0 to 3 are the user configurations and 4 to 7 the factory ones.
constexpr int ConfigIndexCount = 2 * InternetNordic54ConfigCount;
// The other two values are byte positions in the configuration word, 0 for the current and 1 for
// the default configuration. This one must stay outside the word, since writeConfigWord uses the
// rest as an index.
constexpr int KeepNone = -1;
constexpr int KeepCurrent = 0;
constexpr int KeepDefault = 1;
// The macro buffer of the GUI's macro page on these mice.
constexpr int MacroBufferReserve = 3072;

// The notification: byte 1 the code, 3 the DPI level (from 0), 8 the battery
// status, 9 the battery level, 12 the report-rate code, 13 the configuration's
// device number, 14 and 15 the mouse's product id.
constexpr int InternetNordic54NotificationSize = 20;
constexpr int InternetNordic54CodeByte = 1;
constexpr int InternetNordic54DpiLevelByte = 3;
constexpr int InternetNordic54BatteryStatusByte = 8;
constexpr int InternetNordic54BatteryByte = 9;
constexpr int InternetNordic54RateCodeByte = 12;
constexpr int InternetNordic54ConfigurationByte = 13;
constexpr int InternetNordic54PidLowByte = 14;
constexpr int InternetNordic54PidHighByte = 15;

// Folds both groups onto the numbers the mouse knows: index 1 and index 5 both give 1. The index
// must already have passed isConfigIndex.
int deviceNumberOf(int index)
{
    return index < InternetNordic54ConfigCount ? index : index - InternetNordic54ConfigCount;
}

// Names count from 1 within each group: index 1 is "User Config 2" and index 5 is "Factory Config
// 2".
QString configName(int index)
{
    return index < InternetNordic54ConfigCount ? QStringLiteral("User Config %1").arg(index + 1)
                               : QStringLiteral("Factory Config %1").arg(index - InternetNordic54ConfigCount + 1);
}

bool isConfigIndex(int index, const char* operation)
{
    if (index >= 0 && index < ConfigIndexCount)
        return true;
    qDebug().noquote().nospace() << operation << ": no configuration " << index;
    return false;
}

} // namespace

MouseForInternetNordic54::MouseForInternetNordic54(QString deviceName, QString connectType,
                                                   QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
{
    m_maxConfigNum = InternetNordic54ConfigCount;
}

// Finds the block by its address and returns it counted from 1, which leaves 0 free for "no
// match". Callers subtract 1 to get the configuration index.
int MouseForInternetNordic54::selectedBlock() const
{
    for (int block = 1; block <= ConfigBlockCount; ++block) {
        if (m_currentBlockAddress == m_configBaseAddress[block - 1])
            return block;
    }
    return 0;
}

bool MouseForInternetNordic54::writeConfigWord(int deviceNumber, int keepByte,
                                               const char* failText)
{
    if (!isOpen(failText))
        return false;
    // Covers the read and the write, so the byte to be kept cannot be changed in between by
    // another exchange under this mutex.
    QMutexLocker lock(m_protocol->exchangeMutex());
    QByteArray word(WordSize, '\0');
    // Both bytes get the new number first, and the one to be kept is then put back from the mouse.
    // For setCurConfig(5) with a stored default of 2, the word starts as 1, 1 and is written as 1,
    // 2, 0, 0.
    word[0] = char(deviceNumber);
    word[1] = char(deviceNumber);
    if (keepByte != KeepNone) {
        // If the old word cannot be read, nothing is written; otherwise the byte to be kept would
        // be lost.
        if (!readDeviceMemory(WordSize, m_configInfoAddr)) {
            qDebug().noquote().nospace() << failText << false;
            return false;
        }
        word[keepByte] = char(m_dataBuf[ReplyDataByte + keepByte]);
    }
    if (!writeDeviceMemory(m_configInfoAddr, word)) {
        qDebug().noquote().nospace() << failText << false;
        return false;
    }
    return true;
}

bool MouseForInternetNordic54::setCurConfig(int id)
{
    if (!isConfigIndex(id, "setCurConfig"))
        return false;
    if (!writeConfigWord(deviceNumberOf(id), KeepDefault, "setCurConfig Fail! "))
        return false;
    // Done only after the write, so a failure leaves the object on the block it had. This step is
    // also what tells id 5 from id 1, because both write the same number to the mouse.
    getCurConfigAdd(id + 1);
    return true;
}

bool MouseForInternetNordic54::setDefaultConfig(int id)
{
    if (!isConfigIndex(id, "setDefaultConfig"))
        return false;
    // Keeps neither byte, so the mouse's current configuration changes together with the default,
    // and the block has to follow below.
    if (!writeConfigWord(deviceNumberOf(id), KeepNone, "setCurConfig Fail! "))
        return false;
    getCurConfigAdd(id + 1);
    return true;
}

bool MouseForInternetNordic54::setOnlyDefaultConfig(int id)
{
    if (!isConfigIndex(id, "setOnlyDefaultConfig"))
        return false;
    // The current configuration stays as it is, so the selected block must not move here.
    return writeConfigWord(deviceNumberOf(id), KeepCurrent, "setOnlyDefaultConfig Fail! ");
}

// Answers from the selected block without asking the mouse. RecvSlot depends on this when it looks
// up the name of a newly reported configuration. With no block selected, the data is empty.
ResultMap MouseForInternetNordic54::getDefaultConfig()
{
    const int block = selectedBlock();
    QVariantMap data;
    if (block != 0)
        data = {{QStringLiteral("ID"), block - 1}, {QStringLiteral("Name"), configName(block - 1)}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"), data);
}

ResultMap MouseForInternetNordic54::getConfigInfo()
{
    const int block = selectedBlock();
    QVariantList configs;
    if (block != 0) {
        // Lists only the group the selected block belongs to: block 6 gives the IDs 4 to 7. With
        // no block selected, the list is empty.
        const int first = block <= InternetNordic54ConfigCount ? 0 : InternetNordic54ConfigCount;
        for (int k = 0; k < InternetNordic54ConfigCount; ++k)
            configs.append(QVariantMap{{QStringLiteral("ID"), first + k},
                                       {QStringLiteral("Name"), configName(first + k)}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"), configs);
}

ResultMap MouseForInternetNordic54::getSupportParaInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的最大参数信息成功！"),
                            QVariantMap{{QStringLiteral("MaxConfigNum"), m_maxConfigNum},
                                        {QStringLiteral("MaxMacroNum"), m_maxMacroNum},
                                        {QStringLiteral("MaxMacroBufLen"),
                                         m_maxMacroBufLen - MacroBufferReserve},
                                        {QStringLiteral("MaxLightNum"), m_maxLightNum}});
}

QString MouseForInternetNordic54::getBatteryLife(int returnRate, int modeId, int rfSwitch,
                                                 int keyScanRate, int sendPackageType)
{
    // A model the table does not know ("RQPR6") is estimated as chip type 0.
    const int chipType = DeviceInfoManager::getDeviceInfoTable(0).value(m_deviceName).chipType;
    return estimateBatteryLifeInternet(returnRate, modeId, rfSwitch, keyScanRate, sendPackageType,
                                       chipType, m_deviceName);
}

void MouseForInternetNordic54::RecvSlot(const QByteArray& report)
{
    // The size is tested first because bytes 0 and 1 are both read here. Reports with another id
    // or code change nothing.
    if (report.size() <= InternetNordic54CodeByte || quint8(report.at(0)) != StatusReportId
        || quint8(report.at(InternetNordic54CodeByte)) != StatusCode)
        return;
    // Zero-filled, so fields missing from a short report read as 0.
    unsigned char bytes[InternetNordic54NotificationSize] = {};
    std::copy_n(report.constData(), std::min<int>(report.size(), InternetNordic54NotificationSize), bytes);

    const int index = bytes[InternetNordic54DpiLevelByte];
    const int level = index + 1;
    const int battery = std::min<int>(bytes[InternetNordic54BatteryByte], BatteryFull);
    const quint8 rateCode = bytes[InternetNordic54RateCodeByte];
    // An unknown rate code is entered in the map as index 0 and stays there, so it is treated as
    // the first rate from then on.
    if (!m_returnRateIndex.contains(rateCode))
        m_returnRateIndex.insert(rateCode, 0);
    const int rateIndex = m_returnRateIndex.value(rateCode);
    const int configuration = bytes[InternetNordic54ConfigurationByte];
    // Device number c of the group (user or factory) in use.
    const int groupStart = selectedBlock() > InternetNordic54ConfigCount ? InternetNordic54ConfigCount : 0;
    // The report lacks the group, so it is taken from the block in use: configuration 2 means
    // block 3 in the user group and block 7 in the factory group. The remainder keeps the result
    // within that group's four blocks.
    const int block = groupStart + (configuration % InternetNordic54ConfigCount) + 1;

    // A changed configuration can bring its own DPI level and rate, so differences in those are
    // not signalled here. They are stored below, and the next report is compared with them.
    if (m_curConfigId != -1 && m_curConfigId != configuration) {
        // Later settings go to the reported configuration, and its DPI list is
        // read anew at the next level change.
        getCurConfigAdd(block);
        m_dpiListInfo.clear();
        Clock::current().sleepMs(ConfigChangePauseMs);
        // Gives the new name only because getCurConfigAdd has already moved the block.
        const QString name = getDefaultConfig()
                                 .value(QStringLiteral("DataMap"))
                                 .toMap()
                                 .value(QStringLiteral("Name"))
                                 .toString();
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), configuration},
                               {QStringLiteral("ConfigName"), name}});
    } else {
        if (m_curDpiLevel != -1 && m_curDpiLevel != level) {
            bool listsKnown = !m_dpiListInfo.isEmpty();
            if (!listsKnown) {
                // Selects the reported configuration before reading, so that the lists belong to
                // it and not to a block chosen earlier.
                getCurConfigAdd(block);
                listsKnown = getDPIListInfo().value(QStringLiteral("code")).toString()
                    != QLatin1String("0");
            }
            if (listsKnown) {
                // The index comes straight from the report and must lie inside both lists before
                // at() is used.
                const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
                const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
                if (index < listX.size() && index < listY.size())
                    emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                        {QStringLiteral("DpiLevel"), level},
                                        {QStringLiteral("DpiX"), listX.at(index)},
                                        {QStringLiteral("DpiY"), listY.at(index)}});
            }
        }
        // Compares indexes and not codes, so two codes with the same index are no change.
        if (m_curReturnRate != -1 && m_curReturnRate != rateIndex)
            emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                                       {QStringLiteral("ReturnRate"), ReturnRateHz[rateIndex]}});
    }

    // Updated after the change signals and on both branches, so each change is signalled at most
    // once.
    m_curConfigId = configuration;
    m_curDpiLevel = level;
    m_curReturnRate = rateIndex;
    const QString batteryText = QString::number(battery);
    // "ReturnRate" is the index here, while emitReturnRateChange carries the entry of ReturnRateHz
    // under the same key.
    const QVariantMap status{
        {QStringLiteral("Electricity"), batteryText},
        {QStringLiteral("BatStatus"), int(bytes[InternetNordic54BatteryStatusByte])},
        {QStringLiteral("DpiCurrentLevel"), level},
        {QStringLiteral("CurConfigID"), configuration},
        {QStringLiteral("DeviceName"), m_deviceName},
        {QStringLiteral("ReturnRate"), rateIndex},
        {QStringLiteral("code"), int(StatusCode)},
        {QStringLiteral("MousePid"), bytes[InternetNordic54PidLowByte] + 256 * bytes[InternetNordic54PidHighByte]},
        {QStringLiteral("OldName"), m_deviceInfo.value(QStringLiteral("OldName")).toString()},
        {QStringLiteral("OldDeviceType"), m_deviceInfo.value(QStringLiteral("OldDeviceType")).toInt()}};
    emit emitBattreyChange(batteryText);
    emit emitCustomChange(status);
    emit emitInternetChange(status);
}

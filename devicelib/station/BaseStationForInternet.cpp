/*
 * Adapts the base station to a model with eight configurations, split into a user group and a
 * factory group, and to its own notice layout. The device keeps the current and the default index
 * together in one four-byte word, which the three setters rewrite under the exchange mutex. The
 * configuration queries do not ask the device: they derive the ID from m_currentBlockAddress.
 * RecvSlot sorts notices by their second byte and hands the status ones to the inherited
 * handleStatus.
 */
#include "BaseStationForInternet.h"

#include "BaseProtocol.h"
#include "BatteryLifeEstimate.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

namespace {

// The position in the table is the configuration ID, and blocks lie 0x400 apart: ID 2 is at 0x600
// + 2 * 0x400 = 0xE00. addressedConfig searches it the other way round.
constexpr quint32 BlockAddress[BaseStationForInternet::CafeConfigCount] = {
    0x600, 0xA00, 0xE00, 0x1200, 0x1600, 0x1A00, 0x1E00, 0x2200};
constexpr int WordBytes = 4;
// The word read lies behind the first four reply bytes: the current index in byte 4, the default
// index in byte 5.
constexpr int WordReplyByte = 4;
constexpr int CafeMaxConfigs = 4;
constexpr int MacroBufReserved = 3072;

// The café notices: every field one byte later than the plain station's.
constexpr int NoticeSize = 16;
constexpr int InternetStationDpiLevelByte = 3;
constexpr int InternetStationBatteryStateByte = 8;
constexpr int InternetStationBatteryByte = 9;
constexpr int InternetStationRateCodeByte = 12;
constexpr int InternetStationConfigurationByte = 13;
// Two bytes, 14 and 15, so a NoticeSize of 16 just covers the last field.
constexpr int InternetStationMousePidByte = 14;
constexpr int InternetStationFirstLightNumber = 1;
constexpr int InternetStationLastLightNumber = 7;
constexpr int InternetStationMousePresent = 176;
constexpr int MouseArrived = 177;
constexpr int MouseGone = 179;

bool isCafeConfigId(int id)
{
    return id >= 0 && id < BaseStationForInternet::CafeConfigCount;
}

} // namespace

BaseStationForInternet::BaseStationForInternet(QString deviceName, QString connectType,
                                               QObject* parent)
    : BaseStation(deviceName, connectType, parent)
{
    // deviceIndex depends on this limit to tell which IDs are written unchanged.
    m_maxConfigNum = CafeMaxConfigs;
}

BaseStationForInternet::~BaseStationForInternet() = default;

// Numbering starts again at 1 in each group: ID 0 is "User Config 1" and ID GroupSize is "Factory
// Config 1". An ID outside the table gives an empty name.
QString BaseStationForInternet::configName(int id)
{
    if (!isCafeConfigId(id))
        return QString();
    return id < GroupSize ? QStringLiteral("User Config %1").arg(id + 1)
                          : QStringLiteral("Factory Config %1").arg(id - GroupSize + 1);
}

// Turns an ID into the index stored in the configuration word. IDs from m_maxConfigNum up are
// moved down by GroupSize, so a factory configuration is stored by its place within its group.
int BaseStationForInternet::deviceIndex(int id) const
{
    return id < m_maxConfigNum ? id : id - GroupSize;
}

int BaseStationForInternet::addressedConfig() const
{
    for (int id = 0; id < CafeConfigCount; ++id) {
        if (BlockAddress[id] == m_currentBlockAddress)
            return id;
    }
    // No block matches, so the callers answer with empty data.
    return -1;
}

int BaseStationForInternet::getDgChannel()
{
    if (!m_protocol)
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgChannelNordic54(m_dataBuf))
        return -1;
    // A reply byte is 0 to 255, so -1 stays free to mean failure.
    return m_dataBuf[1];
}

bool BaseStationForInternet::setDgChannel(unsigned char channel)
{
    if (!m_protocol)
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The payload has a buffer of its own, zeroed first so that nothing of an earlier command
    // follows the channel byte. The exchange lock covers it too.
    std::memset(stationBuffer, 0, sizeof stationBuffer);
    stationBuffer[0] = channel;
    const bool result = m_protocol->setDgChannelNordic54(stationBuffer, 1);
    if (!result)
        qDebug() << "setDgChannel Fail! ";
    return result;
}

// Leaves the word in m_dataBuf, so the caller must hold the exchange lock until it has copied out
// what it needs.
bool BaseStationForInternet::readConfigWord()
{
    return readDeviceMemory(WordBytes, ConfigWordAddress);
}

// Replaces the whole word, with bytes 2 and 3 as zero. A caller that wants to change one index
// must therefore pass the other one as read.
bool BaseStationForInternet::writeConfigWord(quint8 current, quint8 defaults)
{
    QByteArray word(WordBytes, '\0');
    word[0] = char(current);
    word[1] = char(defaults);
    return writeDeviceMemory(ConfigWordAddress, word);
}

bool BaseStationForInternet::setCurConfig(int id)
{
    // The index would be written as the station's current configuration: one
    // outside 0 to 7 names no block.
    if (!isCafeConfigId(id) || !m_protocol) {
        qDebug() << "setCurConfig Fail! " << "false" << "(no configuration" << id << ")";
        return false;
    }
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readConfigWord()) {
        qDebug() << "setCurConfig Fail! " << "false";
        return false;
    }
    // Copied before the write, which must put it back unchanged: with current 1 and default 2
    // stored, setCurConfig(0) writes 0 and 2.
    const quint8 defaults = m_dataBuf[WordReplyByte + 1];
    if (!writeConfigWord(quint8(deviceIndex(id)), defaults)) {
        qDebug() << "setCurConfig Fail! " << "false";
        return false;
    }
    // Runs only after a successful write, so a failure leaves the addressed block as it was. The
    // ID is passed counted from 1.
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseStationForInternet::setDefaultConfig(int id)
{
    if (!isCafeConfigId(id) || !m_protocol) {
        qDebug() << "setCurConfig Fail! " << "false" << "(no configuration" << id << ")";
        return false;
    }
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint8 index = quint8(deviceIndex(id));
    // Both indexes are replaced, so there is no need to read the word first: from 1 and 2,
    // setDefaultConfig(0) makes 0 and 0.
    if (!writeConfigWord(index, index)) {
        qDebug() << "setCurConfig Fail! " << "false";
        return false;
    }
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseStationForInternet::setOnlyDefaultConfig(int id)
{
    if (!isCafeConfigId(id) || !m_protocol) {
        qDebug() << "setOnlyDefaultConfig Fail! " << "false" << "(no configuration" << id << ")";
        return false;
    }
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readConfigWord()) {
        qDebug() << "setOnlyDefaultConfig Fail! " << "false";
        return false;
    }
    const quint8 current = m_dataBuf[WordReplyByte];
    // Keeps the current index: from 1 and 2, setOnlyDefaultConfig(0) makes 1 and 0. The addressed
    // block stays too, so getCurConfigAdd is not called.
    if (!writeConfigWord(current, quint8(deviceIndex(id)))) {
        qDebug() << "setOnlyDefaultConfig Fail! " << "false";
        return false;
    }
    return true;
}

// Reports the configuration whose block is addressed now. If none matches, the code is still "1"
// and the data is empty, so callers have to look at the data.
ResultMap BaseStationForInternet::getDefaultConfig()
{
    QVariantMap data;
    const int id = addressedConfig();
    if (id >= 0)
        data = {{QStringLiteral("ID"), id}, {QStringLiteral("Name"), configName(id)}};
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取默认配置成功！"), data);
}

ResultMap BaseStationForInternet::getConfigInfo()
{
    QVariantList list;
    const int id = addressedConfig();
    if (id >= 0) {
        // Only the group of the addressed configuration is listed: block 0x600 is ID 0 and gives
        // the IDs 0 to GroupSize - 1.
        const int first = id < GroupSize ? 0 : GroupSize;
        for (int i = 0; i < GroupSize; ++i)
            list.append(QVariantMap{{QStringLiteral("ID"), first + i},
                                    {QStringLiteral("Name"), configName(first + i)}});
    }
    return getReturnResults(QStringLiteral("1"), QString::fromUtf8("获取配置信息成功！"), list);
}

ResultMap BaseStationForInternet::getSupportParaInfo()
{
    // The macro length is given less the reserved part: a buffer of 4096 would be reported as
    // 1024.
    return getReturnResults(QStringLiteral("1"),
                            QString::fromUtf8("获取设备支持的最大参数信息成功！"),
                            QVariantMap{{QStringLiteral("MaxConfigNum"), m_maxConfigNum},
                             {QStringLiteral("MaxMacroNum"), m_maxMacroNum},
                             {QStringLiteral("MaxMacroBufLen"), m_maxMacroBufLen - MacroBufReserved},
                             {QStringLiteral("MaxLightNum"), m_maxLightNum}});
}

QString BaseStationForInternet::getBatteryLife(int returnRate, int modeId, int rfStrengthSwitch,
                                               int keyScanRate, int sendPackageType)
{
    // A device record without "ChipType" passes 0.
    return estimateBatteryLifeInternet(returnRate, modeId, rfStrengthSwitch, keyScanRate,
                                       sendPackageType,
                                       m_deviceInfo.value(QStringLiteral("ChipType")).toInt(),
                                       deviceName);
}

void BaseStationForInternet::RecvSlot(const QByteArray& report)
{
    if (report.size() < 2)
        return;
    // Fields missing from a short notice read as zero.
    unsigned char bytes[NoticeSize] = {};
    std::memcpy(bytes, report.constData(), size_t(std::min<int>(report.size(), NoticeSize)));
    const quint8 id = bytes[0];
    const quint8 code = bytes[1];
    const int mousePid = bytes[InternetStationMousePidByte] | (bytes[InternetStationMousePidByte + 1] << 8);
    if (id == StatusReportId && code == StatusCode) {
        Notice notice;
        notice.dpiIndex = bytes[InternetStationDpiLevelByte];
        notice.batteryState = bytes[InternetStationBatteryStateByte];
        notice.battery = bytes[InternetStationBatteryByte];
        notice.rateIndex = rateIndexOf(bytes[InternetStationRateCodeByte]);
        notice.configuration = bytes[InternetStationConfigurationByte];
        notice.mousePid = mousePid;
        // A status notice always counts as a present mouse here; leaving has a notice of its own
        // below.
        notice.code = InternetStationMousePresent;
        handleStatus(
            notice,
            [this] {
                return getDefaultConfig()
                    .value(QStringLiteral("DataMap"))
                    .toMap()
                    .value(QStringLiteral("Name"))
                    .toString();
            },
            [this] {
                return getDPIListInfo().value(QStringLiteral("code")).toString()
                    != QLatin1String("0");
            });
        return;
    }
    if (id == StatusReportId && (code == MouseCode || code == CodeOnly)) {
        // Arrival gives 177 and the mouse id, departure 179 without an id. Neither touches the
        // remembered configuration, DPI level or rate.
        QVariantMap map{{QStringLiteral("code"), code == MouseCode ? MouseArrived : MouseGone}};
        if (code == MouseCode)
            map.insert(QStringLiteral("MousePid"), mousePid);
        addOldDevice(map);
        emit emitInternetChange(map);
        return;
    }
    // Comes last because byte 1 is the notice code as well as the light number: only codes not
    // handled above are taken as lights, under either report id, from 1 to 7.
    if ((id == StatusReportId || id == LightReportId) && code >= InternetStationFirstLightNumber
        && code <= InternetStationLastLightNumber)
        emit emitLightChange(code);
}

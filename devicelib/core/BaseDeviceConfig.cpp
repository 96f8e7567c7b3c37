#include "BaseDevice.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "ConfigInfoBlock.h"
#include "ConfigNameField.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace BaseDevicePrivate;

namespace {

// Configuration records.
constexpr int AddConfigPayloadLength = 20;
// Offsets of the setting addresses from the selected configuration's base block.
constexpr quint32 SettingOffsets[24] = {4,  5,  6,  7,  28, 29, 44,  48,  48,  140, 144, 20,
                                        22, 23, 24, 26, 8,  52, 140, 132, 136, 144, 152, 256};
constexpr int NamedModelSetting = 18;
constexpr quint32 NamedModelOffset = 188;
constexpr int ChipEightSettingA = 19;
constexpr quint32 ChipEightOffsetA = 176;
constexpr int ChipEightSettingB = 22;
constexpr quint32 ChipEightOffsetB = 180;

} // namespace

// ---------------------------------------------------------------------------
// Configuration records

int BaseDevice::getCurConfigAdd(int configNo)
{
    if (configNo >= 1 && configNo <= ConfigRows)
        std::copy(std::begin(m_configBlockAddr[configNo - 1]),
                  std::end(m_configBlockAddr[configNo - 1]), std::begin(m_curBlockAddr));
    const quint32 base = m_curBlockAddr[0];
    for (int k = 0; k < SettingAddrCount; ++k)
        m_settingAddr[k] = base + SettingOffsets[k];
    if (m_deviceName.contains(QLatin1String("Y700diy")) || m_deviceName == QLatin1String("H83 Air")
        || m_deviceName == QLatin1String("S67"))
        m_settingAddr[NamedModelSetting] = base + NamedModelOffset;
    if (m_chipType == SystemModeChipType) {
        m_settingAddr[ChipEightSettingA] = base + ChipEightOffsetA;
        m_settingAddr[ChipEightSettingB] = base + ChipEightOffsetB;
    }
    std::copy(m_curBlockAddr + 1, m_curBlockAddr + BlocksPerConfig, m_curExtraBlockAddr);
    return int(m_curBlockAddr[BlocksPerConfig - 1]);
}

ResultMap BaseDevice::getCurConfig()
{
    const QString failMsg = QStringLiteral("获取当前配置失败！");
    if (!hasProtocol(m_protocol, "getCurConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool read = readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr);
    const int id = m_dataBuf[ReplyDataByte + ConfigInfoBlock::CurrentConfigByte];
    // A configuration the device does not have would select the setting
    // addresses and the profile of some other memory: such an answer counts as
    // no answer.
    if (read && !isConfigId(id))
        logConfigIdOutOfRange("getCurConfig", id);
    if (!read || !isConfigId(id)) {
        // Without an answer the settings of configuration 1 are the best guess.
        getCurConfigAdd(1);
        return failureResult(failMsg);
    }
    getCurConfigAdd(id + 1);
    m_curConfigId = id;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                            QVariantMap{{QStringLiteral("ConfigID"), id},
                                        {QStringLiteral("DefaultIID"), id}});
}

int BaseDevice::getCurConfigRecord()
{
    return m_curConfigId;
}

ResultMap BaseDevice::getDefaultConfig()
{
    const QString failMsg = QStringLiteral("获默认配置失败！");
    if (!hasProtocol(m_protocol, "getDefaultConfig"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr))
        return failureResult(failMsg);
    int id = m_dataBuf[ReplyDataByte + ConfigInfoBlock::DefaultConfigByte];
    if (id >= m_maxConfigNum)
        id = 0;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                            QVariantMap{{QStringLiteral("ID"), id}});
}

namespace {
enum class InfoBlockChange { Current, CurrentAndDefault, Default };
enum class RewriteResult { ReadFailed, WriteFailed, Written };
} // namespace

// Reads the configuration info block and writes it back with the current and/or
// default configuration replaced; the other bytes keep the device's values.
static RewriteResult rewriteInfoBlock(BaseProtocol* protocol, unsigned char* dataBuf,
                                      quint32 address, int id, InfoBlockChange change)
{
    std::memset(dataBuf, 0, BaseDevice::DataBufSize);
    dataBuf[RequestCountByte] = ConfigInfoBlock::ReadCount;
    putLittleEndian32(dataBuf + RequestAddressByte, address);
    if (!protocol->getDeviceMemory(dataBuf, ReadRequestLength)
        || dataBuf[ReplyStatusByte] != StatusDone)
        return RewriteResult::ReadFailed;
    unsigned char block[ConfigInfoBlock::Size];
    std::memcpy(block, dataBuf + ReplyDataByte, sizeof block);
    if (change != InfoBlockChange::Default)
        block[ConfigInfoBlock::CurrentConfigByte] = static_cast<unsigned char>(id);
    if (change != InfoBlockChange::Current)
        block[ConfigInfoBlock::DefaultConfigByte] = static_cast<unsigned char>(id);

    std::memset(dataBuf, 0, BaseDevice::DataBufSize);
    dataBuf[RequestCountByte] = ConfigInfoBlock::WriteCount;
    putLittleEndian32(dataBuf + RequestAddressByte, address);
    std::memcpy(dataBuf + RequestDataByte, block, sizeof block);
    return protocol->setDeviceMemory(dataBuf, RequestDataByte + ConfigInfoBlock::WriteCount)
        ? RewriteResult::Written
        : RewriteResult::WriteFailed;
}

bool BaseDevice::setCurConfig(int id)
{
    if (m_curConfigId == id)
        return true;
    // An id outside the device's configurations would be stored as current and
    // leave the device pointing at a configuration it does not have.
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setCurConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setCurConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result =
        rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id, InfoBlockChange::Current);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setCurConfig Fail! ", false);
    if (result != RewriteResult::Written)
        return false;
    // The cached current configuration follows the device's own report.
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseDevice::setDefaultConfig(int id)
{
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setDefaultConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result = rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id,
                                                  InfoBlockChange::CurrentAndDefault);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setDefaultConfig Fail! ", false);
    if (result != RewriteResult::Written)
        return false;
    getCurConfigAdd(id + 1);
    return true;
}

bool BaseDevice::setOnlyDefaultConfig(int id)
{
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setOnlyDefaultConfig: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setOnlyDefaultConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const RewriteResult result =
        rewriteInfoBlock(m_protocol, m_dataBuf, m_configInfoAddr, id, InfoBlockChange::Default);
    if (result == RewriteResult::WriteFailed)
        logWithValue("setOnlyDefaultConfig Fail! ", false);
    return result == RewriteResult::Written;
}

QString BaseDevice::getConfigName(int id)
{
    if (!hasProtocol(m_protocol, "getConfigName"))
        return QString();
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigNameField::Size, configNameAddress(id)))
        return QString();
    const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                           ConfigNameField::Size);
    const QString text = ConfigNameField::decode(field);
    if (ConfigNameField::isNamed(field))
        return text;
    if (id == 0 && ConfigNameField::isFactoryMarker(text))
        return ConfigNameField::factoryName();
    return QString();
}

bool BaseDevice::setConfigName(int id, QString name)
{
    if (name.isEmpty())
        return false;
    // The name's address is computed from the id: a wild id would write into
    // some other setting.
    if (!isConfigId(id)) {
        qDebug().noquote().nospace() << "setConfigName: no configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setConfigName"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool written = writeDeviceMemory(configNameAddress(id), ConfigNameField::encode(name));
    if (!written)
        logWithValue("setConfigName Fail! ", false);
    return written;
}

ResultMap BaseDevice::getConfigInfo()
{
    QVariantList configs;
    if (!hasProtocol(m_protocol, "getConfigInfo"))
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取配置信息失败！"), configs);
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int id = 0; id < m_maxConfigNum; ++id) {
        if (!readDeviceMemory(ConfigNameField::Size, configNameAddress(id)))
            return getReturnResults(QStringLiteral("0"), QStringLiteral("获取配置信息失败！"),
                                    configs);
        const QByteArray field(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                               ConfigNameField::Size);
        const QString text = ConfigNameField::decode(field);
        if (ConfigNameField::isNamed(field))
            configs.append(QVariantMap{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), text}});
        else if (id == 0 && ConfigNameField::isFactoryMarker(text))
            configs.append(QVariantMap{{QStringLiteral("ID"), 0},
                                       {QStringLiteral("Name"), ConfigNameField::factoryName()}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"), configs);
}

bool BaseDevice::addConfigInfo(QVariantMap info)
{
    const int id = info.value(QStringLiteral("ID")).toInt();
    const QString name = info.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return false;
    if (!hasProtocol(m_protocol, "addConfigInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_dataBuf[0] = static_cast<unsigned char>(id);
    const QByteArray field = ConfigNameField::encode(name);
    std::memcpy(m_dataBuf + 1, field.constData(), ConfigNameField::Size);
    const bool added = m_protocol->addConfig(m_dataBuf, AddConfigPayloadLength);
    if (!added)
        logWithValue("addConfigInfo Fail! ", false);
    return added;
}

bool BaseDevice::deleteConfigInfo(int id)
{
    // Configuration 0 is the factory configuration.
    if (id == 0)
        return false;
    if (!hasProtocol(m_protocol, "deleteConfigInfo"))
        return false;
    return m_protocol->deleteConfig(static_cast<uint8_t>(id));
}

#include "FactoryPairingFor54.h"

#include "BaseProtocol.h"
#include "UHid.h"

#include <QDebug>

#include <cstring>

namespace {

// The main product line of the model table.
constexpr int MainLine = 1;

constexpr int SearchFailureLimit = 10;
constexpr int OpenFailureLimit = 3;
constexpr int SearchRetryMs = 50;
constexpr int OpenRetryMs = 20;
constexpr int RecordWriteMs = 10;
constexpr int PhaseMs = 200;
constexpr int BeforeReceiverResetMs = 1000;
constexpr int EndPauseMs = 4000;

constexpr quint32 PairingFlag = 0x5A;

// Mouse memory.
constexpr unsigned int MousePidAddress = 0x04;
constexpr unsigned int MouseFlagAddress = 0x08;
constexpr unsigned int MouseRfAddress = 0x20;
constexpr unsigned int MouseBackupAddress = 0x24;
constexpr unsigned int MouseReceiverCountAddress = 0x4C;
constexpr unsigned int MouseFirstSlot = 0x80;
constexpr int MouseSlots = 3;

// Receiver memory.
constexpr unsigned int ReceiverRfAddress = 0x20;
constexpr unsigned int ReceiverFlagAddress = 0x08;
constexpr unsigned int ReceiverBackupAddress = 0x24;
struct ReceiverPidCopy
{
    unsigned int address;
    const char* success;
    const char* failure;
};
constexpr ReceiverPidCopy ReceiverPidCopies[] = {
    {0x04, "[信息] 修改接收器pid one成功", "[错误] 修改接收器pid one失败"},
    {0x14, "[信息] 修改接收器pid two成功", "[错误] 修改接收器pid two失败"},
    {0x18, "[信息] 修改接收器pid three成功", "[错误] 修改接收器pid three失败"},
};

// Receiver reports outside the command table (report id 6).
constexpr unsigned char ReceiverMtpMode[] = {0x06, 0xA0, 0x85};
constexpr unsigned char ReceiverReset[] = {0x06, 0xAC, 0xA7};

// Names of the mice whose rollers are of the second kind (with key type 0).
const char* const SecondRollerGroups[] = {"Air", "MAX V2", "MAX MASTER V2", "KX2K MAX", "PRO V2",
                                          "ACE"};
constexpr int H20ChipType = 3;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

FactoryPairingFor54::FactoryPairingFor54(QObject* parent)
    : FactoryPairingForRealtek(parent), m_modelTable(DeviceInfoManager::getDeviceInfoTable(MainLine))
{
}

FactoryPairingFor54::~FactoryPairingFor54()
{
    deleteConnection();
    m_modelTable.clear();
}

void FactoryPairingFor54::run()
{
    emit postMsg(QStringLiteral("[信息] 进入对码模式."));
    if (!setDeviceRF(m_deviceMap)) {
        emit postMsg(QStringLiteral("[错误] 有线设备对码失败."));
        pause(EndPauseMs);
        emit pairingFinish(false);
        return;
    }
    emit postMsg(QStringLiteral("[信息] 有线设备对码完成."));
    if (setDongleRF(m_dongleMap)) {
        emit postMsg(QStringLiteral("[信息] 接收器对码完成."));
        pause(EndPauseMs);
        emit postMsg(QStringLiteral("<font color='#228B22'>[信息] 对码成功!</font>"));
        emit pairingFinish(true);
    } else {
        emit postMsg(QStringLiteral("[错误] 接收器对码失败."));
        pause(EndPauseMs);
        emit pairingFinish(false);
    }
}

bool FactoryPairingFor54::setDeviceRF(QVariantMap deviceMap)
{
    m_isRunning = true;
    const int vid = deviceMap.value(QStringLiteral("Vid")).toInt();
    const int pid = deviceMap.value(QStringLiteral("Pid")).toInt();
    const int iface = deviceMap.value(QStringLiteral("Iface")).toInt();
    const int usage = deviceMap.value(QStringLiteral("Usage")).toInt();
    const int targetPid = deviceMap.value(QStringLiteral("tarPid")).toInt();
    const QString notFound = QStringLiteral("[错误] 有线设备对码失败,枚举设备失败。");
    if (hasZeroId({vid, pid, targetPid})) {
        logSearchFailure("getDeviceList fail: ", vid, pid, iface);
        m_isRunning = false;
        post(notFound);
        return false;
    }

    int searchFailures = 0;
    int openFailures = 0;
    while (m_isRunning) {
        replaceConnection(m_deviceMap);
        const QVariantList found = m_passage->getDeviceList(quint16(vid), quint16(pid), iface,
                                                            quint16(usage));
        if (found.size() != 1) {
            if (searchFailures > SearchFailureLimit) {
                logSearchFailure("getDeviceList fail: ", vid, pid, iface);
                m_isRunning = false;
                post(notFound);
                return false;
            }
            pause(SearchRetryMs);
            ++searchFailures;
            continue;
        }
        const QString path = found.first().toMap().value(QStringLiteral("path")).toString();
        if (path.isEmpty()) {
            post(QStringLiteral("[错误] 接收器路径非法!"));
            return false;
        }
        if (!m_passage->openDevicePath(path)) {
            if (openFailures > OpenFailureLimit) {
                qDebug() << "openSingleDevice fail." << path;
                post(QStringLiteral("[错误] 有线设备对码失败，打开设备失败。"));
                m_isRunning = false;
                return false;
            }
            ++openFailures;
            pause(OpenRetryMs);
            searchFailures = 0;
            continue;
        }
        if (!updateDeviceRFAddress(m_rfAddress)) {
            qDebug() << "updateDeviceRFAddress fail:" << m_rfAddress;
            post(QStringLiteral("[错误] 有线设备对码失败，修改pid失败。"));
            m_isRunning = false;
            return false;
        }
        pause(PhaseMs);
        if (!writeDeviceMemory(MousePidAddress, littleEndian(quint32(targetPid)))) {
            post(QStringLiteral("[错误] 修改pid失败"));
            return false;
        }
        postPidChanged(pid, targetPid);
        pause(PhaseMs);
        if (!m_protocol->resetDevice()) {
            post(QStringLiteral("[错误] 有线设备重启失败。"));
            return false;
        }
        qDebug() << "updateDeviceRFAddress rfAddress:" << m_rfAddress;
        deleteConnection();
        pause(PhaseMs);
        m_isRunning = false;
        return true;
    }
    return false;
}

bool FactoryPairingFor54::updateDeviceRFAddress(unsigned int rfAddress)
{
    if (!writeDeviceMemory(MouseFlagAddress, littleEndian(PairingFlag))) {
        post(QStringLiteral("[错误] 修改pid失败"));
        return false;
    }
    pause(RecordWriteMs);
    if (!writeDeviceMemory(MouseRfAddress, littleEndian(rfAddress))) {
        post(QStringLiteral("[错误] 修改pid失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf地址成功"));
    pause(RecordWriteMs);
    if (!writeDeviceMemory(MouseBackupAddress, flagAndAddress(rfAddress, 2))) {
        post(QStringLiteral("[错误] 写入rf备份地址失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf备份地址成功"));
    pause(RecordWriteMs);

    const QString name = m_deviceMap.value(QStringLiteral("DeviceName")).toString();
    const int chipType = m_deviceMap.value(QStringLiteral("ChipType")).toInt();
    bool secondRoller = chipType == H20ChipType;
    for (const char* group : SecondRollerGroups)
        secondRoller = secondRoller || name.contains(QLatin1String(group));
    if (secondRoller) {
        setKeyType(0);
        setRollerType(1);
    } else {
        setKeyType(name.contains(QLatin1String("MAX")) ? 0 : 1);
        setRollerType(0);
    }
    pause(RecordWriteMs);

    return writePairedReceiverRecord(MouseReceiverCountAddress, MouseFirstSlot, MouseSlots,
                                     rfAddress, false);
}

bool FactoryPairingFor54::writePairedReceiverRecord(unsigned int countAddress,
                                                    unsigned int firstSlot, int slotCount,
                                                    unsigned int rfAddress, bool ch585Texts)
{
    const int index = m_deviceMap.value(QStringLiteral("index")).toInt() & 0xFF;
    std::vector<unsigned char> record;
    for (int copy = 0; copy < 3; ++copy)
        record.insert(record.end(), {static_cast<unsigned char>(index + 1),
                                     static_cast<unsigned char>(index), 0, 0});
    if (!writeDeviceMemory(countAddress, record)) {
        post(QStringLiteral("[错误] 已配对的接收器数量写入 失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入已配对的接收器数量: ") + QString::number(index + 1));
    pause(RecordWriteMs);

    if (index >= slotCount)
        return true;
    std::vector<unsigned char> slot;
    for (int copy = 0; copy < 3; ++copy) {
        const std::vector<unsigned char> word = littleEndian(rfAddress);
        slot.insert(slot.end(), word.begin(), word.end());
    }
    const QString number = QString::number(index);
    if (!writeDeviceMemory(firstSlot + 12U * unsigned(index), slot)) {
        // The last slot of the CH585 mice has its own failure text.
        if (ch585Texts && index == 4)
            post(QStringLiteral("[错误] 写入索引4位置的RF地址9失败"));
        else
            post(QStringLiteral("[错误] 写入索引%1位置的RF地址失败").arg(number));
        return false;
    }
    post(QStringLiteral("[信息] 写入索引%1位置的RF地址").arg(number));
    pause(RecordWriteMs);
    return true;
}

bool FactoryPairingFor54::setDongleRF(QVariantMap dongleMap)
{
    post(QStringLiteral("[信息] 进入接收器处理"));
    const int vid = dongleMap.value(QStringLiteral("Vid")).toInt();
    const int wirelessPid = dongleMap.value(QStringLiteral("WirelessPid")).toInt();
    const int iface = dongleMap.value(QStringLiteral("WirelessIface")).toInt();
    const int usage = dongleMap.value(QStringLiteral("WirelessUsage")).toInt();
    const int targetPid = dongleMap.value(QStringLiteral("tarPid")).toInt();

    replaceConnection(m_dongleMap);
    post(QStringLiteral("[信息] 执行初始化"));
    const QVariantList found = hasZeroId({vid, wirelessPid, targetPid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(vid), quint16(wirelessPid), iface, quint16(usage));
    if (found.isEmpty()) {
        post(QStringLiteral("[错误] 未发现接收器!"));
        return false;
    }
    const QString path = found.first().toMap().value(QStringLiteral("path")).toString();
    if (path.isEmpty()) {
        post(QStringLiteral("[错误] 接收器路径非法!"));
        return false;
    }
    if (!m_passage->openDevicePath(path)) {
        post(QStringLiteral("[错误] 打开设备失败!"));
        return false;
    }
    pause(RecordWriteMs);

    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, ReceiverMtpMode, sizeof ReceiverMtpMode);
    if (!m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, sizeof ReceiverMtpMode, true)) {
        post(QStringLiteral("[错误] 进入MTP模式失败!"));
        return false;
    }
    pause(PhaseMs);

    if (!writeDongleMemory(ReceiverRfAddress, littleEndian(m_rfAddress))) {
        post(QStringLiteral("[错误] 写入rf地址失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf地址成功"));
    pause(RecordWriteMs);
    if (!writeDongleMemory(ReceiverFlagAddress, littleEndian(PairingFlag))) {
        post(QStringLiteral("[错误] 修改接收器pid失败"));
        return false;
    }
    pause(RecordWriteMs);
    if (!writeDongleMemory(ReceiverBackupAddress, flagAndAddress(m_rfAddress, 2))) {
        post(QStringLiteral("[错误] 写入rf备份地址失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf备份地址成功"));
    pause(RecordWriteMs);

    if (targetPid != wirelessPid) {
        for (const ReceiverPidCopy& copy : ReceiverPidCopies) {
            if (!writeDongleMemory(copy.address, littleEndian(quint32(targetPid)))) {
                post(text(copy.failure));
                return false;
            }
            post(text(copy.success));
            pause(PhaseMs);
        }
    }
    postPidChanged(wirelessPid, targetPid);

    pause(BeforeReceiverResetMs);
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, ReceiverReset, sizeof ReceiverReset);
    if (!m_protocol->writeCommand(m_dataBuf, sizeof ReceiverReset)) {
        post(QStringLiteral("[错误] 接收器复位失败!"));
        return false;
    }
    pause(PhaseMs);
    post(QStringLiteral("[信息] 接收器复位完成"));
    return true;
}

bool FactoryPairingFor54::writeDeviceMemory(unsigned int address,
                                            const std::vector<unsigned char>& data)
{
    return writeMemory(MemoryTarget::Device, address, data);
}

bool FactoryPairingFor54::writeDongleMemory(unsigned int address,
                                            const std::vector<unsigned char>& data)
{
    return writeMemory(MemoryTarget::Receiver, address, data);
}

bool FactoryPairingFor54::setKeyType(int value)
{
    return writeTypeByte(m_keyTypeAddr, value, "setKeyType Fail! ");
}

bool FactoryPairingFor54::setRollerType(int value)
{
    return writeTypeByte(m_rollerTypeAddr, value, "setRollerType Fail! ");
}

bool FactoryPairingFor54::setSendPackageType(int value)
{
    return writeTypeByte(m_sendPackageTypeAddr, value, "setSendPackageType Fail! ");
}

QString FactoryPairingFor54::get54MouseSensorCode()
{
    return querySensorCode();
}

QStringList FactoryPairingFor54::extractKXNordicL15Models()
{
    return modelNames(m_modelTable, [](const QString& name, const DeviceModelRecord& record) {
        return record.chipType == 6 && name.contains(QLatin1String("KX"));
    });
}

QStringList FactoryPairingFor54::extractKXNordicH20Models()
{
    return modelNames(m_modelTable, [](const QString& name, const DeviceModelRecord& record) {
        return record.chipType == 3 && name.contains(QLatin1String("KX"));
    });
}

QStringList FactoryPairingFor54::extractKXNordicLM20Models()
{
    return modelNames(m_modelTable, [](const QString& name, const DeviceModelRecord& record) {
        return record.chipType == 17 && name.contains(QLatin1String("KX"));
    });
}

const DeviceModelRecord* FactoryPairingFor54::findModel(const DeviceInfoManager::Table& table,
                                                        const QString& name)
{
    const auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &it.value();
}

int FactoryPairingFor54::getDgPidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->wirelessProductId : 0;
}

int FactoryPairingFor54::getMsPidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->productId : 0;
}

int FactoryPairingFor54::getChipTypeByDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? int(record->chipType) : -1;
}

std::vector<unsigned char> FactoryPairingFor54::littleEndian(quint32 value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

std::vector<unsigned char> FactoryPairingFor54::flagAndAddress(quint32 rfAddress, int copies)
{
    std::vector<unsigned char> bytes;
    for (int copy = 0; copy < copies; ++copy) {
        const std::vector<unsigned char> flag = littleEndian(PairingFlag);
        const std::vector<unsigned char> address = littleEndian(rfAddress);
        bytes.insert(bytes.end(), flag.begin(), flag.end());
        bytes.insert(bytes.end(), address.begin(), address.end());
    }
    return bytes;
}

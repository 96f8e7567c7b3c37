/*
 * Pairs a mouse with its receiver: run() first writes the RF address, type bytes and new product
 * id into the mouse over its cable, then opens the receiver and writes its side. The mouse steps
 * go through writeDeviceMemory and the receiver steps through writeDongleMemory, and each step
 * runs after the one before it succeeded. The two halves share m_rfAddress and the maps
 * m_deviceMap and m_dongleMap, which must be filled before the thread starts. The model lists and
 * lookups at the end read m_modelTable and touch no device.
 */
#include "FactoryPairingFor54.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"
#include "UHid.h"

#include <QDebug>

using namespace PairingPrivate;

namespace {

// Wait between the message of the last step and pairingFinish, on success as on failure.
constexpr int EndPauseMs = 4000;

// Mouse memory.
constexpr unsigned int MouseFlagAddress = 0x08;
// One 32-bit word; the backup pair starts right behind it at 0x24.
constexpr unsigned int MouseRfAddress = 0x20;
constexpr unsigned int MouseBackupAddress = 0x24;
// The record here is three copies of four bytes, 0x4C to 0x57, so it ends just before the key type
// at 0x58.
constexpr unsigned int MouseReceiverCountAddress = 0x4C;
// A slot takes 12 bytes, so the three slots start at 0x80, 0x8C and 0x98.
constexpr unsigned int MouseFirstSlot = 0x80;
constexpr int MouseSlots = 3;

// Names of the mice whose rollers are of the second kind (with key type 0).
const char* const SecondRollerGroups[] = {"Air", "MAX V2", "MAX MASTER V2", "KX2K MAX", "PRO V2",
                                          "ACE"};
// This chip type selects the second roller kind whatever the model name says.
constexpr int H20ChipType = 3;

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

// A mouse that fails ends the run before the receiver is opened, so the receiver keeps its old
// pairing. Each path emits pairingFinish exactly once, after the pause, and a listener can treat
// it as the end of the run.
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

// The ids come from the argument, but updateDeviceRFAddress takes the model name, chip type and
// slot index from m_deviceMap. A direct caller must therefore have both describe the same mouse,
// as run() does.
bool FactoryPairingFor54::setDeviceRF(QVariantMap deviceMap)
{
    const DeviceKeys keys = deviceKeys(deviceMap);
    const int targetPid = deviceMap.value(QStringLiteral("tarPid")).toInt();
    if (!startWiredStep(keys, {keys.vid, keys.pid, targetPid}))
        return false;

    int openFailures = 0;
    if (!openWiredDevice(keys, openFailures, true))
        return false;
    if (!updateDeviceRFAddress(m_rfAddress)) {
        qDebug() << "updateDeviceRFAddress fail:" << m_rfAddress;
        post(QStringLiteral("[错误] 有线设备对码失败，修改pid失败。"));
        m_isRunning = false;
        return false;
    }
    pause(PhaseMs);
    // The product id follows the whole RF record and comes directly before the restart, so a mouse
    // whose record could not be written keeps its old id and is found under it again.
    if (!writeDeviceMemory(MousePidAddress, littleEndian(quint32(targetPid)))) {
        post(QStringLiteral("[错误] 修改pid失败"));
        return false;
    }
    postPidChanged(keys.pid, targetPid);
    pause(PhaseMs);
    return restartWiredDevice();
}

// Writes in a fixed order: flag, address, backup pair, type bytes, receiver count and slot. A
// failed memory write returns at once and leaves the earlier ones in place; repeating the call
// writes the same values over them.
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
    // The name test is a case-sensitive substring match. A name with "MAX V2" gets key type 0 and
    // roller type 1; one with just "MAX" gets 0 and 0; one that matches nothing gets 1 and 0. Chip
    // type 3 gets 0 and 1 under any name.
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
    // A map without an index gives 0, the first slot.
    const int index = m_deviceMap.value(QStringLiteral("index")).toInt() & 0xFF;
    // Count and index, then two zero bytes, stored three times: index 1 gives 02 01 00 00 in each
    // copy.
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

    // The count is already written at this point, but an index past the table has no slot. With
    // three slots, index 3 would land at 0xA4, behind the last one, so the slot write is skipped
    // and the step still succeeds.
    if (index >= slotCount)
        return true;
    // Three copies of the 32-bit address fill the 12 bytes of a slot, which is also the stride
    // below: index 2 goes to 0x80 + 24 = 0x98.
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
    // A zero vendor or product id is never searched for; it ends as "receiver not found". When
    // several receivers match, the first in the list is used.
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

    // The shared receiver steps write through this callback, so they reach the virtual
    // writeDongleMemory and with it an override in a derived class.
    const MemoryWriter write = [this](unsigned int address,
                                      const std::vector<unsigned char>& data) {
        return writeDongleMemory(address, data);
    };
    // The order matters and && keeps it: MTP mode first, then the RF record, and the product id
    // with the reset last. A failed step stops those behind it.
    return enterReceiverMtpMode() && writeReceiverRfRecord(write)
        && writeReceiverPidAndReset(write, wirelessPid, targetPid);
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

// The address is a protected member, not a constant, so a derived class can aim the same step at
// another place. The same holds for the roller and send-package types.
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

// This list and the two below differ in the chip type they keep: 6, 3 and 17. The name must also
// contain "KX" in capitals.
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

// The pointer leads into the table itself and is valid only while the table is neither changed nor
// destroyed.
const DeviceModelRecord* FactoryPairingFor54::findModel(const DeviceInfoManager::Table& table,
                                                        const QString& name)
{
    const auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &it.value();
}

// The 0 for an unknown name is also what setDongleRF refuses as an id, so a failed lookup passed
// on as a product id does not start a search.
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

// -1 equals none of the chip types compared here, so an unknown model cannot pass for a known
// family.
int FactoryPairingFor54::getChipTypeByDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? int(record->chipType) : -1;
}

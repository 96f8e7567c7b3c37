#include "FactoryPairingForCh585.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int Ch585ChipType = 8;

// CH585 device memory.
constexpr unsigned int FlagAddress = 0x0C;
constexpr unsigned int RfAddress = 0x10;
constexpr unsigned int BackupAddress = 0x14;
constexpr unsigned int ReceiverCountAddress = 0x24;
constexpr unsigned int FirstSlot = 0x80;
constexpr int Slots = 5;

} // namespace

FactoryPairingForCh585::FactoryPairingForCh585(QObject* parent)
    : FactoryPairingFor54(parent), m_modelTable(DeviceInfoManager::getDeviceInfoTable(MainLine))
{
}

FactoryPairingForCh585::~FactoryPairingForCh585()
{
    deleteConnection();
    m_modelTable.clear();
}

bool FactoryPairingForCh585::setDeviceRF(QVariantMap deviceMap)
{
    const DeviceKeys keys = deviceKeys(deviceMap);
    if (!startWiredStep(keys, {keys.vid, keys.pid}))
        return false;

    int openFailures = 0;
    if (!openWiredDevice(keys, openFailures, false))
        return false;
    if (!updateDeviceRFAddress(m_rfAddress)) {
        qDebug() << "updateDeviceRFAddress fail:" << m_rfAddress;
        emit postMsg(QStringLiteral("[错误] 有线设备对码失败，修改rf失败。"));
        m_isRunning = false;
        return false;
    }
    pause(PhaseMs);
    return restartWiredDevice();
}

bool FactoryPairingForCh585::updateDeviceRFAddress(unsigned int rfAddress)
{
    if (!writeDeviceMemory(FlagAddress, littleEndian(PairingFlag))) {
        emit postMsg(QStringLiteral("[错误] 修改rf失败"));
        return false;
    }
    pause(RecordWriteMs);
    if (!writeDeviceMemory(RfAddress, littleEndian(rfAddress))) {
        emit postMsg(QStringLiteral("[错误] 修改rf失败"));
        return false;
    }
    emit postMsg(QStringLiteral("[信息] 写入rf地址成功"));
    pause(RecordWriteMs);
    if (!writeDeviceMemory(BackupAddress, flagAndAddress(rfAddress, 2))) {
        emit postMsg(QStringLiteral("[错误] 修改rf失败"));
        return false;
    }
    emit postMsg(QStringLiteral("[信息] 写入rf备份地址成功"));
    pause(RecordWriteMs);
    return writePairedReceiverRecord(ReceiverCountAddress, FirstSlot, Slots, rfAddress, true);
}

bool FactoryPairingForCh585::writeDeviceMemory(unsigned int address,
                                               const std::vector<unsigned char>& data)
{
    return writeMemory(MemoryTarget::Module, address, data);
}

QStringList FactoryPairingForCh585::extractCh585KeyboardModels()
{
    return modelNames(m_modelTable, [](const QString&, const DeviceModelRecord& record) {
        return record.chipType == Ch585ChipType && record.deviceType == DeviceTypeKeyboard;
    });
}

QStringList FactoryPairingForCh585::extractNordic54MouseModels()
{
    return modelNames(m_modelTable, [](const QString&, const DeviceModelRecord& record) {
        return record.chipType == 6 || record.chipType == 3;
    });
}

int FactoryPairingForCh585::getDevicePidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->productId : 0;
}

int FactoryPairingForCh585::getChipTypeByDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? int(record->chipType) : -1;
}

int FactoryPairingForCh585::getDgPidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->wirelessProductId : 0;
}

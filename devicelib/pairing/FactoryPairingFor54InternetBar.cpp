/*
 * Pairs internet-café devices one side per run: m_pairType chooses the mouse or the receiver, and
 * run() does nothing for another value. The mouse side writes a device id, the type bytes and a
 * new product id over the cable; the receiver side writes the RF record, a serial number and its
 * product id. The serial number is packed by initSerinalNumberItem, which must be called before a
 * receiver run. Both sides build their requests in m_dataBuf and raise m_reloading once they are
 * through.
 */
#include "FactoryPairingFor54InternetBar.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <cstring>

using namespace ProtocolConstants;
using namespace PairingPrivate;

namespace {

// The internet-café line of the model table.
constexpr int CafeLine = 2;

constexpr int MousePair = 0;
constexpr int ReceiverPair = 1;

constexpr int InternetBarStepMs = 10;

// Mouse memory.
constexpr unsigned int WordCopyAddresses[] = {0x4C, 0x50, 0x54};
constexpr unsigned int DeviceIdAddress = 0x78;
// Eight hex digits in the ID text.
constexpr int DeviceIdBytes = 4;

// Receiver memory.
constexpr unsigned int NodeInformationAddress = 0x5C;

// Moves the two top bits to the bottom: 0x9B (1001 1011) becomes 0x6E (0110 1110).
quint8 rotateLeft2(quint8 value)
{
    return quint8((value << 2) | (value >> 6));
}

} // namespace

FactoryPairingFor54InternetBar::FactoryPairingFor54InternetBar(QObject* parent)
    : FactoryPairingForRealtek(parent), m_modelTable(DeviceInfoManager::getDeviceInfoTable(CafeLine))
{
}

FactoryPairingFor54InternetBar::~FactoryPairingFor54InternetBar()
{
    deleteConnection();
    m_modelTable.clear();
}

void FactoryPairingFor54InternetBar::run()
{
    qDebug() << "start pair";
    if (m_pairType == MousePair) {
        emit postMsg(QStringLiteral("[信息] 开始写入设备信息."));
        qDebug() << "start mouse pair";
        if (pairingMouseDevice(m_deviceMap)) {
            emit postMsg(QStringLiteral("[信息] 写入设备信息完成."));
            emit pairingFinish(true);
        } else {
            emit postMsg(QStringLiteral("[错误] 写入设备信息失败."));
            emit pairingFinish(false);
        }
    } else if (m_pairType == ReceiverPair) {
        emit postMsg(QStringLiteral("[信息] 进入对码模式."));
        if (pairingDongleDevice(m_dongleMap)) {
            emit postMsg(QStringLiteral("[信息] 对码完成."));
            emit pairingFinish(true);
        } else {
            emit postMsg(QStringLiteral("[错误] 底座对码失败."));
            emit pairingFinish(false);
        }
    }
}

// The loop normally makes one pass; a failed word copy is what starts another, from opening the
// device on. The device id, type bytes and product id are written after the copy, so a repeated
// pass has not touched them yet.
bool FactoryPairingFor54InternetBar::pairingMouseDevice(QMap<QString, QVariant> map)
{
    const DeviceKeys keys = deviceKeys(map);
    const int targetPid = map.value(QStringLiteral("tarPid")).toInt();
    const QString idText = map.value(QStringLiteral("ID")).toString();
    if (!startWiredStep(keys, {keys.vid, keys.pid, targetPid}))
        return false;
    // The device id is four bytes; a shorter one would leave part of the old id.
    const QByteArray id = QByteArray::fromHex(idText.toLatin1());
    // Checked before the mouse is opened, so a bad ID text changes nothing in it. Bytes beyond the
    // fourth are ignored: "12345678" is stored as 78 56 34 12.
    if (id.size() < DeviceIdBytes) {
        emit postMsg(QStringLiteral("[错误] 写入设备ID失败"));
        return false;
    }

    // Both counters live outside the loop so that failures add up over the passes.
    int openFailures = 0;
    int wordCopyFailures = 0;
    while (m_isRunning) {
        if (!openWiredDevice(keys, openFailures, false))
            return false;

        // Word copy: the word at 0x4C goes to 0x4C, 0x50 and 0x54 with its
        // first byte at least 1 and its second byte cleared. Only a read that
        // the mouse answered counts; a table without the read skips the copy.
        std::memset(m_dataBuf, 0, sizeof m_dataBuf);
        // The request is the byte count, then the address in little-endian order. The answer comes
        // back in the same buffer, so the buffer is cleared first and filled anew on each pass.
        m_dataBuf[0] = 8;
        putLittleEndian32(m_dataBuf + 1, WordCopyAddresses[0]);
        const bool canRead = !m_protocol->commandHeader(CmdMemoryRead).isEmpty();
        const bool read = canRead && m_protocol->getDeviceMemory(m_dataBuf, PayloadHeader);
        qDebug() << "getDeviceMemory m_dataBuf";
        if (read) {
            // For example 00 05 02 01 becomes 01 00 02 01. Applying the rule to its own result
            // changes nothing, so a pass that repeats after 0x4C was already rewritten produces
            // the same word.
            const unsigned char b0 = m_dataBuf[ReplyDataByte] ? m_dataBuf[ReplyDataByte] : 1;
            const std::vector<unsigned char> word{b0, 0, m_dataBuf[ReplyDataByte + 2],
                                                  m_dataBuf[ReplyDataByte + 3]};
            bool copied = true;
            for (const unsigned int address : WordCopyAddresses) {
                if (!writeDeviceMemory(address, word)) {
                    copied = false;
                    break;
                }
            }
            if (!copied) {
                // Up to the limit a failed copy starts the pass again, with a new open and a new
                // read; at the limit the whole step fails.
                if (++wordCopyFailures >= WordCopyFailureLimit) {
                    m_isRunning = false;
                    emit postMsg(QStringLiteral("[错误] 写入已配对的接收器信息失败"));
                    return false;
                }
                continue;
            }
        }

        // The device id as a 32-bit number, little-endian.
        const std::vector<unsigned char> idBytes{
            static_cast<unsigned char>(id.at(3)), static_cast<unsigned char>(id.at(2)),
            static_cast<unsigned char>(id.at(1)), static_cast<unsigned char>(id.at(0))};
        if (!writeDeviceMemory(DeviceIdAddress, idBytes)) {
            emit postMsg(QStringLiteral("[错误] 写入设备ID失败"));
            return false;
        }
        emit postMsg(QStringLiteral("[信息] 写入设备ID成功 ") + idText);
        pause(InternetBarStepMs);

        // The name comes from m_deviceMap, not from the argument, so both must describe the same
        // mouse. A name with "ACE" gets key type 0 and roller type 1, others 1 and 0.
        if (m_deviceMap.value(QStringLiteral("DeviceName")).toString().contains(QLatin1String("ACE"))) {
            setKeyType(0);
            setRollerType(1);
        } else {
            setKeyType(1);
            setRollerType(0);
        }

        // The new product id is the last value written before the reset, so a failure further up
        // leaves the mouse findable under its old id.
        if (!writeDeviceMemory(MousePidAddress, littleEndian(quint32(targetPid)))) {
            emit postMsg(QStringLiteral("[错误] 修改pid失败"));
            return false;
        }
        postPidChanged(keys.pid, targetPid);
        pause(PhaseMs);

        if (!m_protocol->resetDevice()) {
            emit postMsg(QStringLiteral("[错误] 有线设备重启失败。"));
            return false;
        }
        // This connection was opened under the old product id and is dropped once the reset has
        // been accepted. Clearing m_isRunning then ends the loop.
        deleteConnection();
        pause(PhaseMs);
        m_isRunning = false;
        m_reloading = true;
    }
    return true;
}

// The ids come from the argument and the connection from m_dongleMap; run() passes the same map
// for both. A zero id skips the search and is reported as no receiver found.
bool FactoryPairingFor54InternetBar::pairingDongleDevice(QMap<QString, QVariant> map)
{
    const DeviceKeys keys = deviceKeys(map);
    const int targetPid = map.value(QStringLiteral("tarPid")).toInt();

    replaceConnection(m_dongleMap);
    const QVariantList found = hasZeroId({keys.vid, keys.pid, targetPid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(keys.vid), quint16(keys.pid), keys.iface,
                                   quint16(keys.usage));
    if (found.isEmpty()) {
        emit postMsg(QStringLiteral("[错误] 未发现接收器!"));
        return false;
    }
    // A receiver that does not open fails at the MTP step.
    m_passage->openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString());
    pause(InternetBarStepMs);

    // Hands the virtual writeDongleMemory to the shared receiver steps, so that they use an
    // override where there is one.
    const MemoryWriter write = [this](unsigned int address,
                                      const std::vector<unsigned char>& data) {
        return writeDongleMemory(address, data);
    };
    // MTP mode has to be entered before the first write to the receiver; if it fails, the record
    // is not attempted.
    if (!enterReceiverMtpMode() || !writeReceiverRfRecord(write))
        return false;

    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    // Four data bytes: the serial number follows the request header in little-endian order, so
    // 0x326E0105 is sent as 05 01 6E 32.
    m_dataBuf[0] = 4;
    putLittleEndian32(m_dataBuf + 1, NodeInformationAddress);
    putLittleEndian32(m_dataBuf + PayloadHeader, serialNumber());
    if (!m_protocol->setDgMemory(m_dataBuf, PayloadHeader + 4)) {
        emit postMsg(QStringLiteral("[错误] 写入节点信息失败!"));
        return false;
    }
    emit postMsg(QStringLiteral("[信息] 写入节点信息成功"));

    // Last because it resets the receiver: the RF record and the serial number must be in memory
    // by then.
    if (!writeReceiverPidAndReset(write, keys.pid, targetPid))
        return false;
    m_reloading = true;
    return true;
}

// Must be called before the thread starts, since run() picks the side from it.
void FactoryPairingFor54InternetBar::setPairType(int type)
{
    m_pairType = type;
}

// The pairing code only raises this flag; lowering it before the next device is up to the caller.
void FactoryPairingFor54InternetBar::setReloading(bool reloading)
{
    m_reloading = reloading;
}

bool FactoryPairingFor54InternetBar::getReloading() const
{
    return m_reloading;
}

// Packs the fields to fixed widths and drops what does not fit: four bits of `first`, two of
// `second`, sixteen of `sequence`. A sequence of 65536 therefore becomes 0 again.
void FactoryPairingFor54InternetBar::initSerinalNumberItem(int first, int second,
                                                           unsigned long sequence)
{
    const QDate yearDate = Clock::current().currentDate();
    const QDate weekDate = Clock::current().currentDate();
    // 2025 gives 25 % 23 = 2. The mask keeps four bits, so different years can share a code: 2016
    // gives 0, as 2023 does.
    const int yearCode = ((yearDate.year() % 100) % 23) & 0x0F;
    m_serialNumberItem.sequence = quint16(sequence & 0xFFFF);
    // Week numbers run up to 53 and fit the lower six bits; `second` takes the upper two. Week 27
    // with `second` 2 gives 0x9B.
    m_serialNumberItem.week = quint8(((second & 0x03) << 6) | (weekDate.weekNumber() & 0x3F));
    m_serialNumberItem.code = quint8(((first & 0x0F) << 4) | yearCode);
}

// From the top: code, rotated week byte, sequence. The rotation puts the week above the two bits
// of `second`. With `first` 3, `second` 2, week 27 of 2025 and sequence 0x0105 the code is 0x32,
// the week byte 0x6E and the result 0x326E0105.
quint32 FactoryPairingFor54InternetBar::serialNumber() const
{
    return (quint32(m_serialNumberItem.code) << 24)
        | (quint32(rotateLeft2(m_serialNumberItem.week)) << 16) | m_serialNumberItem.sequence;
}

// The text form of the number that pairingDongleDevice writes, padded with zeros to eight digits
// so that a leading zero in the code is kept.
void FactoryPairingFor54InternetBar::getSerinalNumber(QString& text)
{
    text = QStringLiteral("%1").arg(serialNumber(), 8, 16, QLatin1Char('0')).toUpper();
}

bool FactoryPairingFor54InternetBar::setKeyType(int value)
{
    return writeTypeByte(m_keyTypeAddr, value, "setKeyType Fail! ");
}

bool FactoryPairingFor54InternetBar::setRollerType(int value)
{
    return writeTypeByte(m_rollerTypeAddr, value, "setRollerType Fail! ");
}

bool FactoryPairingFor54InternetBar::setSendPackageType(int value)
{
    return writeTypeByte(m_sendPackageTypeAddr, value, "setSendPackageType Fail! ");
}

// Mouse and receiver writes share one base routine and differ in the target alone; the wrong
// wrapper would address the other device.
bool FactoryPairingFor54InternetBar::writeDeviceMemory(unsigned int address,
                                                       const std::vector<unsigned char>& data)
{
    return writeMemory(MemoryTarget::Device, address, data);
}

bool FactoryPairingFor54InternetBar::writeDongleMemory(unsigned int address,
                                                       const std::vector<unsigned char>& data)
{
    return writeMemory(MemoryTarget::Receiver, address, data);
}

QString FactoryPairingFor54InternetBar::getMouseSensorCode()
{
    return querySensorCode();
}

// Device type 1 selects the mice here and 5 the receivers below. Chip type 6 is accepted for mice
// but not for receivers.
QStringList FactoryPairingFor54InternetBar::extract54InternetBarMsModels()
{
    QStringList names;
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it) {
        const DeviceModelRecord& record = it.value();
        if ((record.chipType == 11 || record.chipType == 6) && record.deviceType == 1)
            names.append(it.key());
    }
    return names;
}

QStringList FactoryPairingFor54InternetBar::extract54InternetBarDgModels()
{
    QStringList names;
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it) {
        const DeviceModelRecord& record = it.value();
        if (record.chipType == 11 && record.deviceType == 5)
            names.append(it.key());
    }
    qDebug() << "result: " << names;
    return names;
}

// An unknown name gives 0 and adds no row. As a product id, 0 makes pairingDongleDevice stop
// before its search.
int FactoryPairingFor54InternetBar::getMsPidFromDeviceName(QString name)
{
    const auto it = m_modelTable.constFind(name);
    return it == m_modelTable.constEnd() ? 0 : int(it->productId);
}

// -1 for an unknown name, which matches none of the chip types the lists above accept.
int FactoryPairingFor54InternetBar::getChipTypeByDeviceName(QString name)
{
    const auto it = m_modelTable.constFind(name);
    return it == m_modelTable.constEnd() ? -1 : int(it->chipType);
}

int FactoryPairingFor54InternetBar::getDgPidFromDeviceName(QString name)
{
    const auto it = m_modelTable.constFind(name);
    return it == m_modelTable.constEnd() ? 0 : int(it->wirelessProductId);
}

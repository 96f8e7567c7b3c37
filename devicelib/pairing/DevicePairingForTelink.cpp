#include "DevicePairingForTelink.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "DeviceInfoManager.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <cstring>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int ChipTelink = 2;

// The product-id change report: report id, 0xC0, the new id little-endian, two
// zero bytes and the product type. The receiver takes it without an answer.
constexpr unsigned char PidChangeReportId = 0xBA;
constexpr unsigned char PidChangeCommand = 0xC0;
constexpr int PidChangeCommandByte = 1;
constexpr int PidChangePidByte = 2;
constexpr int PidChangeProductTypeByte = 6;
constexpr int PidChangeLength = 7;

constexpr int PhasePauseMs = 2000;
constexpr int EnumerationRetries = 11;
constexpr int OpenAttempts = 7;
constexpr int OpenPauseMs = 20;
constexpr int TelinkPidChangePauseMs = 20;
constexpr int TelinkPairingModePauseMs = 500;
constexpr int PollStartPauseMs = 100;

const QString ExcludedKeyboard = QStringLiteral("AIKeyboard");

} // namespace

DevicePairingForTelink::DevicePairingForTelink(QString deviceName, QString connectType,
                                               QObject* parent)
    : DevicePairing(deviceName, connectType, parent)
    , m_deviceName(deviceName)
    , m_connectType(connectType)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    takeModelTable();
    takeRecord(m_modelTable.value(m_deviceName));
    m_blePid = blePidForTarget();
    fillDeviceInfo(true);
    buildOmbluProductMap();
}

DevicePairingForTelink::DevicePairingForTelink(QObject* parent)
    : DevicePairing(QString(), QString(), parent)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    takeModelTable();
    buildOmbluProductMap();
}

DevicePairingForTelink::~DevicePairingForTelink()
{
    // run() deletes both whenever it returns; this covers an object that is
    // destroyed with a half-finished procedure in a test or a tool.
    delete m_protocol;
    delete m_hid;
}

void DevicePairingForTelink::takeModelTable()
{
    m_modelTable = DeviceInfoManager::getDeviceInfoTable(AllModels);
    // In name order, so that the name sorting last wins a shared receiver id.
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it)
        m_dgPidToName.insert(it.value().wirelessProductId, it.key());
}

void DevicePairingForTelink::takeRecord(const DeviceModelRecord& record)
{
    m_vid = record.vendorId;
    m_pid = record.wirelessProductId;
    m_iface = record.wirelessInterfaceNumber;
    m_usage = record.wirelessUsage;
    m_chipType = record.chipType;
    m_deviceType = record.deviceType;
}

DeviceModelRecord DevicePairingForTelink::modelOfReceiverPid(int pid) const
{
    return m_modelTable.value(getDeviceNameFromDgPid(pid));
}

int DevicePairingForTelink::blePidForTarget() const
{
    const int blePid = modelOfReceiverPid(m_pid).bleProductId;
    return blePid != 0 ? blePid : m_pid;
}

void DevicePairingForTelink::fillDeviceInfo(bool withConnectType)
{
    // "ChipTypes", not "ChipType": the command protocol then works as for chip
    // type 0 (report id 0xBA and its headers), which is what the receiver speaks.
    m_deviceInfo.insert(QStringLiteral("DeviceName"), m_deviceName);
    m_deviceInfo.insert(QStringLiteral("Vid"), m_vid);
    m_deviceInfo.insert(QStringLiteral("Pid"), m_pid);
    m_deviceInfo.insert(QStringLiteral("DeviceType"), m_deviceType);
    if (withConnectType)
        m_deviceInfo.insert(QStringLiteral("ConnectType"), m_connectType);
    m_deviceInfo.insert(QStringLiteral("Usage"), m_usage);
    m_deviceInfo.insert(QStringLiteral("ChipTypes"), m_chipType);
}

void DevicePairingForTelink::SetParameters(QMap<QString, QVariant> params, unsigned int)
{
    m_deviceName = params.value(QStringLiteral("DeviceRealName")).toString();
    m_deviceInfo.clear();
    const DeviceModelRecord record = m_modelTable.value(m_deviceName);
    takeRecord(record);
    m_currentPid = params.value(QStringLiteral("WirelessPid")).toInt();
    m_pid = params.value(QStringLiteral("tarPid")).toInt();
    m_blePid = blePidForTarget();
    fillDeviceInfo(false);
}

bool DevicePairingForTelink::ChangePid(int pid)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    if (!m_protocol)
        return false;
    m_buffer[0] = PidChangeReportId;
    m_buffer[PidChangeCommandByte] = PidChangeCommand;
    m_buffer[PidChangePidByte] = quint8(pid);
    m_buffer[PidChangePidByte + 1] = quint8(pid >> 8);
    // The product type belongs to the target model, not to the id passed in.
    m_buffer[PidChangeProductTypeByte] =
        quint8(getProductTypeByDeviceName(getDeviceNameFromDgPid(m_pid)));
    return m_protocol->writeCommand(m_buffer, PidChangeLength);
}

QStringList DevicePairingForTelink::extractTelinkKeyboardModels() const
{
    QStringList names;
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it) {
        if (it.value().chipType == ChipTelink && it.value().deviceType == DeviceTypeKeyboard
            && it.key() != ExcludedKeyboard)
            names.append(it.key());
    }
    return names;
}

int DevicePairingForTelink::getProductTypeByDeviceName(QString deviceName) const
{
    return m_productMap.contains(deviceName) ? ProductTypeOmblu : 0;
}

QString DevicePairingForTelink::getDeviceNameFromDgPid(int pid) const
{
    return m_dgPidToName.value(quint16(pid));
}

int DevicePairingForTelink::getChipTypeByDeviceName(QString deviceName) const
{
    const auto it = m_modelTable.constFind(deviceName);
    return it == m_modelTable.cend() ? -1 : it.value().chipType;
}

int DevicePairingForTelink::getBlePidFromDeviceName(QString deviceName) const
{
    return m_modelTable.value(deviceName).bleProductId;
}

int DevicePairingForTelink::getDevicePidFromDeviceName(QString deviceName) const
{
    return m_modelTable.value(deviceName).productId;
}

int DevicePairingForTelink::getDgPidFromDeviceName(QString deviceName) const
{
    return m_modelTable.value(deviceName).wirelessProductId;
}

void DevicePairingForTelink::buildOmbluProductMap()
{
    m_productMap.insert(QStringLiteral("H83 Air"), 1);
    m_productMap.insert(QStringLiteral("S67"), 1);
}

void DevicePairingForTelink::releaseReceiver()
{
    if (m_hid)
        m_hid->closeDevice();
    delete m_hid;
    m_hid = nullptr;
    delete m_protocol;
    m_protocol = nullptr;
}

void DevicePairingForTelink::failPairing()
{
    emit sigPairing(false);
    emit postMsg(QStringLiteral("[错误] 配对失败"));
}

void DevicePairingForTelink::run()
{
    Clock& clock = Clock::current();
    bool pidChangePhase = true;
    for (;;) {
        clock.sleepMs(PhasePauseMs);
        delete m_hid;
        m_hid = new UHid(nullptr, nullptr, nullptr);
        delete m_protocol;
        m_protocol = new BaseProtocol(m_hid, m_deviceInfo, nullptr, nullptr, nullptr);
        emit postMsg(QStringLiteral("[信息] 初始化成员变量与对象资源"));

        QVariantList receivers =
            m_hid->getDeviceList(quint16(m_vid), quint16(m_currentPid), m_iface, quint16(m_usage));
        emit postMsg(QStringLiteral("[信息] 获取设备列表(接收器)"));
        // A receiver that has just taken a new id needs a moment to come back;
        // two receivers of one id cannot be told apart and count as none.
        for (int retry = 0; receivers.size() != 1 && retry < EnumerationRetries; ++retry) {
            clock.sleepMs(EnumerationPauseMs);
            receivers = m_hid->getDeviceList(quint16(m_vid), quint16(m_currentPid), m_iface,
                                             quint16(m_usage));
        }
        if (receivers.size() != 1) {
            qDebug().noquote() << "getDeviceList fail: " << "m_vid:" << m_vid
                               << " m_currentPid:" << m_currentPid << "m_iface:" << m_iface;
            failPairing();
            break;
        }
        emit postMsg(QStringLiteral("[信息] 检查设备列表数量"));
        m_path = receivers.first().toMap().value(QStringLiteral("path")).toString();

        // The receiver must serve a device of the same kind, and the target
        // must be a Telink model; an id without a model counts as a keyboard.
        const DeviceModelRecord target = modelOfReceiverPid(m_pid);
        if (target.deviceType != modelOfReceiverPid(m_currentPid).deviceType) {
            failPairing();
            break;
        }
        if (target.chipType != ChipTelink && target.chipType != ChipTelink83) {
            failPairing();
            break;
        }

        bool opened = false;
        for (int attempt = 0; attempt < OpenAttempts && !opened; ++attempt) {
            opened = m_hid->openDevicePath(m_path);
            clock.sleepMs(OpenPauseMs);
        }
        if (!opened) {
            qDebug().noquote() << "openSingleDevice fail." << m_path;
            failPairing();
            break;
        }
        emit postMsg(QStringLiteral("[信息] 获取设备路径并尝试打开设备"));

        if (pidChangePhase) {
            emit postMsg(QStringLiteral("[信息] 执行pid修改逻辑"));
            clock.sleepMs(TelinkPidChangePauseMs);
            if (!ChangePid(m_pid)) {
                qDebug().noquote() << "ChangePid fail." << m_path;
                failPairing();
                break;
            }
            // The receiver leaves the bus and comes back under the new id.
            m_hid->closeDevice();
            m_currentPid = m_pid;
            emit postMsg(QStringLiteral("[信息] pid修改成功,重新枚举设备"));
            pidChangePhase = false;
            continue;
        }

        clock.sleepMs(TelinkPairingModePauseMs);
        emit postMsg(QStringLiteral("[信息] 写入蓝牙pid 0x") + QString::number(m_blePid, 16));
        if (!m_protocol->setTelinkDgPaiMode(quint8(m_deviceType), quint16(m_blePid))) {
            qDebug().noquote() << "setTelinkDgPaiMode fail." << m_path;
            m_protocol->exitDgTelinkPaiState();
            failPairing();
            break;
        }
        emit postMsg(QStringLiteral("[信息] 设置设备为 Telink 配对模式"));
        clock.sleepMs(PollStartPauseMs);
        if (m_protocol->getDgTelinkPaiMode(quint8(m_deviceType))) {
            emit sigPairing(true);
            emit postMsg(QStringLiteral("[信息] 配对成功"));
        } else {
            qDebug().noquote() << "getDgTelinkPaiMode fail." << m_path;
            failPairing();
        }
        m_protocol->exitDgTelinkPaiState();
        break;
    }
    releaseReceiver();
}

#include "FactoryPairingForNearLink.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int NearLinkChipType = 4;

constexpr int ReportLength = 32;
constexpr int PollLength = 3;
constexpr int AddressFieldStart = 8;
constexpr int AddressFieldBytes = 6;
constexpr int NearLinkStepMs = 100;
constexpr int ConnectionMs = 200;
constexpr int BroadcastWaitMs = 300;
constexpr int NearLinkSearchRetryMs = 500;
constexpr int PollMs = 100;
constexpr int ReceiverSearches = 3;

} // namespace

FactoryPairingForNearLink::FactoryPairingForNearLink(QObject* parent)
    : FactoryPairingFor54(parent), m_modelTable(DeviceInfoManager::getDeviceInfoTable(MainLine))
{
}

FactoryPairingForNearLink::~FactoryPairingForNearLink()
{
    deleteConnection();
    m_modelTable.clear();
}

void FactoryPairingForNearLink::run()
{
    emit postMsg(QStringLiteral("[信息] 开始星闪8K对码流程 (接收器优先模式)..."));
    if (!setDongleRFAddress(m_dongleMap)) {
        emit postMsg(QStringLiteral("[错误] 接收器地址写入失败，流程终止"));
        emit pairingFinish(false);
        return;
    }
    pause(NearLinkStepMs);
    if (!enterDonglePairMode()) {
        emit postMsg(QStringLiteral("[错误] 接收器无法进入广播模式"));
        emit pairingFinish(false);
        return;
    }
    emit postMsg(QStringLiteral("[信息] 接收器已就绪，正在广播等待鼠标..."));
    pause(BroadcastWaitMs);
    if (!setDeviceRF(m_deviceMap)) {
        emit postMsg(QStringLiteral("[错误] 鼠标配置失败"));
        emit pairingFinish(false);
        return;
    }
    emit postMsg(QStringLiteral("[信息] 鼠标已进入配对状态，正在握手..."));
    if (checkDonglePairState(m_dongleMap)) {
        emit postMsg(QStringLiteral("<font color='#228B22'>[成功] 星闪对码成功</font>"));
        emit pairingFinish(true);
    } else {
        emit postMsg(QStringLiteral("[错误] 对码超时 (未检测到配对成功标志)"));
        emit pairingFinish(false);
    }
}

bool FactoryPairingForNearLink::setDongleRFAddress(QVariantMap dongleMap)
{
    const int vid = dongleMap.value(QStringLiteral("Vid")).toInt();
    const int pid = dongleMap.value(QStringLiteral("WirelessPid")).toInt();
    const int iface = dongleMap.value(QStringLiteral("WirelessIface")).toInt();
    const int usage = dongleMap.value(QStringLiteral("WirelessUsage")).toInt();
    const QString rfAddress = dongleMap.value(QStringLiteral("rfAddress")).toString();

    resetConnection();
    pause(NearLinkStepMs);
    createConnection(m_dongleMap);
    const QVariantList found = hasZeroId({vid, pid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(vid), quint16(pid), iface, quint16(usage));
    if (found.isEmpty()) {
        emit postMsg(QStringLiteral("[错误] 未发现接收器!"));
        resetConnection();
        return false;
    }
    if (!m_passage->openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString())) {
        emit postMsg(QStringLiteral("[错误] 打开接收器失败!"));
        return false;
    }
    buildReport({0xBA, 0xA3, 0xA5, 0x06, 0x18}, &rfAddress);
    emit postMsg(QStringLiteral("[信息] 接收器写入RF: ") + rfAddress);
    return exchange(ReportLength);
}

bool FactoryPairingForNearLink::enterDonglePairMode()
{
    if (!m_protocol)
        return false;
    buildReport({0xBA, 0xA0, 0x81});
    return exchange(ReportLength);
}

bool FactoryPairingForNearLink::setDeviceRF(QVariantMap deviceMap)
{
    const int vid = deviceMap.value(QStringLiteral("Vid")).toInt();
    const int pid = deviceMap.value(QStringLiteral("Pid")).toInt();
    const int iface = deviceMap.value(QStringLiteral("Iface")).toInt();
    const int usage = deviceMap.value(QStringLiteral("Usage")).toInt();
    const QString rfAddress = deviceMap.value(QStringLiteral("rfAddress")).toString();

    resetConnection();
    pause(ConnectionMs);
    createConnection(m_deviceMap);
    const QVariantList found = hasZeroId({vid, pid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(vid), quint16(pid), iface, quint16(usage));
    if (found.isEmpty()) {
        emit postMsg(QStringLiteral("[错误] 未发现鼠标!"));
        resetConnection();
        return false;
    }
    if (!m_passage->openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString())) {
        emit postMsg(QStringLiteral("[错误] 打开鼠标失败!"));
        return false;
    }
    buildReport({0xBA, 0xFF, 0xA5, 0x06, 0x2A}, &rfAddress);
    emit postMsg(QStringLiteral("[信息] 鼠标写入RF: ") + rfAddress);
    if (!exchange(ReportLength))
        return false;
    pause(NearLinkStepMs);
    // The mouse starts pairing whatever it answers.
    buildReport({0xBA, 0xFF, 0xD2});
    exchange(ReportLength);
    return true;
}

bool FactoryPairingForNearLink::checkDonglePairState(QVariantMap dongleMap)
{
    const int vid = dongleMap.value(QStringLiteral("Vid")).toInt();
    const int pid = dongleMap.value(QStringLiteral("WirelessPid")).toInt();
    const int iface = dongleMap.value(QStringLiteral("WirelessIface")).toInt();
    const int usage = dongleMap.value(QStringLiteral("WirelessUsage")).toInt();

    resetConnection();
    pause(ConnectionMs);
    createConnection(m_dongleMap);
    for (int search = 0; search < ReceiverSearches && !hasZeroId({vid, pid}); ++search) {
        const QVariantList found = m_passage->getDeviceList(quint16(vid), quint16(pid), iface,
                                                            quint16(usage));
        if (!found.isEmpty()) {
            m_passage->openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString());
            break;
        }
        pause(NearLinkSearchRetryMs);
    }
    emit postMsg(QStringLiteral("[信息] 正在验证对码结果..."));
    for (int poll = 0; poll < PairStatePolls; ++poll) {
        buildReport({0xBA, 0xA1, 0x01});
        if (exchange(PollLength) && m_dataBuf[0] == 0x01 && m_dataBuf[1] == 0x01)
            return true;
        pause(PollMs);
    }
    return false;
}

void FactoryPairingForNearLink::resetConnection()
{
    deleteConnection();
}

QByteArray FactoryPairingForNearLink::hexToBytes(QString text, bool reverse)
{
    static const QRegularExpression separators(QStringLiteral("[\\s:]"));
    text.remove(separators);
    QByteArray bytes = QByteArray::fromHex(text.toUtf8());
    if (reverse)
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

void FactoryPairingForNearLink::buildReport(std::initializer_list<unsigned char> bytes,
                                            const QString* rfAddress)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::copy(bytes.begin(), bytes.end(), m_dataBuf);
    if (!rfAddress)
        return;
    // The address goes in reversed: the first decoded byte ends the field.
    const QByteArray decoded = hexToBytes(*rfAddress, false);
    const int count = std::min(int(decoded.size()), AddressFieldBytes);
    for (int i = 0; i < count; ++i)
        m_dataBuf[AddressFieldStart + AddressFieldBytes - 1 - i] = static_cast<unsigned char>(decoded.at(i));
}

bool FactoryPairingForNearLink::exchange(int length)
{
    if (!m_protocol)
        return false;
    return m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, uint8_t(length), true);
}

QStringList FactoryPairingForNearLink::extractNearLinkMouseModels()
{
    return modelNames(m_modelTable, [](const QString&, const DeviceModelRecord& record) {
        return record.chipType == NearLinkChipType && record.deviceType == DeviceTypeMouse;
    });
}

int FactoryPairingForNearLink::getDgPidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->wirelessProductId : 0;
}

int FactoryPairingForNearLink::getChipTypeByDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? int(record->chipType) : -1;
}

int FactoryPairingForNearLink::getDevicePidFromDeviceName(QString name)
{
    const DeviceModelRecord* record = findModel(m_modelTable, name);
    return record ? record->productId : 0;
}

#include "FactoryPairingForRealtek.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>
#include <QMetaMethod>

#include <algorithm>
#include <cstring>

using namespace PairingPrivate;

namespace {

constexpr int DeviceRetryMs = 20;
constexpr int ReceiverSearchRetryMs = 200;
constexpr int AfterWriteMs = 200;
constexpr int BeforeSuccessMs = 2000;

// Device record: flag and address three times from 0x14.
constexpr quint32 DeviceRecordAddress = 0x14;
constexpr int DeviceRecordBytes = 24;
// Receiver record: address and flag from 0x20, ending with the address; its
// own flag word at 0x08.
constexpr quint32 ReceiverRecordAddress = 0x20;
constexpr int ReceiverRecordBytes = 20;
constexpr quint32 ReceiverFlagAddress = 0x08;

constexpr std::size_t MemoryBufferSize = 128;

// Paces of the nRF54-class steps.
constexpr int WiredSearchRetryMs = 50;
constexpr int WiredOpenRetryMs = 20;
constexpr int BeforeReceiverResetMs = 1000;

// nRF54-class receiver memory.
constexpr unsigned int ReceiverRfAddress = 0x20;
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

// nRF54-class receiver reports outside the command table (report id 6).
constexpr unsigned char ReceiverMtpMode[] = {0x06, 0xA0, 0x85};
constexpr unsigned char ReceiverReset[] = {0x06, 0xAC, 0xA7};

// The sensor-type query of the nRF54-class mice, outside the command table; the
// code comes back in reply byte 8.
constexpr unsigned char SensorQuery[] = {0x06, 0xFF, 0xA3, 0x01};
constexpr int SensorQueryLength = 33;
constexpr int SensorCodeByte = 8;

QString wiredNotFound()
{
    return QStringLiteral("[错误] 有线设备对码失败,枚举设备失败。");
}

// Count byte and address of a memory payload.
int putPayloadHeader(unsigned char* buffer, int count, quint32 address)
{
    buffer[0] = static_cast<unsigned char>(count);
    buffer[1] = static_cast<unsigned char>(address);
    buffer[2] = static_cast<unsigned char>(address >> 8);
    buffer[3] = static_cast<unsigned char>(address >> 16);
    buffer[4] = static_cast<unsigned char>(address >> 24);
    return PayloadHeader;
}

} // namespace

FactoryPairingForRealtek::FactoryPairingForRealtek(QObject* parent) : QThread(parent)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
}

FactoryPairingForRealtek::~FactoryPairingForRealtek()
{
    deleteConnection();
}

void FactoryPairingForRealtek::SetParameters(QVariantMap deviceMap, QVariantMap dongleMap,
                                             unsigned int rfAddress)
{
    m_deviceMap = std::move(deviceMap);
    m_dongleMap = std::move(dongleMap);
    m_rfAddress = rfAddress;
    m_dongleRfAddress = rfAddress;
}

void FactoryPairingForRealtek::run()
{
    post(QStringLiteral("[信息] 进入对码模式."));
    if (!setDeviceRF(m_deviceMap)) {
        post(QStringLiteral("[错误] 有线设备对码失败."));
        finish(false);
        return;
    }
    if (setDongleRF(m_dongleMap)) {
        pause(BeforeSuccessMs);
        post(QStringLiteral("[信息] 对码成功!"));
        finish(true);
    } else {
        post(QStringLiteral("[错误] 接收器对码失败."));
        finish(false);
    }
}

bool FactoryPairingForRealtek::setDeviceRF(QVariantMap deviceMap)
{
    const DeviceKeys keys = deviceKeys(deviceMap);
    if (!startWiredStep(keys, {keys.vid, keys.pid}))
        return false;

    bool result = false;
    int searchFailures = 0;
    int openFailures = 0;
    while (m_isRunning) {
        createConnection(m_deviceMap);
        const QVariantList found = m_passage->getDeviceList(quint16(keys.vid), quint16(keys.pid),
                                                            keys.iface, quint16(keys.usage));
        if (found.size() != 1) {
            if (searchFailures > SearchFailureLimit) {
                logSearchFailure("getDeviceList fail: ", keys.vid, keys.pid, keys.iface);
                m_isRunning = false;
                post(wiredNotFound());
            }
            pause(DeviceRetryMs);
            ++searchFailures;
            continue;
        }
        const QString path = found.first().toMap().value(QStringLiteral("path")).toString();
        result = m_passage->openDevicePath(path);
        if (!result) {
            if (openFailures > OpenFailureLimit) {
                qDebug() << "openSingleDevice fail." << path;
                post(QStringLiteral("[错误] 有线设备对码失败，打开设备失败。"));
                m_isRunning = false;
            }
            ++openFailures;
            pause(DeviceRetryMs);
        } else {
            result = updateDeviceRFAddress(m_rfAddress);
            if (!result) {
                qDebug() << "updateDeviceRFAddress fail:" << m_rfAddress;
                post(QStringLiteral("[错误] 有线设备对码失败，写入RF地址失败。"));
                openFailures = 0;
                m_isRunning = false;
            } else {
                qDebug() << "updateDeviceRFAddress rfAddress:" << m_rfAddress;
                deleteConnection();
                pause(AfterWriteMs);
                m_isRunning = false;
                openFailures = 0;
            }
        }
        searchFailures = 0;
    }
    return result;
}

bool FactoryPairingForRealtek::updateDeviceRFAddress(unsigned int rfAddress)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    unsigned char* data = m_dataBuf + putPayloadHeader(m_dataBuf, DeviceRecordBytes,
                                                       DeviceRecordAddress);
    for (int copy = 0; copy < 3; ++copy) {
        ProtocolConstants::putLittleEndian32(data + copy * 8, PairingFlag);
        ProtocolConstants::putLittleEndian32(data + copy * 8 + 4, rfAddress);
    }
    const bool written = m_protocol->setDeviceMemory(m_dataBuf, PayloadHeader + DeviceRecordBytes);
    if (!written)
        qDebug() << "updateDeviceRFAddress Fail! ";
    return written;
}

bool FactoryPairingForRealtek::setDongleRF(QVariantMap dongleMap)
{
    m_isRunning = true;
    const int vid = dongleMap.value(QStringLiteral("Vid")).toInt();
    const int targetPid = dongleMap.value(QStringLiteral("Pid")).toInt();
    const int iface = dongleMap.value(QStringLiteral("Iface")).toInt();
    const int usage = dongleMap.value(QStringLiteral("Usage")).toInt();
    int currentPid = dongleMap.value(QStringLiteral("CurrentPid")).toInt();
    const QString notFound = QStringLiteral("[错误] Dongle对码失败，枚举失败。");
    const QString notOpened = QStringLiteral("[错误] Dongle对码失败，打开失败。");
    if (hasZeroId({vid, targetPid, currentPid})) {
        logSearchFailure("getDeviceList fail 0: ", vid, currentPid, iface);
        post(notFound);
        m_isRunning = false;
        return false;
    }

    bool result = false;
    int searchFailures = 0;
    int openFailures = 0;
    while (m_isRunning) {
        // Both steps talk through the command table of the device's map.
        createConnection(m_deviceMap);

        if (currentPid != targetPid) {
            const QVariantList atCurrent = m_passage->getDeviceList(quint16(vid),
                                                                    quint16(currentPid), iface,
                                                                    quint16(usage));
            if (atCurrent.size() != 1) {
                logSearchFailure("getDeviceList fail 0: ", vid, currentPid, iface);
                post(notFound);
                m_isRunning = false;
                continue;
            }
            const QString path = atCurrent.first().toMap().value(QStringLiteral("path")).toString();
            result = m_passage->openDevicePath(path);
            if (!result) {
                post(notOpened);
                m_isRunning = false;
                continue;
            }
            if (ChangePid(targetPid)) {
                // The receiver leaves the bus and comes back under the new id.
                deleteConnection();
                pause(AfterWriteMs);
                currentPid = targetPid;
                continue;
            }
        }

        const QVariantList atTarget = m_passage->getDeviceList(quint16(vid), quint16(targetPid),
                                                               iface, quint16(usage));
        if (atTarget.size() != 1) {
            // The open at the old id does not count once the receiver is lost:
            // a receiver that refused its new id must not end as a success.
            result = false;
            if (searchFailures > SearchFailureLimit) {
                logSearchFailure("getDeviceList fail: ", vid, targetPid, iface);
                post(notFound);
                m_isRunning = false;
            }
            pause(ReceiverSearchRetryMs);
            ++searchFailures;
            continue;
        }
        const QString path = atTarget.first().toMap().value(QStringLiteral("path")).toString();
        result = m_passage->openDevicePath(path);
        if (!result) {
            if (openFailures > OpenFailureLimit) {
                qDebug() << "openSingleDevice fail." << path;
                post(notOpened);
                m_isRunning = false;
            }
            ++openFailures;
            pause(DeviceRetryMs);
            result = false;
            searchFailures = 0;
            continue;
        }

        result = m_protocol->setDgMTPMode();
        if (result) {
            const bool written = updateDongleRFAddress(m_dongleRfAddress);
            if (!written) {
                qDebug() << "setDgPaiMode fail:" << m_dongleRfAddress;
                post(QStringLiteral("[错误] Dongle对码失败，写入RF地址失败。"));
            } else {
                qDebug() << "write rfAddress:" << m_dongleRfAddress;
                pause(AfterWriteMs);
            }
            const bool reset = m_protocol->resetDongle();
            if (!reset) {
                qDebug() << "resetDongle Fail! " << "false";
                post(QStringLiteral("[错误] Dongle重启失败。"));
            }
            result = written && reset;
            deleteConnection();
        }
        m_isRunning = false;
        searchFailures = 0;
        openFailures = 0;
    }
    return result;
}

bool FactoryPairingForRealtek::updateDongleRFAddress(unsigned int rfAddress)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    unsigned char* data = m_dataBuf + putPayloadHeader(m_dataBuf, ReceiverRecordBytes,
                                                       ReceiverRecordAddress);
    ProtocolConstants::putLittleEndian32(data, rfAddress);
    ProtocolConstants::putLittleEndian32(data + 4, PairingFlag);
    ProtocolConstants::putLittleEndian32(data + 8, rfAddress);
    ProtocolConstants::putLittleEndian32(data + 12, PairingFlag);
    ProtocolConstants::putLittleEndian32(data + 16, rfAddress);
    if (!m_protocol->setDgMemory(m_dataBuf, PayloadHeader + ReceiverRecordBytes)) {
        qDebug() << "updateDongleRFAddress1 Fail! ";
        return false;
    }

    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    putPayloadHeader(m_dataBuf, 4, ReceiverFlagAddress);
    ProtocolConstants::putLittleEndian32(m_dataBuf + PayloadHeader, PairingFlag);
    if (!m_protocol->setDgMemory(m_dataBuf, PayloadHeader + 4)) {
        qDebug() << "updateDongleRFAddress2 Fail! ";
        return false;
    }
    return true;
}

bool FactoryPairingForRealtek::ChangePid(int pid)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    const int result = m_protocol->changeDgPid(quint16(pid), m_dataBuf, PidChangeWord);
    return result == 1 && m_dataBuf[0] == 1;
}

void FactoryPairingForRealtek::post(const QString& text)
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfSignal("postMsg(QString)");
    if (index >= 0)
        meta->method(index).invoke(this, Qt::DirectConnection, Q_ARG(QString, text));
}

void FactoryPairingForRealtek::finish(bool state)
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfSignal("pairingFinish(bool)");
    if (index >= 0)
        meta->method(index).invoke(this, Qt::DirectConnection, Q_ARG(bool, state));
}

void FactoryPairingForRealtek::createConnection(const QVariantMap& protocolMap)
{
    if (!m_passage)
        m_passage = new UHid(nullptr, nullptr, nullptr);
    if (!m_protocol)
        m_protocol = new BaseProtocol(m_passage, protocolMap, nullptr, nullptr, nullptr);
}

void FactoryPairingForRealtek::replaceConnection(const QVariantMap& protocolMap)
{
    deleteConnection();
    createConnection(protocolMap);
}

void FactoryPairingForRealtek::deleteConnection()
{
    delete m_protocol;
    m_protocol = nullptr;
    delete m_passage;
    m_passage = nullptr;
}

bool FactoryPairingForRealtek::hasZeroId(std::initializer_list<int> ids)
{
    for (const int id : ids) {
        if (quint16(id) == 0)
            return true;
    }
    return false;
}

void FactoryPairingForRealtek::pause(int milliseconds)
{
    Clock::current().sleepMs(milliseconds);
}

void FactoryPairingForRealtek::logSearchFailure(const char* text, int vid, int pid,
                                                int iface) const
{
    qDebug().nospace() << text << "vid:" << vid << " pid:" << pid << "iface:" << iface;
}

bool FactoryPairingForRealtek::writeMemory(MemoryTarget target, unsigned int address,
                                           const std::vector<unsigned char>& data)
{
    if (!m_protocol)
        return false;
    unsigned char buffer[MemoryBufferSize] = {};
    const std::size_t length = std::min<std::size_t>(PayloadHeader + data.size(),
                                                     MemoryBufferSize);
    putPayloadHeader(buffer, int(data.size() & 0xFF), address);
    if (length > PayloadHeader)
        std::memcpy(buffer + PayloadHeader, data.data(), length - PayloadHeader);
    // The protocol refuses a payload that does not fit behind the header.
    const uint8_t payloadLength = uint8_t(length & 0xFF);
    bool written = false;
    switch (target) {
    case MemoryTarget::Device:
        written = m_protocol->setDeviceMemory(buffer, payloadLength);
        break;
    case MemoryTarget::Receiver:
        written = m_protocol->setDgMemory(buffer, payloadLength);
        break;
    case MemoryTarget::Module:
        written = m_protocol->setModuleMemory(buffer, payloadLength);
        break;
    }
    if (!written)
        qDebug().nospace() << "writeDeviceMemory Fail! addr=" << address;
    return written;
}

bool FactoryPairingForRealtek::writeTypeByte(unsigned int address, int value,
                                             const char* failureText)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    putPayloadHeader(m_dataBuf, 4, address);
    m_dataBuf[PayloadHeader] = static_cast<unsigned char>(value);
    const bool written = m_protocol->setDeviceMemory(m_dataBuf, PayloadHeader + 1);
    if (!written)
        qDebug() << failureText;
    return written;
}

QString FactoryPairingForRealtek::querySensorCode()
{
    const DeviceKeys keys = deviceKeys(m_deviceMap);
    replaceConnection(m_deviceMap);
    const QVariantList found = hasZeroId({keys.vid, keys.pid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(keys.vid), quint16(keys.pid), keys.iface,
                                   quint16(keys.usage));
    if (found.size() != 1) {
        post(QStringLiteral("[错误] 未检测到鼠标"));
        return {};
    }
    if (!m_passage->openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString())) {
        post(QStringLiteral("[错误] 鼠标设备访问失败"));
        return {};
    }
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, SensorQuery, sizeof SensorQuery);
    if (!m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, SensorQueryLength, true)) {
        post(QStringLiteral("[错误] 获取鼠标传感器类型失败"));
        return {};
    }
    const QString code = QString::number(m_dataBuf[SensorCodeByte]);
    post(QStringLiteral("[信息] 鼠标传感器类型获取成功 ") + code);
    return code;
}

void FactoryPairingForRealtek::postPidChanged(int from, int to)
{
    post(QStringLiteral("[信息] 修改pid成功 ") + QString::number(from, 16)
                 + QStringLiteral("->") + QString::number(to, 16));
}

std::vector<unsigned char> FactoryPairingForRealtek::littleEndian(quint32 value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

std::vector<unsigned char> FactoryPairingForRealtek::flagAndAddress(quint32 rfAddress, int copies)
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

FactoryPairingForRealtek::DeviceKeys FactoryPairingForRealtek::deviceKeys(const QVariantMap& map)
{
    DeviceKeys keys;
    keys.vid = map.value(QStringLiteral("Vid")).toInt();
    keys.pid = map.value(QStringLiteral("Pid")).toInt();
    keys.iface = map.value(QStringLiteral("Iface")).toInt();
    keys.usage = map.value(QStringLiteral("Usage")).toInt();
    return keys;
}

bool FactoryPairingForRealtek::startWiredStep(const DeviceKeys& keys,
                                              std::initializer_list<int> ids)
{
    m_isRunning = true;
    if (!hasZeroId(ids))
        return true;
    logSearchFailure("getDeviceList fail: ", keys.vid, keys.pid, keys.iface);
    m_isRunning = false;
    post(wiredNotFound());
    return false;
}

bool FactoryPairingForRealtek::openWiredDevice(const DeviceKeys& keys, int& openFailures,
                                               bool refuseEmptyPath)
{
    int searchFailures = 0;
    while (m_isRunning) {
        replaceConnection(m_deviceMap);
        const QVariantList found = m_passage->getDeviceList(quint16(keys.vid), quint16(keys.pid),
                                                            keys.iface, quint16(keys.usage));
        if (found.size() != 1) {
            if (searchFailures > SearchFailureLimit) {
                logSearchFailure("getDeviceList fail: ", keys.vid, keys.pid, keys.iface);
                m_isRunning = false;
                post(wiredNotFound());
                return false;
            }
            pause(WiredSearchRetryMs);
            ++searchFailures;
            continue;
        }
        const QString path = found.first().toMap().value(QStringLiteral("path")).toString();
        if (refuseEmptyPath && path.isEmpty()) {
            post(QStringLiteral("[错误] 接收器路径非法!"));
            return false;
        }
        if (m_passage->openDevicePath(path))
            return true;
        if (openFailures > OpenFailureLimit) {
            qDebug() << "openSingleDevice fail." << path;
            post(QStringLiteral("[错误] 有线设备对码失败，打开设备失败。"));
            m_isRunning = false;
            return false;
        }
        ++openFailures;
        pause(WiredOpenRetryMs);
        searchFailures = 0;
    }
    return false;
}

bool FactoryPairingForRealtek::restartWiredDevice()
{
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

bool FactoryPairingForRealtek::enterReceiverMtpMode()
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, ReceiverMtpMode, sizeof ReceiverMtpMode);
    if (!m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, sizeof ReceiverMtpMode, true)) {
        post(QStringLiteral("[错误] 进入MTP模式失败!"));
        return false;
    }
    pause(PhaseMs);
    return true;
}

bool FactoryPairingForRealtek::writeReceiverRfRecord(const MemoryWriter& write)
{
    if (!write(ReceiverRfAddress, littleEndian(m_rfAddress))) {
        post(QStringLiteral("[错误] 写入rf地址失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf地址成功"));
    pause(RecordWriteMs);
    if (!write(ReceiverFlagAddress, littleEndian(PairingFlag))) {
        post(QStringLiteral("[错误] 修改接收器pid失败"));
        return false;
    }
    pause(RecordWriteMs);
    if (!write(ReceiverBackupAddress, flagAndAddress(m_rfAddress, 2))) {
        post(QStringLiteral("[错误] 写入rf备份地址失败"));
        return false;
    }
    post(QStringLiteral("[信息] 写入rf备份地址成功"));
    pause(RecordWriteMs);
    return true;
}

bool FactoryPairingForRealtek::writeReceiverPidAndReset(const MemoryWriter& write, int pid,
                                                        int targetPid)
{
    if (targetPid != pid) {
        for (const ReceiverPidCopy& copy : ReceiverPidCopies) {
            if (!write(copy.address, littleEndian(quint32(targetPid)))) {
                post(QString::fromUtf8(copy.failure));
                return false;
            }
            post(QString::fromUtf8(copy.success));
            pause(PhaseMs);
        }
    }
    postPidChanged(pid, targetPid);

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

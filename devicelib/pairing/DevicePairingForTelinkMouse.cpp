#include "DevicePairingForTelinkMouse.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "DeviceInfoManager.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int ChipTelinkMouse = 7;

constexpr int TelinkMousePidChangePauseMs = 200;
constexpr int OpenFailurePauseMs = 20;
constexpr int TelinkMousePairingModePauseMs = 100;
constexpr int PollPauseMs = 100;
constexpr int AuthCodePauseMs = 1000;
constexpr int AuthCodeRetryPauseMs = 100;
// The 12th miss in a row, the 5th open failure, the 351st poll end the procedure.
constexpr int MissLimit = 10;
constexpr int AuthCodeAttempts = 4;

constexpr quint16 ChangePidWord = 0x3040;
constexpr unsigned char StatePaired = 0x01;

// Authentication-code reports, exchanged with the buffer as command and reply.
constexpr unsigned char AuthCodeWrite = 0xB4;
constexpr unsigned char AuthCodeRead = 0xB5;
constexpr int AuthCommandByte = 2;
constexpr int AuthWriteDataByte = 3;
constexpr int AuthReplyDataByte = 1;
constexpr int AuthReportLength = 33;
constexpr unsigned char PrintableFirst = 0x20;
constexpr unsigned char PrintableLast = 0x7E;

const QString AuthCodeModelMark = QStringLiteral("AI");
const QString PairingFailed = QStringLiteral("配对失败");
const QString PairingFailedError = QStringLiteral("[错误] 配对失败");

} // namespace

DevicePairingForTelinkMouse::DevicePairingForTelinkMouse(QString deviceName, QString connectType,
                                                         QObject* parent)
    : DevicePairing(deviceName, connectType, parent)
{
    takeModelTable();
    // With "ChipType" the command protocol takes the chip's report id and delay.
    lookUpModel();
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
    m_generateAddress = true;
}

DevicePairingForTelinkMouse::DevicePairingForTelinkMouse(QObject* parent)
    : DevicePairing(QString(), QString(), parent)
{
    takeModelTable();
}

DevicePairingForTelinkMouse::~DevicePairingForTelinkMouse() = default;

void DevicePairingForTelinkMouse::takeModelTable()
{
    m_modelTable = DeviceInfoManager::getDeviceInfoTable(AllModels);
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it)
        m_dgPidToName.insert(it.value().wirelessProductId, it.key());
}

void DevicePairingForTelinkMouse::setDeviceId(int id)
{
    m_pairDeviceId = id;
}

void DevicePairingForTelinkMouse::SetParameters(QMap<QString, QVariant> params,
                                                unsigned int rfAddress, int deviceId)
{
    m_deviceName = params.value(QStringLiteral("DeviceRealName")).toString();
    m_deviceInfo.clear();
    const DeviceModelRecord record = m_modelTable.value(m_deviceName);
    m_vid = record.vendorId;
    m_currentPid = params.value(QStringLiteral("WirelessPid")).toInt();
    m_pid = params.value(QStringLiteral("tarPid")).toInt();
    m_parametersSet = true;
    m_deviceType = record.deviceType;
    m_chipType = record.chipType;
    m_iface = record.wirelessInterfaceNumber;
    m_usage = record.wirelessUsage;
    m_accessAddress = rfAddress;
    m_authCode = params.value(QStringLiteral("authCode")).toString();

    m_deviceInfo.insert(QStringLiteral("DeviceName"), m_deviceName);
    m_deviceInfo.insert(QStringLiteral("Vid"), m_vid);
    m_deviceInfo.insert(QStringLiteral("Pid"), m_pid);
    m_deviceInfo.insert(QStringLiteral("DeviceType"), m_deviceType);
    m_deviceInfo.insert(QStringLiteral("Usage"), m_usage);
    m_deviceInfo.insert(QStringLiteral("ChipTypes"), m_chipType);

    m_generateAddress = false;
    m_isRunning = true;
    m_paramDeviceId = deviceId;
}

// ---------------------------------------------------------------------------
// The procedure

void DevicePairingForTelinkMouse::endWithFailure(const QString& text)
{
    emit sigPairing(false);
    emit postMsg(text);
    m_isRunning = false;
}

void DevicePairingForTelinkMouse::run()
{
    int misses = 0;
    int openFailures = 0;
    int polls = 0;
    bool inPairing = false;

    emit postMsg(QStringLiteral("[信息] 进入配对"));
    deleteTransport(false);
    createTransport();

    while (m_isRunning) {
        // Both are gone after a product-id change: the receiver comes back anew.
        const bool renewed = !m_protocol;
        createTransport();
        if (renewed)
            emit postMsg(QStringLiteral("[信息] 初始化成员变量与对象资源"));
        if (m_currentPid != m_pid)
            changeReceiverPid();
        else if (!inPairing)
            searchAndEnterPairing(misses, openFailures, inPairing);
        else if (pollPairingState(polls))
            return;
    }
}

void DevicePairingForTelinkMouse::changeReceiverPid()
{
    // Nothing here is retried: every failure ends the procedure.
    Clock::current().sleepMs(EnumerationPauseMs);
    const QVariantList receivers =
        m_passage->getDeviceList(quint16(m_vid), quint16(m_currentPid), m_iface, quint16(m_usage));
    if (receivers.size() != 1) {
        qDebug().noquote() << "getDeviceList fail 0: " << "m_vid:" << m_vid << " m_pid:"
                           << m_pid << "m_iface:" << m_iface;
        endWithFailure(PairingFailed);
        return;
    }
    const QString path = receivers.first().toMap().value(QStringLiteral("path")).toString();
    if (!m_passage->openDevicePath(path)) {
        endWithFailure(PairingFailed);
        return;
    }
    if (!ChangePid(m_pid)) {
        emit postMsg(QStringLiteral("修改pid失败"));
        emit sigPairing(false);
        m_isRunning = false;
        return;
    }
    // The receiver comes back under the new id; the next pass opens it anew.
    deleteTransport(false);
    m_currentPid = m_pid;
    Clock::current().sleepMs(TelinkMousePidChangePauseMs);
}

void DevicePairingForTelinkMouse::searchAndEnterPairing(int& misses, int& openFailures,
                                                        bool& inPairing)
{
    Clock& clock = Clock::current();
    clock.sleepMs(EnumerationPauseMs);
    const QVariantList receivers =
        m_passage->getDeviceList(quint16(m_vid), quint16(m_pid), m_iface, quint16(m_usage));
    if (receivers.size() != 1) {
        if (misses > MissLimit) {
            qDebug().noquote() << "getDeviceList fail: " << "m_vid:" << m_vid << " m_pid:"
                               << m_pid << "m_iface:" << m_iface;
            emit sigPairing(false);
            m_isRunning = false;
            emit postMsg(PairingFailed);
        }
        clock.sleepMs(EnumerationPauseMs);
        ++misses;
        return;
    }

    m_path = receivers.first().toMap().value(QStringLiteral("path")).toString();
    if (!m_passage->openDevicePath(m_path)) {
        if (openFailures > OpenFailureLimit) {
            qDebug().noquote() << "openSingleDevice fail." << m_path;
            emit sigPairing(false);
            m_isRunning = false;
            emit postMsg(PairingFailedError);
        }
        ++openFailures;
        clock.sleepMs(OpenFailurePauseMs);
        misses = 0;
        return;
    }

    emit postMsg(QStringLiteral("[信息] 写入rf地址"));
    const quint32 address = m_generateAddress ? generate_access_address() : m_accessAddress;
    if (address == 0) {
        deleteTransport(false);
        qDebug().noquote() << "setDgPaiMode fail:" << m_accessAddress;
        endWithFailure(PairingFailedError);
        misses = 0;
        openFailures = 0;
        return;
    }
    m_accessAddress = address;
    const int slot = m_generateAddress ? m_pairDeviceId : m_paramDeviceId;
    if (m_protocol->setDgPaiMode(address, quint8(slot))) {
        qDebug().noquote() << "enter pair success";
        clock.sleepMs(TelinkMousePairingModePauseMs);
        inPairing = true;
    } else {
        deleteTransport(false);
        qDebug().noquote() << "setDgPaiMode fail:" << address;
        endWithFailure(PairingFailedError);
    }
    misses = 0;
    openFailures = 0;
}

bool DevicePairingForTelinkMouse::pollPairingState(int& polls)
{
    if (polls > PollLimit) {
        if (m_protocol)
            m_protocol->exitDgPaiState();
        deleteTransport(true);
        qDebug().noquote() << "Pairing fail!";
        endWithFailure(PairingFailed);
        return true;
    }
    unsigned char reply[BaseProtocol::BufferSize] = {};
    if (m_protocol->getDgPaiState(reply) == 1 && reply[1] == StatePaired) {
        complete();
        return true;
    }
    ++polls;
    Clock::current().sleepMs(PollPauseMs);
    return false;
}

void DevicePairingForTelinkMouse::complete()
{
    m_protocol->exitDgPaiState();
    if (m_deviceName.contains(AuthCodeModelMark) && !m_generateAddress)
        exchangeAuthCode();
    deleteTransport(true);
    if (m_isRunning) {
        emit sigPairing(true);
        emit postMsg(QStringLiteral("[信息] 配对成功"));
        m_isRunning = false;
    }
}

void DevicePairingForTelinkMouse::exchangeAuthCode()
{
    Clock& clock = Clock::current();
    clock.sleepMs(AuthCodePauseMs);
    emit postMsg(QStringLiteral("[信息] 正在向鼠标写入鉴权码"));
    if (!writeAuthCodeToMouse(m_authCode)) {
        emit postMsg(QStringLiteral("[错误] 鉴权码写入失败"));
        emit sigPairing(false);
        m_isRunning = false;
        return;
    }
    emit postMsg(QStringLiteral("[信息] 鉴权码写入成功"));
    clock.sleepMs(AuthCodeRetryPauseMs);
    emit postMsg(QStringLiteral("[信息] 回读鼠标内部鉴权码"));
    QString readBack;
    // A read that never got through proves nothing, also for an empty code.
    if (readAuthCode(&readBack) && readBack == m_authCode) {
        emit postMsg(QStringLiteral("[信息] 鼠标鉴权码回读成功"));
        clock.sleepMs(AuthCodeRetryPauseMs);
    } else {
        emit postMsg(QStringLiteral("[错误] 鼠标鉴权码回读失败"));
        emit sigPairing(false);
        m_isRunning = false;
    }
}

// ---------------------------------------------------------------------------
// Authentication code

void DevicePairingForTelinkMouse::buildAuthCodeReport(unsigned char command,
                                                      const QByteArray& code)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    m_dataBuf[0] = AuthReportId;
    m_dataBuf[1] = AuthPrefix;
    m_dataBuf[AuthCommandByte] = command;
    std::memcpy(m_dataBuf + AuthWriteDataByte, code.constData(),
                std::size_t(std::min(int(code.size()), AuthCodeLength)));
}

bool DevicePairingForTelinkMouse::authCodeExchange()
{
    return m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, AuthReportLength, true);
}

void DevicePairingForTelinkMouse::wipeDataBuffer()
{
    // The buffer held the code; it must not linger in the object.
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
}

bool DevicePairingForTelinkMouse::writeAuthCodeToMouse(QString code)
{
    if (!m_protocol)
        return false;
    const QByteArray bytes = code.toLatin1();
    for (int attempt = 1; attempt <= AuthCodeAttempts; ++attempt) {
        buildAuthCodeReport(AuthCodeWrite, bytes);
        // Only the exchange counts; the mouse's answer carries nothing to check.
        const bool written = authCodeExchange();
        wipeDataBuffer();
        if (written) {
            emit postMsg(QStringLiteral("[信息] 鼠标鉴权码写入成功"));
            return true;
        }
        if (attempt == AuthCodeAttempts)
            break;
        Clock::current().sleepMs(AuthCodeRetryPauseMs);
    }
    emit postMsg(QStringLiteral("[错误] 鼠标鉴权码写入失败"));
    return false;
}

QString DevicePairingForTelinkMouse::readAuthCodeToMouse()
{
    QString text;
    readAuthCode(&text);
    return text;
}

bool DevicePairingForTelinkMouse::readAuthCode(QString* text)
{
    text->clear();
    if (!m_protocol)
        return false;
    for (int attempt = 1; attempt <= AuthCodeAttempts; ++attempt) {
        const bool last = attempt == AuthCodeAttempts;
        buildAuthCodeReport(AuthCodeRead, QByteArray());
        if (!authCodeExchange()) {
            wipeDataBuffer();
            if (last) {
                emit postMsg(QStringLiteral("[错误] 鼠标鉴权码读取失败"));
                return false;
            }
            Clock::current().sleepMs(AuthCodeRetryPauseMs);
            continue;
        }
        // Only printable ASCII survives the read-back.
        QString code;
        for (int i = AuthReplyDataByte; i < AuthReplyDataByte + AuthCodeLength; ++i) {
            const unsigned char byte = m_dataBuf[i];
            if (byte >= PrintableFirst && byte <= PrintableLast)
                code.append(QLatin1Char(char(byte)));
        }
        wipeDataBuffer();
        *text = code;
        if (code == m_authCode) {
            // The code read back is never shown.
            emit postMsg(QStringLiteral("[信息] 鼠标内部鉴权码为: "));
            return true;
        }
        if (last) {
            emit postMsg(QStringLiteral("[错误] 鼠标鉴权码读写不一致"));
            return true;
        }
        Clock::current().sleepMs(AuthCodeRetryPauseMs);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Other operations

bool DevicePairingForTelinkMouse::changePid(int pid)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    if (!m_protocol)
        return false;
    return m_protocol->changeDgPid(quint16(pid), m_dataBuf, ChangePidWord) == 1
        && m_dataBuf[0] == StatusDone;
}

int DevicePairingForTelinkMouse::getDongleRF(unsigned char, int)
{
    return 0;
}

QStringList DevicePairingForTelinkMouse::extractTelinkMouseModels() const
{
    QStringList names;
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it) {
        if (it.value().chipType == ChipTelinkMouse && it.value().deviceType == DeviceTypeMouse)
            names.append(it.key());
    }
    return names;
}

int DevicePairingForTelinkMouse::getChipTypeByDeviceName(QString name) const
{
    const auto it = m_modelTable.constFind(name);
    return it == m_modelTable.cend() ? -1 : it.value().chipType;
}

int DevicePairingForTelinkMouse::getDevicePidFromDeviceName(QString name) const
{
    return m_modelTable.value(name).productId;
}

int DevicePairingForTelinkMouse::getDgPidFromDeviceName(QString name) const
{
    return m_modelTable.value(name).wirelessProductId;
}

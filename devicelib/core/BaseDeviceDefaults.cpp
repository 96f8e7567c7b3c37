#include "BaseDevice.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "ConfigInfoBlock.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

constexpr int DefaultFixedLightCount = 5;

// The authentication code read of the mice.
constexpr unsigned char AuthCommand = 0xB5;
constexpr int AuthFrameLength = 33;
constexpr int AuthCodeFirstByte = 1;
constexpr int AuthCodeLength = 12;
constexpr int AuthAttempts = 4;
constexpr int AuthPauseMs = 100;

} // namespace

// ---------------------------------------------------------------------------
// Working defaults

namespace {

// A command forwarded to the protocol; a failure is logged with the given text.
template <typename Call>
bool forwardLogged(BaseProtocol* protocol, const char* failText, Call call)
{
    const bool result = protocol && call(*protocol);
    if (!result)
        logWithValue(failText, false);
    return result;
}

template <typename Call>
bool forward(BaseProtocol* protocol, const char* operation, Call call)
{
    return hasProtocol(protocol, operation) && call(*protocol);
}

} // namespace

bool BaseDevice::clearDgPaiState(int kind)
{
    return forwardLogged(m_protocol, "clearDgPaiState Fail! ", [&](BaseProtocol& protocol) {
        return protocol.clearDgPaiState(static_cast<uint8_t>(kind & 0xFF));
    });
}

bool BaseDevice::exitDgPaiState()
{
    return forwardLogged(m_protocol, "exitDgPaiState Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.exitDgPaiState(); });
}

bool BaseDevice::resetDongle()
{
    return forwardLogged(m_protocol, "resetDongle Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.resetDongle(); });
}

bool BaseDevice::resDgDefaultSet()
{
    return forwardLogged(m_protocol, "resetDongle Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.resDgDefaultSet(); });
}

bool BaseDevice::inLightMCU()
{
    return forwardLogged(m_protocol, "inLightMCU Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.inLightMCU(); });
}

bool BaseDevice::deleteConfig(int index)
{
    return forwardLogged(m_protocol, "deleteConfig Fail! ", [&](BaseProtocol& protocol) {
        return protocol.deleteConfig(static_cast<uint8_t>(index));
    });
}

bool BaseDevice::deleteCustomLighMode(int index)
{
    return forwardLogged(m_protocol, "deleteCustomLighMode Fail! ", [&](BaseProtocol& protocol) {
        return protocol.deleteCustomLighMode(static_cast<uint8_t>(index));
    });
}

bool BaseDevice::inWorkMode(unsigned char mode)
{
    return forwardLogged(m_protocol, "inWorkMode Fail! ", [&](BaseProtocol& protocol) {
        return protocol.inWorkMode(static_cast<uint8_t>(mode));
    });
}

bool BaseDevice::setLightColor(unsigned char color)
{
    return forwardLogged(m_protocol, "setLightColor Fail! ",
                         [&](BaseProtocol& protocol) { return protocol.setLightColor(color); });
}

void BaseDevice::setFailNumber(bool failed)
{
    if (hasProtocol(m_protocol, "setFailNumber"))
        m_protocol->setFailNumber(failed);
}

bool BaseDevice::setDgChannel(unsigned char channel)
{
    return forward(m_protocol, "setDgChannel",
                   [&](BaseProtocol& protocol) { return protocol.setDgChannel(channel); });
}

bool BaseDevice::set433MHzTestMode(unsigned char mode, unsigned char channel)
{
    return forward(m_protocol, "set433MHzTestMode", [&](BaseProtocol& protocol) {
        return protocol.set433MHzTestMode(mode, channel);
    });
}

bool BaseDevice::inDgWorkModeTest()
{
    return forward(m_protocol, "inDgWorkModeTest",
                   [&](BaseProtocol& protocol) { return protocol.inDgWorkModeTest(); });
}

bool BaseDevice::setWorkModeSingle()
{
    return forward(m_protocol, "setWorkModeSingle",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeSingle(); });
}

bool BaseDevice::setWorkModeRF()
{
    return forward(m_protocol, "setWorkModeRF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeRF(); });
}

bool BaseDevice::setWorkModeLF()
{
    return forward(m_protocol, "setWorkModeLF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeLF(); });
}

bool BaseDevice::setWorkModeIF()
{
    return forward(m_protocol, "setWorkModeIF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeIF(); });
}

bool BaseDevice::setWorkModeHF()
{
    return forward(m_protocol, "setWorkModeHF",
                   [&](BaseProtocol& protocol) { return protocol.setWorkModeHF(); });
}

bool BaseDevice::setDgNormalMode()
{
    return forward(m_protocol, "setDgNormalMode",
                   [&](BaseProtocol& protocol) { return protocol.setDgNormalMode(); });
}

bool BaseDevice::resetDevice()
{
    return forward(m_protocol, "resetDevice",
                   [&](BaseProtocol& protocol) { return protocol.resetDevice(); });
}

void BaseDevice::testCode()
{
    if (hasProtocol(m_protocol, "testCode"))
        m_protocol->testCode();
}

// The receiver's 433 MHz radio: each query is a fixed read of the receiver's
// memory; the answer counts only with status 1.
int BaseDevice::getDgID()
{
    if (!hasProtocol(m_protocol, "getDgID"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgID(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return -1;
    const int id = m_dataBuf[ReplyDataByte + 1];
    logWithValue("433频道索引: ", id);
    return id;
}

quint32 BaseDevice::getDgNode()
{
    if (!hasProtocol(m_protocol, "getDgNode"))
        return 0xFFFFFFFF;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgNode(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0xFFFFFFFF;
    const quint32 node = le32(m_dataBuf + ReplyDataByte);
    logWithValue("433节点信息: ", node);
    return node;
}

quint32 BaseDevice::getDgGateway()
{
    if (!hasProtocol(m_protocol, "getDgGateway"))
        return 0xFFFFFFFF;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgGateway(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0xFFFFFFFF;
    const quint32 gateway = le32(m_dataBuf + ReplyDataByte);
    logWithValue("433网关地址: ", gateway);
    return gateway;
}

int BaseDevice::getDgChannel()
{
    if (!hasProtocol(m_protocol, "getDgChannel"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    if (!m_protocol->getDgChannel(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone)
        return -1;
    return m_dataBuf[ReplyDataByte] + 1;
}

int BaseDevice::getFixedCustomLightNum()
{
    if (!hasProtocol(m_protocol, "getFixedCustomLightNum"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ConfigInfoBlock::ReadCount, m_configInfoAddr)) {
        logWithValue("getFixedCustomLightNum Fail! ", false);
        return -1;
    }
    const int count = m_dataBuf[ReplyDataByte + ConfigInfoBlock::FixedLightCountByte];
    // Erased (0xFF) or never written (0): the keyboards have five fixed modes.
    return (count == 0 || count == 0xFF) ? DefaultFixedLightCount : count;
}

int BaseDevice::getChipInfo()
{
    return m_chipType;
}

QString BaseDevice::getConnectType()
{
    return m_connectType;
}

bool BaseDevice::macroSlotHoldsNameTable(int id) const
{
    // Each name-table entry is 16 bytes, one per macro slot.
    constexpr qint64 NameEntrySize = 16;
    if (id < 0 || m_maxMacroBufLen <= 0 || !m_macroNamesInMemory)
        return false;
    const qint64 slotStart = qint64(m_macroDataAddr) + qint64(id) * m_maxMacroBufLen;
    const qint64 slotEnd = slotStart + m_maxMacroBufLen;
    const qint64 namesStart = m_macroNameAddr;
    const qint64 namesEnd = namesStart + NameEntrySize * qMax(m_maxMacroNum, 0);
    return slotStart < namesEnd && namesStart < slotEnd;
}

void BaseDevice::setNordicL15UpdateMethod(bool method)
{
    m_nordicL15UpdateMethod = method;
}

bool BaseDevice::getNordicL15UpdateMethod()
{
    return m_nordicL15UpdateMethod;
}

void BaseDevice::updateDeviceIsHeadPhone(bool isHeadPhone)
{
    m_isHeadPhone = isHeadPhone;
}

QString BaseDevice::readAuthCodeToMouse()
{
    if (!hasProtocol(m_protocol, "readAuthCodeToMouse"))
        return QString();
    // The code is a credential: it is returned to the caller and never logged.
    for (int attempt = 1; attempt <= AuthAttempts; ++attempt) {
        {
            QMutexLocker lock(m_protocol->exchangeMutex());
            clearDataBuf();
            m_dataBuf[0] = AuthReportId;
            m_dataBuf[1] = AuthPrefix;
            m_dataBuf[2] = AuthCommand;
            if (m_protocol->sendAndReceive(m_dataBuf, m_dataBuf, AuthFrameLength, true)
                && m_dataBuf[ReplyStatusByte] == StatusDone) {
                QString code;
                for (int i = AuthCodeFirstByte; i < AuthCodeFirstByte + AuthCodeLength; ++i) {
                    if (m_dataBuf[i] >= 0x20 && m_dataBuf[i] <= 0x7E)
                        code.append(QLatin1Char(char(m_dataBuf[i])));
                }
                return code;
            }
        }
        if (attempt < AuthAttempts)
            Clock::current().sleepMs(AuthPauseMs);
    }
    return QString();
}

void BaseDevice::testGetRF()
{
    if (!hasProtocol(m_protocol, "testGetRF"))
        return;
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    m_protocol->testGetRF(m_dataBuf);
    qDebug().noquote() << QString::asprintf("m_dataBuf 0:%x-%x-%x-%x-%x-%x-%x-%x", m_dataBuf[0],
                                            m_dataBuf[1], m_dataBuf[2], m_dataBuf[3], m_dataBuf[4],
                                            m_dataBuf[5], m_dataBuf[6], m_dataBuf[7]);
}

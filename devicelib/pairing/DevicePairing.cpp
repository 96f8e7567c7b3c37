#include "DevicePairing.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "DeviceInfoManager.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <ctime>
#include <random>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int AfterPidChangeMs = 200;
constexpr int SearchRetryMs = 200;
constexpr int OpenRetryMs = 20;

constexpr int AddressReplyByte = 4;

// The RF address the device holds: 8 bytes at device memory 0x18.
constexpr unsigned char DeviceRfRequest[] = {0x08, 0x18, 0x00, 0x00, 0x00};

// Access-address rules (the radio's link layer).
constexpr quint32 AdvertisingAccessAddress = 0x8E89BED6;
constexpr int MaxEqualRun = 6;
constexpr int MinTopTransitions = 2;
constexpr int MinLowByteBits = 3;
constexpr int MaxLowTransitions = 11;
constexpr quint32 GeneratedMask = ~quint32(0x3);

quint32 littleEndian32(const unsigned char* bytes)
{
    return quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16)
        | (quint32(bytes[3]) << 24);
}

int bitCount(quint32 value)
{
    return int(std::bitset<32>(value).count());
}

// Neighbouring bit pairs that differ among bits `high` down to `low`.
int transitions(quint32 value, int high, int low)
{
    int count = 0;
    for (int bit = high; bit > low; --bit) {
        if (((value >> bit) & 1U) != ((value >> (bit - 1)) & 1U))
            ++count;
    }
    return count;
}

int longestRun(quint32 value)
{
    int longest = 1;
    int run = 1;
    for (int bit = 1; bit < 32; ++bit) {
        if (((value >> bit) & 1U) == ((value >> (bit - 1)) & 1U)) {
            ++run;
            longest = std::max(longest, run);
        } else {
            run = 1;
        }
    }
    return longest;
}

} // namespace

DevicePairing::DevicePairing(QString deviceName, QString connectType, QObject* parent)
    : QThread(parent), m_deviceName(std::move(deviceName)), m_connectType(std::move(connectType))
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    lookUpModel();
}

DevicePairing::~DevicePairing()
{
    delete m_passage;
    delete m_protocol;
}

void DevicePairing::lookUpModel()
{
    DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(AllModels);
    const DeviceModelRecord record = table.value(m_deviceName);
    m_vid = record.vendorId;
    m_pid = record.wirelessProductId;
    m_iface = record.wirelessInterfaceNumber;
    m_usage = record.wirelessUsage;
    m_chipType = record.chipType;
    m_deviceType = record.deviceType;

    m_deviceInfo.insert(QStringLiteral("DeviceName"), m_deviceName);
    m_deviceInfo.insert(QStringLiteral("Vid"), m_vid);
    m_deviceInfo.insert(QStringLiteral("Pid"), m_pid);
    m_deviceInfo.insert(QStringLiteral("DeviceType"), m_deviceType);
    m_deviceInfo.insert(QStringLiteral("ConnectType"), m_connectType);
    m_deviceInfo.insert(QStringLiteral("Usage"), m_usage);
    // Under "ChipTypes", which the protocol does not read: the generic procedure
    // talks to the receiver as to chip type 0.
    m_deviceInfo.insert(QStringLiteral("ChipTypes"), m_chipType);
}

void DevicePairing::setDeviceId(int id)
{
    m_deviceId = id;
}

void DevicePairing::createTransport()
{
    if (!m_passage)
        m_passage = new UHid(nullptr, nullptr, nullptr);
    if (!m_protocol)
        m_protocol = new BaseProtocol(m_passage, m_deviceInfo, nullptr, nullptr, nullptr);
}

void DevicePairing::deleteTransport(bool closeFirst)
{
    if (m_passage && closeFirst)
        m_passage->closeDevice();
    delete m_passage;
    m_passage = nullptr;
    delete m_protocol;
    m_protocol = nullptr;
}

void DevicePairing::finish(bool paired)
{
    emit sigPairing(paired);
    m_isRunning = false;
}

bool DevicePairing::findSingleReceiver(int pid, QString* path)
{
    const QVariantList found = m_passage->getDeviceList(quint16(m_vid), quint16(pid), m_iface,
                                                        quint16(m_usage));
    if (found.size() != 1)
        return false;
    *path = found.first().toMap().value(QStringLiteral("path")).toString();
    return true;
}

void DevicePairing::logSearchFailure(const char* text) const
{
    qDebug().noquote() << text << "m_vid:" << m_vid << " m_pid:" << m_pid << "m_iface:"
                       << m_iface;
}

bool DevicePairing::ChangePid(int pid)
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    if (!m_protocol)
        return false;
    return m_protocol->changeDgPid(quint16(pid), m_dataBuf, PidChangeWord) == 1
        && m_dataBuf[ReplyStatusByte] == StatusDone;
}

int DevicePairing::GetDeviceICType()
{
    return m_chipType;
}

quint32 DevicePairing::getDgRFAddress()
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    if (!m_protocol || !m_protocol->getDgRFAddress(m_dataBuf)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return littleEndian32(m_dataBuf + AddressReplyByte);
}

quint32 DevicePairing::getRFAddress()
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, DeviceRfRequest, sizeof DeviceRfRequest);
    if (!m_protocol || !m_protocol->getDeviceMemory(m_dataBuf, sizeof DeviceRfRequest)
        || m_dataBuf[ReplyStatusByte] != StatusDone)
        return 0;
    return littleEndian32(m_dataBuf + AddressReplyByte);
}

quint32 DevicePairing::generate_access_address()
{
    // A fresh generator per call: the time alone would repeat within a second.
    std::random_device device;
    std::mt19937 generator(quint32(std::time(nullptr)) ^ quint32(device()));
    for (;;) {
        const quint32 candidate = quint32(generator()) & GeneratedMask;
        if (is_valid_access_address(candidate))
            return candidate;
    }
}

bool DevicePairing::is_valid_access_address(unsigned int address)
{
    const quint32 a = address;
    if (bitCount(a ^ AdvertisingAccessAddress) <= 1)
        return false;
    const quint32 lowByte = a & 0xFFU;
    if (((a >> 8) & 0xFFU) == lowByte && ((a >> 16) & 0xFFU) == lowByte && (a >> 24) == lowByte)
        return false;
    if (longestRun(a) > MaxEqualRun)
        return false;
    if (transitions(a, 31, 26) < MinTopTransitions)
        return false;
    if (bitCount(lowByte) < MinLowByteBits)
        return false;
    if (transitions(a, 15, 0) > MaxLowTransitions)
        return false;
    return true;
}

bool DevicePairing::pidChangeCycle(const std::function<bool(int)>& change)
{
    if (m_pid == m_currentPid)
        return false;
    QString path;
    if (!findSingleReceiver(m_currentPid, &path)) {
        logSearchFailure("getDeviceList fail 0: ");
        finish(false);
        return true;
    }
    if (!m_passage->openDevicePath(path)) {
        finish(false);
        return true;
    }
    if (!(change ? change(m_pid) : ChangePid(m_pid)))
        return false;
    // The receiver resets under the new id.
    deleteTransport(false);
    m_currentPid = m_pid;
    Clock::current().sleepMs(AfterPidChangeMs);
    return true;
}

bool DevicePairing::searchAndOpenReceiver(int& searchFailures, int& openFailures)
{
    if (!findSingleReceiver(m_pid, &m_path)) {
        if (searchFailures > SearchFailureLimit) {
            logSearchFailure("getDeviceList fail: ");
            finish(false);
        }
        Clock::current().sleepMs(SearchRetryMs);
        ++searchFailures;
        return false;
    }
    if (!m_passage->openDevicePath(m_path)) {
        if (openFailures > OpenFailureLimit) {
            qDebug().noquote() << "openSingleDevice fail." << m_path;
            finish(false);
        }
        ++openFailures;
        Clock::current().sleepMs(OpenRetryMs);
        searchFailures = 0;
        return false;
    }
    return true;
}

void DevicePairing::run()
{
    int searchFailures = 0;
    int openFailures = 0;
    int polls = 0;
    bool armed = false;

    for (;;) {
        if (!m_isRunning)
            return;
        createTransport();

        // Bring the receiver to the model's product id first; a refusal is tried
        // again next cycle.
        if (pidChangeCycle())
            continue;

        if (!armed) {
            if (!searchAndOpenReceiver(searchFailures, openFailures))
                continue;
            if (!m_protocol->setDgPaiMode()) {
                // The receiver refuses pairing mode: retried until stopped.
                searchFailures = 0;
                openFailures = 0;
                Clock::current().sleepMs(PairingModeRetryMs);
                continue;
            }
            m_rfAddress = generate_access_address();
            if (m_protocol->setDgPaiRFAddress(m_rfAddress, true)) {
                Clock::current().sleepMs(AfterAddressMs);
                searchFailures = 0;
                openFailures = 0;
                armed = true;
                continue;
            }
            deleteTransport(false);
            qDebug().noquote() << "setDgPaiMode fail:" << m_rfAddress;
            finish(false);
            searchFailures = 0;
            openFailures = 0;
            continue;
        }

        if (polls > PollLimit) {
            // The last poll closed the receiver: reopen it so that it does not
            // stay in pairing mode after the failure.
            if (m_passage && m_protocol && m_passage->openDevicePath(m_path))
                m_protocol->exitDgPaiState();
            deleteTransport(true);
            qDebug("Pairing fail!");
            finish(false);
            return;
        }
        if (m_passage && m_protocol) {
            if (!m_passage->openDevicePath(m_path)) {
                // Not reset while polling: the fifth failed open ends it.
                if (openFailures > OpenFailureLimit) {
                    qDebug().noquote() << "openSingleDevice fail." << m_path;
                    finish(false);
                }
                ++openFailures;
            } else {
                // -1 (failed exchange) counts as a receiver still pairing.
                const int mode = m_protocol->getDgCurrentMode();
                if ((mode & 0xFF) == 0) {
                    qDebug("Pairing success!");
                    m_protocol->exitDgPaiState();
                    deleteTransport(true);
                    finish(true);
                    return;
                }
                m_passage->closeDevice();
                ++polls;
            }
        }
        Clock::current().sleepMs(PollIntervalMs);
    }
}

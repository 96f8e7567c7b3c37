#include "DevicePairingForNordicL15.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <cstring>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

// Opens while polling may fail more often: the receiver is busy with the radio.
constexpr int PollOpenFailureLimit = 30;

constexpr int BeforePairingModeMs = 200;

// MTP mode: 0x85 and eight zeros.
constexpr unsigned char MtpModePayload[] = {0x85, 0, 0, 0, 0, 0, 0, 0, 0};
// The receiver keeps its product id at three places of its memory.
constexpr quint32 PidPlaces[] = {0x04, 0x14, 0x18};
constexpr unsigned char PidWriteCount = 4;
constexpr int PidWriteLength = 9;

enum Step { SearchAndStart, Poll, Verify };

} // namespace

DevicePairingForNordicL15::DevicePairingForNordicL15(QString deviceName, QString connectType,
                                                     QObject* parent)
    : DevicePairing(std::move(deviceName), std::move(connectType), parent)
{
    lookUpModel();
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
}

bool DevicePairingForNordicL15::ChangePid(int pid)
{
    if (!m_protocol)
        return false;
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
    std::memcpy(m_dataBuf, MtpModePayload, sizeof MtpModePayload);
    if (!m_protocol->setDgCurrentMode(m_dataBuf, sizeof MtpModePayload))
        return false;
    for (quint32 place : PidPlaces) {
        std::memset(m_dataBuf, 0, sizeof m_dataBuf);
        m_dataBuf[0] = PidWriteCount;
        putLittleEndian32(m_dataBuf + 1, place);
        putLittleEndian32(m_dataBuf + 5, quint32(quint16(pid)));
        if (!m_protocol->setDgMemory(m_dataBuf, PidWriteLength))
            return false;
    }
    return m_protocol->resetDongle();
}

void DevicePairingForNordicL15::run()
{
    Step step = SearchAndStart;
    int searchFailures = 0;
    int openFailures = 0;
    int polls = 0;

    for (;;) {
        if (!m_isRunning)
            return;
        createTransport();

        // Nordic receivers take the new id through their memory and a reset.
        if (pidChangeCycle([this](int pid) { return ChangePid(pid); }))
            continue;

        if (step == Poll && polls > PollLimit) {
            if (m_protocol)
                m_protocol->exitDgPaiState();
            deleteTransport(true);
            qDebug("Pairing fail!");
            finish(false);
            return;
        }

        if (step == SearchAndStart || step == Verify) {
            // Failed opens of the poll step count here too.
            if (!searchAndOpenReceiver(searchFailures, openFailures))
                continue;
        }

        switch (step) {
        case SearchAndStart:
            Clock::current().sleepMs(BeforePairingModeMs);
            if (!m_protocol->setDgPaiMode()) {
                searchFailures = 0;
                openFailures = 0;
                Clock::current().sleepMs(PairingModeRetryMs);
                break;
            }
            m_rfAddress = generate_access_address();
            if (!m_protocol->setDgPaiRFAddress(m_rfAddress, false)) {
                deleteTransport(false);
                qDebug().noquote() << "setDgPaiMode fail:" << m_rfAddress;
                finish(false);
                searchFailures = 0;
                openFailures = 0;
                break;
            }
            qDebug().noquote() << "write rfAddress:" << m_rfAddress;
            Clock::current().sleepMs(AfterAddressMs);
            searchFailures = 0;
            openFailures = 0;
            step = Poll;
            break;
        case Poll:
            if (!m_passage->openDevicePath(m_path)) {
                if (openFailures > PollOpenFailureLimit) {
                    qDebug().noquote() << "openSingleDevice fail." << m_path;
                    finish(false);
                }
                ++openFailures;
                Clock::current().sleepMs(PollIntervalMs);
                break;
            }
            // -1 (failed exchange) counts as a receiver still pairing.
            if ((m_protocol->getDgCurrentMode() & 0xFF) != 0) {
                ++polls;
                Clock::current().sleepMs(PollIntervalMs);
                break;
            }
            step = Verify;
            searchFailures = 0;
            break;
        case Verify: {
            const quint32 held = getDgRFAddress();
            deleteTransport(true);
            // A failed read gives 0, which no generated address equals.
            finish(held == m_rfAddress);
            searchFailures = 0;
            openFailures = 0;
            break;
        }
        }
    }
}

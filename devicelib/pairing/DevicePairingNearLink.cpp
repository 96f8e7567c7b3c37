#include "DevicePairingNearLink.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "PairingPrivate.h"
#include "UHid.h"

#include <QDebug>

using namespace PairingPrivate;

namespace {

constexpr int PairingModeAttempts = 3;

constexpr int AfterPairingModeMs = 100;

constexpr int PairStateByte = 1;
constexpr unsigned char PairStatePaired = 1;

} // namespace

DevicePairingNearLink::DevicePairingNearLink(QString deviceName, QString connectType,
                                             QObject* parent)
    : DevicePairing(std::move(deviceName), std::move(connectType), parent)
    , m_paiModeRetries(PairingModeAttempts)
{
    lookUpModel();
    // Talk to the receiver as to the model's chip.
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
}

void DevicePairingNearLink::run()
{
    int searchFailures = 0;
    int openFailures = 0;
    int polls = 0;
    bool armed = false;

    for (;;) {
        if (!m_isRunning)
            return;
        createTransport();

        if (!armed) {
            if (!searchAndOpenReceiver(searchFailures, openFailures))
                continue;
            if (m_protocol->setDgPaiMode()) {
                // The receiver stays open: the polls use this handle.
                searchFailures = 0;
                openFailures = 0;
                Clock::current().sleepMs(AfterPairingModeMs);
                armed = true;
                continue;
            }
            --m_paiModeRetries;
            if (m_paiModeRetries > 0) {
                // Retried at once from the search.
                searchFailures = 0;
                openFailures = 0;
                continue;
            }
            deleteTransport(true);
            qDebug("setDgPaiMode fail:");
            finish(false);
            searchFailures = 0;
            openFailures = 0;
            continue;
        }

        if (polls > PollLimit) {
            if (m_protocol)
                m_protocol->exitDgPaiState();
            deleteTransport(true);
            qDebug("Pairing fail!");
            finish(false);
            return;
        }
        unsigned char reply[BaseProtocol::BufferSize] = {};
        if (m_protocol->getDgPaiState(reply) != 1) {
            deleteTransport(true);
            finish(false);
            return;
        }
        // The status byte is not examined: receivers answer the state with 0 there.
        if (reply[PairStateByte] == PairStatePaired) {
            m_protocol->exitDgPaiState();
            deleteTransport(true);
            finish(true);
            return;
        }
        ++polls;
        Clock::current().sleepMs(PollIntervalMs);
    }
}

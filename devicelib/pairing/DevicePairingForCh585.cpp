#include "DevicePairingForCh585.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "UHid.h"

#include <QDebug>

namespace {

constexpr int BeforeAddressMs = 200;
constexpr int BeforePairStateMs = 100;

} // namespace

DevicePairingForCh585::DevicePairingForCh585(QString deviceName, QString connectType,
                                             QObject* parent)
    : DevicePairing(std::move(deviceName), std::move(connectType), parent)
{
    lookUpModel();
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
}

void DevicePairingForCh585::run()
{
    int searchFailures = 0;
    int openFailures = 0;

    for (;;) {
        if (!m_isRunning)
            return;
        createTransport();

        if (pidChangeCycle())
            continue;

        if (!searchAndOpenReceiver(searchFailures, openFailures))
            continue;

        if (!m_protocol->setDgPaiMode()) {
            qDebug("setDgPaiMode fail!");
            deleteTransport(true);
            finish(false);
            searchFailures = 0;
            openFailures = 0;
            continue;
        }

        m_rfAddress = generate_access_address();
        Clock::current().sleepMs(BeforeAddressMs);
        if (!m_protocol->setDgPaiRFAddress(m_rfAddress)) {
            qDebug("updateDgCh585RFAddress fail!");
            deleteTransport(true);
            finish(false);
            searchFailures = 0;
            openFailures = 0;
            continue;
        }

        searchFailures = 0;
        openFailures = 0;
        Clock::current().sleepMs(BeforePairStateMs);
        // Waits inside the command (up to 1000 queries) for the state of the
        // device type: 2 keyboard, 1 mouse, 3 any other.
        const bool paired = m_protocol->getDgTelinkPaiMode(quint8(m_deviceType));
        if (paired) {
            qDebug("Pairing success!");
            m_protocol->exitDgTelinkPaiState();
        } else {
            qDebug("getDgTelinkPaiMode fail!");
        }
        finish(paired);
        deleteTransport(true);
    }
}

#pragma once

#include "SimDevice.h"
#include "SimSmpBootLoader.h"
#include "SimWchRelay.h"

#include <memory>

// A WCH HID-to-serial bridge in front of an SMP boot loader, as hidraw shows
// it: one interface with three vendor collections (page 0xFF00): the command
// collection (0x0E), which takes the device's boot-loader command (the bridge
// then sends a status report), and the relay's output and input collections
// (see SimWchRelay).
//
// Faults of the boot loader: Reset and Vanish take the bridge off the bus
// (the device restarts or leaves; plugIn() brings it back).
class SimWchBridge : public SimDevice
{
public:
    static constexpr quint16 CommandUsage = 0x0E;

    SimWchBridge(quint16 vendorId, quint16 productId, const QByteArray& runningImage,
                 const QByteArray& runningHash);

    SimSmpBootLoader& bootLoader() { return *m_loader; }
    // Input reports whose count byte claims more than the report holds.
    void setOversizedCounts(bool oversized);
    // Relay reports the bridge leaves unacknowledged, from now on.
    void refuseRelays(int count);
    int bootLoaderCommands() const;
    // Relay reports taken, as the host sent them.
    QList<QByteArray> relayReports() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    void handleFeatureReport(const QByteArray& report) override;

private:
    QByteArray collectionPath(quint16 usage) const;

    std::unique_ptr<SimSmpBootLoader> m_loader;
    SimWchRelay m_relay;
    int m_commands = 0;
};

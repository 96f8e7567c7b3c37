#pragma once

#include "SimDevice.h"
#include "SimSmpBootLoader.h"

#include <memory>

// The WCH HID-to-serial bridge in front of an SMP boot loader, as hidraw
// shows it: one interface with three vendor collections (page 0xFF00). The
// command collection (0x0E) takes the device's boot-loader command; the
// output collection (0x10) takes the serial lines in feature reports 0x09
// (byte 1 the piece's length + 1, byte 2 a sequence, up to 30 bytes), each
// acknowledged by the feature report 0x09 read back (byte 3 = 1); the input
// collection (0x11) sends the boot loader's serial output in input reports
// 0x0B (byte 1 the count, up to 63 bytes), and now and then a status report
// of the bridge (bytes 2 and 3 = 03 05) that carries no serial data.
//
// Faults of the boot loader: Reset and Vanish take the bridge off the bus
// (the device restarts or leaves; plugIn() brings it back).
class SimWchBridge : public SimDevice
{
public:
    static constexpr quint16 CommandUsage = 0x0E;
    static constexpr quint16 OutputUsage = 0x10;
    static constexpr quint16 InputUsage = 0x11;
    static constexpr quint8 RelayId = 0x09;
    static constexpr quint8 InputId = 0x0B;
    static constexpr int RelayBytes = 32;
    static constexpr int InputData = 63;

    SimWchBridge(quint16 vendorId, quint16 productId, const QByteArray& runningImage,
                 const QByteArray& runningHash);

    SimSmpBootLoader& bootLoader() { return *m_loader; }
    // Input reports whose count byte claims more than the report holds.
    void setOversizedCounts(bool oversized);
    // Relay reports the bridge refuses (no acknowledgement), from now on.
    void refuseRelays(int count);
    int bootLoaderCommands() const;
    // Relay reports taken, as the host sent them.
    QList<QByteArray> relayReports() const;
    void clearRelayReports();

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    void handleFeatureReport(const QByteArray& report) override;

private:
    QByteArray collectionPath(quint16 usage) const;

    std::unique_ptr<SimSmpBootLoader> m_loader;
    QByteArray m_line;
    bool m_oversized = false;
    int m_refusals = 0;
    int m_commands = 0;
    QList<QByteArray> m_relays;
};

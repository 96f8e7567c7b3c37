#pragma once

#include "SimDevice.h"
#include "SimTelinkOtaTarget.h"

#include <functional>

class SimNearLinkBootMode;

// A simulated Zorvi device with a settings memory. It answers the memory read
// (header byte 0xA4) and write (0xA5) commands behind its prefix byte:
//   read:  [report id][prefix][A4][count][address, 4 bytes little-endian]
//   write: [report id][prefix][A5][count][address][count data bytes]
// The reply starts with the status (1 done), echoes bytes 1 to 3 of the command
// and carries the data from byte 4 on. Every other command is echoed with the
// default status, so a family derived from it only adds what it does its own way.
// A device whose chip is a Telink one (a mouse, a keyboard) can carry the
// firmware update collection of the Telink boot code (addOtaInterface()).
class SimMemoryDevice : public SimDevice
{
public:
    static constexpr quint8 ReadMemory = 0xA4;
    static constexpr quint8 WriteMemory = 0xA5;
    static constexpr int MemoryDataOffset = 4;
    static constexpr int MaxTransfer = ReportSize - MemoryDataOffset;

    SimMemoryDevice(quint16 vendorId, quint16 productId, const QString& serialNumber,
                    quint8 prefix, int memorySize = 0x10000);

    quint8 prefix() const { return m_prefix; }
    QByteArray memory(quint32 address, int count) const;
    void setMemory(quint32 address, const QByteArray& bytes);
    // Status byte of commands the device does not know (1: accepted).
    void setDefaultStatus(quint8 status);
    // A NearLink part's boot mode (SimNearLinkBootMode::behind() on this
    // device), which its family's mode command sends the part into; it is
    // listed beside the device.
    void setNearLinkBootMode(std::shared_ptr<SimNearLinkBootMode> bootMode);
    std::vector<std::shared_ptr<SimDevice>> companionDevices() const override;
    // A scenario entry's "bootMode": the product id of the NearLink boot mode
    // behind the device.
    static void linkScenarioBootMode(const std::shared_ptr<SimMemoryDevice>& device,
                                     const QJsonObject& description);

    // The over-the-air update collection (SimTelinkOtaTarget) on its own
    // interface; after the device's other interfaces (their command and
    // report collections stay the ones the device is opened on).
    // "otaInterface" in a scenario.
    void addOtaInterface(int interfaceNumber);
    // A scenario entry's "otaInterface": the device's own collections first,
    // then the update collection on that interface.
    static void addScenarioOtaInterface(SimMemoryDevice& device, const QJsonObject& description);
    QByteArray otaPath() const;
    // The update target as it is now (its flash, running image, record), and
    // a change made to it under the pump's lock (faults, the running image).
    SimTelinkOtaTarget otaTarget() const;
    void editOtaTarget(const std::function<void(SimTelinkOtaTarget&)>& change);

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    // A family's own commands; return false to fall back to the memory commands.
    virtual bool handleFamilyCommand(const QByteArray& report);
    // The settings memory ("memory").
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

    // From a family's mode command: with a boot mode behind it, the part
    // leaves the bus and shows in its boot mode; false without one.
    bool enterNearLinkBootModeLocked();

    QByteArray m_memory;

private:
    std::shared_ptr<SimNearLinkBootMode> m_bootMode;
    QByteArray m_otaPath;
    SimTelinkOtaTarget m_ota;
    quint8 m_prefix;
    quint8 m_defaultStatus = StatusDone;
};

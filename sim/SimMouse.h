#pragma once

#include "SimMemoryDevice.h"

#include <QJsonObject>
#include <QSet>

#include <memory>

// A simulated Zorvi mouse of the generic memory map: the configuration-selection
// word at 0x2C, the key types at 0x58 to 0x60, configuration block 0 from 0x600
// (key table, name, report rate, DPI table, light, sensor and button settings),
// the macro slots from 0x1000 and the multi-macro slots from 0x11000. Besides the
// memory commands it answers the firmware version, battery, factory reset and key
// level queries; the calibration steps are accepted like any other command.
// A fresh mouse holds its factory settings (factoryMemory()); the factory reset
// restores them.
class SimMouse : public SimMemoryDevice
{
public:
    static constexpr int MemorySize = 0x20000;
    static constexpr quint8 VersionCommand = 0xA3;
    static constexpr quint8 BatteryCommand = 0xAA;
    static constexpr quint8 RestoreCommand = 0xAD;
    static constexpr quint8 KeyLevelCommand = 0xB3;

    SimMouse(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 prefix);

    // The factory settings of the simulated mouse, as (address, bytes) blocks.
    static QList<QPair<quint32, QByteArray>> factoryMemory(quint16 productId);

    // The scenario family "mouse": the entries of the generic memory family, plus
    // "firmware" (version number, major x 100 + minor), "battery" (percent) and
    // "charging" (the charge-state byte).
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    // Makes the family known to SimScenario.
    static void registerScenarioFamily();
    // Applies the family's entries to a mouse (its memory, version, battery).
    static void applyScenario(SimMouse& mouse, const QJsonObject& description);

    void setFirmwareVersion(qint32 number);
    void setBattery(quint8 level, quint8 chargeState);
    void setKeyLevel(quint8 leftLevel, quint8 leftState, quint8 rightLevel, quint8 rightState);
    // The status byte the mouse answers to one of its own queries (1: done).
    void setQueryStatus(quint8 command, quint8 status);
    // Memory reads or writes that touch this address answer status 0.
    void failReadsAt(quint32 address);
    void failWritesAt(quint32 address);
    void clearFailures();
    int restoreCount() const;

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    void restoreFactory();
    bool touches(const QSet<quint32>& addresses, quint32 address, int count) const;

    qint32 m_firmware = 105;
    quint8 m_battery = 80;
    quint8 m_chargeState = 0;
    quint8 m_keyLevel[4] = {};
    QMap<quint8, quint8> m_queryStatus;
    QSet<quint32> m_failedReads;
    QSet<quint32> m_failedWrites;
    int m_restores = 0;
};

#pragma once

#include "SimMemoryDevice.h"
#include "SimNordicUpdateSession.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>

// A simulated mouse of the Nordic-54 family, or with Layout::Wch one of the WCH
// mice that share its commands. Its memory:
//   Nordic-54: the current-configuration word at 0x10C (byte 0 current, byte 1
//     default), eight configuration blocks of 0x400 bytes from 0x600 with their
//     16-byte names at offset 1004, the radio address at 32, the serial number
//     at 120, the macro names at 0xFD00, macro slots of 0x1000 bytes from
//     0x10000 and the multi-macro area from 0x20000;
//   WCH: the same words, four blocks of 256 bytes from 0x600 with their names at
//     offset 236 and the settings 576 bytes lower in a block, macro slots of
//     0x400 bytes.
// A block holds the generic mouse's factory settings (SimMouse::factoryMemory)
// at this layout's offsets; configuration 0 is named "CFG1".
//
// Besides the memory commands it answers the version queries: the device's
// (command 0xA3 behind the prefix) and the receiver's (0xB0 right after the
// report id), each with an optional selector byte (0: the receiver or the wired
// mouse, 1: the mouse behind the receiver). The answer: status, the 32-bit
// version value in bytes 1 to 4, the chip id in byte 7. On demand it sends its
// status notification (report id 7). Memory transfers that touch a chosen
// address can be made to fail; busy answers come from SimDevice::scriptBusy.
// addUpdateInterface() gives it the update collection of its Nordic chip
// (SimNordicUpdateSession of chip type 17) on an interface of its own; after a
// whole, matching image it runs the new image, its memory and its other
// collections as they were.
class SimNordic54Mouse : public SimMemoryDevice
{
public:
    enum class Layout { Nordic54, Wch };
    enum class Query { Device, Receiver };

    static constexpr int MemorySize = 0x30000;
    static constexpr quint32 ConfigWordAddress = 0x10C;
    static constexpr quint32 RadioAddress = 32;
    static constexpr quint32 SerialNumberAddress = 120;
    static constexpr quint32 MacroNameAddress = 0xFD00;
    static constexpr quint32 MacroSlotAddress = 0x10000;
    static constexpr quint32 MultiMacroAddress = 0x20000;
    static constexpr quint8 VersionCommand = 0xA3;
    static constexpr quint8 ReceiverVersionCommand = 0xB0;
    static constexpr quint8 StatusReportId = 7;

    // The status notification's fields.
    struct Status
    {
        quint8 dpiLevel = 0;      // from 0
        quint8 batteryStatus = 0;
        quint8 battery = 100;     // percent
        quint8 rateCode = 0x01;   // report-rate code (0x01: 1000 Hz)
        quint8 configuration = 0; // from 0
    };

    SimNordic54Mouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                     quint8 prefix, Layout layout = Layout::Nordic54);

    Layout layout() const { return m_layout; }
    static int configCount(Layout layout);
    static quint32 blockAddress(Layout layout, int configuration);
    static quint32 nameAddress(Layout layout, int configuration);
    static quint32 macroSlotSize(Layout layout);
    // The offset within a block of a setting that the generic mouse keeps at
    // `genericOffset` of its block at 0x600.
    static quint32 settingOffset(Layout layout, quint32 genericOffset);
    static QList<QPair<quint32, QByteArray>> factoryMemory(Layout layout, quint16 productId);

    // The answer to a version query with the given selector.
    void setVersion(Query query, quint8 selector, quint32 value, quint8 chipId,
                    quint8 status = StatusDone);
    // Sends the status notification on the report collection.
    void pushStatus(const Status& status);
    // Memory reads or writes that touch this address answer status 0.
    void failReadsAt(quint32 address);
    void failWritesAt(quint32 address);
    // The next `times` writes that touch this address answer status 0; later ones are taken.
    void refuseWritesAt(quint32 address, int times);
    void clearFailures();

    // The configuration table as the mouse holds it: the name field of each
    // configuration (empty: the configuration is not in use), the current and
    // the default configuration of the configuration word.
    QString configName(int configuration) const;
    int currentConfiguration() const;
    int defaultConfiguration() const;
    // What the mouse's configuration button does to its memory: the current
    // configuration of the configuration word changes, the default stays. The
    // status notification that tells the host is sent apart (pushStatus).
    void setCurrentConfiguration(int configuration);
    // Names a configuration (an empty name takes it out of use).
    void setConfigName(int configuration, const QString& name);

    void addUpdateInterface(int interfaceNumber);
    QByteArray updatePath() const;
    // A copy of the update side, and a change of it under the pump's lock.
    SimNordicUpdateSession updateTarget() const;
    void editUpdateTarget(const std::function<void(SimNordicUpdateSession&)>& change);

    // The scenario family "nordic54mouse": the entries of the generic memory
    // family, "layout" ("nordic54" or "wch"), "firmware" and "receiverFirmware"
    // (version values), "chipId" (the chip id of the answers) and
    // "updateInterface" (the interface of the update collection).
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;
    bool acceptsFeatureReport(int interfaceNumber, const QByteArray& report) override;
    void handleFeatureReport(const QByteArray& report) override;
    QByteArray versionReply(Query query, quint8 selector) const;

private:
    struct VersionAnswer
    {
        quint32 value = 0;
        quint8 chipId = 0;
        quint8 status = StatusDone;
    };
    static int versionKey(Query query, quint8 selector);
    bool touches(const QSet<quint32>& addresses, quint32 address, int count) const;

    Layout m_layout;
    QMap<int, VersionAnswer> m_versions;
    QSet<quint32> m_failedReads;
    QSet<quint32> m_failedWrites;
    // Address -> how many more writes that touch it are refused.
    QMap<quint32, int> m_refusedWrites;
    SimNordicUpdateSession m_update;
    int m_updateInterface = -1;
    QByteArray m_updatePath;
    // The feature report being handled came to the update interface.
    bool m_updateReport = false;
};

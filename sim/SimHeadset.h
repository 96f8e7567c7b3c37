#pragma once

#include "SimMemoryDevice.h"
#include "SimVirovedModule.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// A simulated Zorvi headset, over the settings memory and the default answers
// of SimMemoryDevice for every other command. It answers the headset's own 64-byte query frames
// (report id 0x02: 0x10 pairing state, 0x16 firmware version, each checked by
// its CRC-16 in bytes 62 and 63; a frame with a wrong check is not answered)
// as input reports on the command collection, and the command table's headset
// commands after the chip's report id: 0x0D (0xB0 in the default table) the
// receiver version, 0x0D 0x01 the
// headset version, 0x0A the light mode (five bytes), 0x0E 0x01 its read-back.
// A headset may carry a Viroved module (SimVirovedModule) on two interfaces
// of its own; the headset then runs the module's firmware: its version
// replies give the version of the image the module runs.
class SimHeadset : public SimMemoryDevice
{
public:
    static constexpr quint8 FrameReportId = 0x02;
    static constexpr quint8 VendorReportId = 0xAB;

    struct State
    {
        quint8 pairStatus = 1;     // byte 0 of the pairing reply
        quint8 pairState = 1;      // byte 1
        quint8 versionStatus = 1;  // byte 0 of the version reply
        quint8 versionDone = 1;    // byte 2
        quint8 major = 1;
        quint8 minor = 10;
        quint8 dongleStatus = 1;
        qint32 dongleVersion = 105; // little-endian in bytes 1 to 4
        quint8 kitMajor = 1;        // bytes 3 and 4 of the kit headset's replies
        quint8 kitMinor = 12;
        quint8 kitDongleMajor = 2;
        quint8 kitDongleMinor = 3;
        QByteArray light = QByteArray(5, '\0');
        QByteArray firmwareText = "1.0.5";
        QByteArray receiverText = "2.1";
        int noiseReports = 0;
        int replyLength = -1;
        QList<quint8> versionCodes; // the codes of the requests received
    };

    SimHeadset(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 reportId,
               quint8 prefix = 0xA5);

    // The headset's one command collection on the interface: output reports
    // 0x02 and the chip's report id; input reports 1 to 3 (the status of a
    // query reply is its byte 0) and the chip's report id.
    void addHeadsetInterface(int interfaceNumber);
    // A vendor collection (report id 0xAB in and out) that answers the version
    // request AB 47 4D 08 01 <code> with AB 47 4D 88 L 00 <text>: code 3 the
    // headset's firmware, 4 the receiver's. Before the reply it sends
    // `noiseReports` unrelated reports, and a `replyLength` of -1 is the text's
    // own length plus one. Returns the collection's path.
    QByteArray addVendorInterface(int interfaceNumber, quint16 usagePage = 0xFFAB, quint16 usage = 0);
    // The battery report of the vendor collection: state in byte 5, level in byte 7.
    static QByteArray batteryReport(quint8 state, quint8 level);
    // The chip of the kit-driven headset answers every command with an input
    // report on the command collection instead of a fetched one.
    void answerOnCommandCollection();
    // Only the kit headset's reply layout (versions in bytes 3 and 4).
    void useKitReplies();
    State state() const;
    void setState(const State& state);

    // The Viroved module on its command interface and its data interface (the
    // latter offered in update mode only), running an image of the headset's
    // version (the kit replies' major and minor).
    void addVirovedModule(int commandInterface, int dataInterface);
    bool hasVirovedModule() const;
    // The module, for tests (a copy), and a test's scripting of it.
    SimVirovedModule virovedModule() const;
    void editVirovedModule(const std::function<void(SimVirovedModule&)>& edit);
    // The module reports busy or ready on its command interface.
    void setVirovedBusy(bool busy);
    int framesWithBadCheck() const;

    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    bool acceptsWrite(int interfaceNumber, const QByteArray& report) override;
    // The settings memory and the light mode ("light").
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

private:
    void answerVersion(const QByteArray& path, const QByteArray& report);
    // True when the report is one of the headset's own.
    bool handleHeadsetReport(const QByteArray& path, const QByteArray& report);
    // Whether the interface is one of the module's; `data` tells which.
    bool isModuleInterface(int interfaceNumber, bool* data) const;
    void applyModuleEffects(const SimVirovedModule::Effects& effects);

    quint8 m_reportId;
    State m_state;
    int m_badChecks = 0;
    bool m_kitReplies = false;
    std::unique_ptr<SimVirovedModule> m_module;
    int m_moduleCommandInterface = -1;
    int m_moduleDataInterface = -1;
    QByteArray m_moduleCommandPath;
};

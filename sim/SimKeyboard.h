#pragma once

#include "SimMemoryDevice.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <memory>

// A simulated Zorvi keyboard over a sparse settings memory (its addresses reach
// 0x1003xxxx). The factory image:
//   8: firmware version word (version x 100); 0x2C: configuration record (byte 1
//     the current, byte 2 the default configuration, byte 3 the number of fixed
//     custom light modes); 0x38: evaluation word (off); 0x3C: wave filter;
//   per configuration n (0 to 3), base 0x10002000 + 0x5000 * n: the lock word
//     (+4), WASD swap (+28), rate word (+44), settings word (+48, sleep time,
//     performance mode, automatic switches), the global rapid-trigger block
//     (+140), 132 trigger records (+256), five roller records (+0x520 to +0x560)
//     and four key layers of 132 16-byte records (+0x1000 to +0x4000);
//   the two WASD shake blocks at 0x100003CC and 0x1001E3CC;
//   lights per configuration: the current-light-mode record (+8), the first
//     trend table (+52, ten records), the other-light word (+132), the charge
//     (+136) and atmosphere (+144) records, four side-light records (+152) and
//     the second trend table of both layouts (+140 on a plain keyboard, +188);
//   the 15 custom light records (0x10016010, 32 bytes apart; slot 0 "Aurora",
//     slot 1 unnamed, the others free) and their key colour tables
//     (0x1001A000, 1024 bytes apart);
//   the 50 macro slots (0x10020000, 512 bytes apart; slot 0 presses and
//     releases A) and their names (0x10030000, 16 bytes apart; "Copy A");
//   seven inductive sensing chips, windows from 0x40000 0x4000 apart, with
//     their registers and per-channel arrays, and the sampled maximum deltas
//     at 0x1001E02C, 80 bytes per chip.
// It answers the memory read (0xA4) and write (0xA5) commands behind its prefix
// (status, busy through SimDevice::scriptBusy, per-address failures) and the
// factory reset (0xAD), which restores the image, the deletion of a custom
// light mode (0xD6, or the header a chip variant gives), and the calibration and
// demo commands (0xB0 enter calibration with its mode byte, 0xB1 leave, 0xB3
// sample the maximum deltas, 0xB5 save them for a key bitmap, 0xB2 tune with
// eight parameters, 0xB4 save the tuning, 0xB6 and 0xB7 enter and leave demo
// mode), and the configuration table: the names (16-byte fields at +0xF0 of
// each configuration's base), the add (0xD5 or the header a chip variant gives:
// id, name field) and delete (0xD0 or the variant's: id; configuration 0 stays)
// commands, the current and default configuration in
// the configuration record. Sampling and saving are accepted only while calibrating; while
// sampling, the keyboard pushes a calibration report (0x07 0x02) for the first
// key of each row and for the last key. An analog keyboard's trigger
// records hold a travel, sensitivities and a dead zone; a plain keyboard's are 0.
class SimKeyboard : public SimMemoryDevice
{
public:
    static constexpr quint8 RestoreCommand = 0xAD;
    static constexpr quint32 ConfigRecordAddress = 0x2C;
    static constexpr quint32 FirstConfigBase = 0x10002000;
    static constexpr quint32 ConfigStride = 0x5000;
    static constexpr int Configurations = 4;
    static constexpr int Keys = 132;
    static constexpr quint8 AddConfigCommand = 0xD5;
    static constexpr quint8 DeleteConfigCommand = 0xD0;
    static constexpr quint32 WasdShakeFirst = 0x100003CC;
    static constexpr quint32 WasdShakeSecond = 0x1001E3CC;

    struct Options
    {
        bool analog = false;
        qint32 firmware = 100;
        // Factory key records of a model's own layout, by key, on all four layers;
        // the other keys keep the generic records.
        QMap<int, QByteArray> keyRecords;
        // The header byte of the custom light deletion.
        quint8 deleteLightCommand = 0xD6;
        // The header bytes of the configuration add and delete (0xA6 and 0xAE on
        // the chip type 2 boards).
        quint8 addConfigCommand = AddConfigCommand;
        quint8 deleteConfigCommand = DeleteConfigCommand;
    };

    // What the calibration and demo commands left.
    struct CalibrationState
    {
        bool calibrating = false;
        bool demo = false;
        quint8 mode = 0;
        int samplings = 0;
        QByteArray maxDeltaKeys; // the last bitmap saved
        QByteArray atiParameters;
        QByteArray atiKeys;
    };
    static constexpr quint8 EnterCalibration = 0xB0;
    static constexpr quint8 LeaveCalibration = 0xB1;
    static constexpr quint8 AtiCalibration = 0xB2;
    static constexpr quint8 SampleMaxDelta = 0xB3;
    static constexpr quint8 SaveAtiKeys = 0xB4;
    static constexpr quint8 SaveMaxDeltaKeys = 0xB5;
    static constexpr quint8 EnterDemo = 0xB6;
    static constexpr quint8 LeaveDemo = 0xB7;
    static constexpr quint32 ConfigNameOffset = 0xF0;
    static constexpr quint32 CustomLightRecords = 0x10016010;
    static constexpr quint32 KeyColourTables = 0x1001A000;
    static constexpr quint32 MacroSlots = 0x10020000;
    static constexpr quint32 MacroNames = 0x10030000;
    static constexpr quint32 SensorBase = 0x40000;
    static constexpr quint32 SensorWindow = 0x4000;
    static constexpr int SensorChips = 7;
    static constexpr quint32 SampledMaxDeltas = 0x1001E02C;
    // The keys the calibration reports are pushed for.
    static QList<int> calibrationReportKeys();

    SimKeyboard(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 prefix,
                Options options);

    static quint32 configBase(int configuration) { return FirstConfigBase + ConfigStride * quint32(configuration); }
    // The factory record of key k on a layer: a plain key code, Fn on key 120.
    static QByteArray factoryKeyRecord(int layer, int key);
    // The factory trigger record of key k of an analog keyboard.
    static QByteArray factoryTriggerRecord(int key);

    // The sparse memory (the base class's flat memory is not used).
    QByteArray memory(quint32 address, int count) const;
    void setMemory(quint32 address, const QByteArray& bytes);
    // Memory reads or writes that touch this address answer status 0.
    void failReadsAt(quint32 address);
    void failWritesAt(quint32 address);
    void clearFailures();
    int restoreCount() const;
    CalibrationState calibration() const;
    // Calibration and demo commands, and the factory reset, with this header
    // byte answer status 0 from now on and change nothing.
    void refuseCommand(quint8 command);
    QList<int> deletedLightModes() const;
    // The next `times` configuration adds or deletes with this header byte answer
    // status 0 and change nothing.
    void refuseCommandTimes(quint8 command, int times);

    // The configuration table: a configuration's name ("" where it is not in use;
    // configuration 0 keeps its factory marker), the current and default one.
    static quint32 configNameAddress(int configuration) { return configBase(configuration) + ConfigNameOffset; }
    QString configName(int configuration) const;
    void setConfigName(int configuration, const QString& name);
    int currentConfiguration() const;
    int defaultConfiguration() const;
    // The user switched the configuration with the keyboard's own key: the record
    // takes it as current and the keyboard sends its status report with the id
    // (0xBD 0x01, the id in the high nibble of byte 2, on the Telink boards;
    // 0x07 0x01, the id in byte 2, otherwise).
    void switchConfiguration(int configuration, quint8 reportId = 0xBD);

    // Unsolicited reports of the keyboard's own doing. A key notice (0x07 0x02)
    // for key k: its pressed depth (0-255), its calibration status and the
    // sampled full travel; the keyboard sends them while calibrating and, for
    // the pressed key, in demo mode (false, nothing sent, when it is in neither).
    // The WCH585 boards send their notices under report id 0x0C.
    bool pushKeyNotice(int key, int normalisedDelta, int maxDeltaStatus, int sampleMaxDelta,
                       quint8 reportId = 0x07);
    // The user switched the global rapid-trigger configuration on the keyboard
    // (Fn keys): the current configuration's global block takes the id and the
    // keyboard reports it (0x07 0x03) with that configuration's record.
    void switchGlobalRTConfig(int id);

    // The scenario family "keyboard": "analog" (true for trigger values),
    // "firmware" (version number), "keys" (key number to the hexadecimal factory
    // record of that key), "deleteLightCommand" (the header byte of the custom light
    // deletion) and "memory" blocks as in the generic family.
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    // The options and memory blocks of a scenario entry, shared with the chip keyboards.
    static Options optionsFromScenario(const QJsonObject& description);
    void loadScenarioMemory(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;
    // The sparse memory's pages ("pages": hexadecimal page address to its bytes).
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

private:
    static constexpr quint32 PageSize = 0x1000;
    void restoreFactory();
    void writeLightImage();
    void writeSensorImage();
    bool handleConfigCommand(quint8 command, const QByteArray& report, QByteArray* answer);
    bool refusedOnce(quint8 command);
    bool handleCalibrationCommand(quint8 command, const QByteArray& report, QByteArray* answer);
    void pushCalibrationReports();
    QByteArray readSparse(quint32 address, int count) const;
    void writeSparse(quint32 address, const QByteArray& bytes);
    bool touches(const QSet<quint32>& addresses, quint32 address, int count) const;

    Options m_options;
    QMap<quint32, QByteArray> m_pages;
    QSet<quint32> m_failedReads;
    QSet<quint32> m_failedWrites;
    int m_restores = 0;
    CalibrationState m_calibration;
    QList<int> m_deletedLightModes;
    QSet<quint8> m_refusedCommands;
    QMap<quint8, int> m_refusalsLeft;
};

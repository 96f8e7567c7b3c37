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
//   the two WASD shake blocks at 0x100003CC and 0x1001E3CC.
// It answers the memory read (0xA4) and write (0xA5) commands behind its prefix
// (status, busy through SimDevice::scriptBusy, per-address failures) and the
// factory reset (0xAD), which restores the image. An analog keyboard's trigger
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
    static constexpr quint32 WasdShakeFirst = 0x100003CC;
    static constexpr quint32 WasdShakeSecond = 0x1001E3CC;

    struct Options
    {
        bool analog = false;
        qint32 firmware = 100;
        // Factory key records of a model's own layout, by key, on all four layers;
        // the other keys keep the generic records.
        QMap<int, QByteArray> keyRecords;
    };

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

    // The scenario family "keyboard": "analog" (true for trigger values),
    // "firmware" (version number), "keys" (key number to the hexadecimal factory
    // record of that key) and "memory" blocks as in the generic family.
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    static constexpr quint32 PageSize = 0x1000;
    void restoreFactory();
    QByteArray readSparse(quint32 address, int count) const;
    void writeSparse(quint32 address, const QByteArray& bytes);
    bool touches(const QSet<quint32>& addresses, quint32 address, int count) const;

    Options m_options;
    QMap<quint32, QByteArray> m_pages;
    QSet<quint32> m_failedReads;
    QSet<quint32> m_failedWrites;
    int m_restores = 0;
};

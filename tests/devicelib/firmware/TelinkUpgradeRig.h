#pragma once

// A Telink mouse with its over-the-air update collection on the simulator, and
// its upgrader run the way the device object runs one: package paths, the
// package check, the run flag, the start at the highest priority and, at the
// end, the flag cleared and the thread joined.

#include "FakeClock.h"
#include "FirmwareUpgradeTelink.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimTelinkMouse.h"
#include "TestWait.h"
#include "UpgraderRun.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace TelinkUpgradeTests {

constexpr quint16 WiredPid = 0x4500;
constexpr quint16 ReceiverPid = 0x1870;
constexpr int OtaInterface = 2;
const QByteArray OldImage = QByteArrayLiteral("LW760 image 1.0");

// A Telink image of `fileBytes` bytes whose size field says `size`.
inline QByteArray image(int fileBytes, quint32 size)
{
    QByteArray bytes;
    for (int i = 0; i < fileBytes; ++i)
        bytes.append(char((i * 7 + 3) & 0xFF));
    if (fileBytes >= FirmwareUpgradeTelink::SizeFieldOffset + 4)
        qToLittleEndian<quint32>(size, bytes.data() + FirmwareUpgradeTelink::SizeFieldOffset);
    return bytes;
}

inline QByteArray image(int size)
{
    return image(size, quint32(size));
}

// A report of 64 bytes: the given bytes, then 0xFF.
inline QByteArray otaReport(const char* hexPrefix)
{
    const QByteArray prefix = QByteArray::fromHex(hexPrefix);
    return prefix + QByteArray(64 - prefix.size(), char(0xFF));
}

struct TelinkUpgradeRig
{
    explicit TelinkUpgradeRig(const QString& connectType = QStringLiteral("wired"),
                              bool withOta = true)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        const bool wireless = connectType == QLatin1String("wireless");
        sim = std::make_shared<SimTelinkMouse>(0x24AE, wireless ? ReceiverPid : WiredPid,
                                               QStringLiteral("SIMLW760OTA"),
                                               wireless ? 0xA5 : 0xFF);
        sim->addInterface(1, {0x0E, 2});
        if (withOta)
            sim->addOtaInterface(OtaInterface);
        sim->setReadsOnClock(true);
        sim->editOtaTarget([](SimTelinkOtaTarget& target) {
            target.bootLoader().setRunningImage(OldImage);
        });
        backend.addDevice(sim);
        upgrader = std::make_unique<FirmwareUpgradeTelink>(
            QVariantMap{{"Vid", 0x24AE}, {"Pid", WiredPid}, {"WirelessPid", ReceiverPid},
                        {"Iface", 1}, {"ChipType", 2}},
            connectType);
        // Progress together with the number of reports the device had then.
        QObject::connect(upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress,
                         upgrader.get(),
                         [this](int percent) {
                             progress.append({percent, sim->writtenReports().size()});
                         },
                         Qt::DirectConnection);
    }
    ~TelinkUpgradeRig()
    {
        upgrader.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // The package folder holds these files (name, contents) and nothing else.
    QString package(const QList<QPair<QString, QByteArray>>& files)
    {
        return UpgraderRun::package(dir, &packages, files);
    }
    QString package(const QByteArray& bytes)
    {
        return package({{QStringLiteral("LW760_V1.1.bin"), bytes}});
    }

    bool load(const QString& folder)
    {
        return UpgraderRun::load(*upgrader, dir, folder);
    }

    // One run to its end; false when the thread did not end in time.
    bool run()
    {
        progress.clear();
        return UpgraderRun::run(*upgrader, &finished, &errors);
    }

    // The package checked, then the run, as the device object does it.
    bool update(const QByteArray& bytes)
    {
        return load(package(bytes)) && run();
    }

    int ends() const { return finished->count() + errors->count(); }
    QString errorText() const { return UpgraderRun::errorText(*errors); }
    QList<int> percents() const
    {
        QList<int> values;
        for (const auto& entry : progress)
            values.append(entry.first);
        return values;
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimTelinkMouse> sim;
    std::unique_ptr<FirmwareUpgradeTelink> upgrader;
    QTemporaryDir dir;
    int packages = 0;
    QList<QPair<int, int>> progress;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace TelinkUpgradeTests

/*
 * Puts a simulated headset and a fake clock behind the process-wide hooks, then builds an upgrader
 * that finds the headset through them. A test calls package(), load() and run() in that order, or
 * update() for all three, and then reads the recorded signals, the elapsed fake time and the
 * packets kept by the simulated target. The simulator is shared with the backend, so the device
 * the test inspects is the one the upgrader talks to.
 */
#pragma once

// The audio-chip headset with its OTA collection on the simulator, and its
// upgrader run the way the device object runs one: package paths, the
// package check, the run flag, the start at the highest priority and, at the
// end, the flag cleared and the thread joined. The headset firmware's own
// bytes are test values, given as the app gives its settings.

#include "FakeClock.h"
#include "FirmwareUpgradeSolvane.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimSolvaneHeadset.h"
#include "TestWait.h"
#include "UpgraderRun.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace SolvaneUpgradeTests {

constexpr quint16 HeadsetPid = 0x7210;
constexpr int OtaInterface = 3;
const QByteArray Identification = QByteArray::fromHex("5a4f5254a1b2c3");
const QByteArray QueryTail = QByteArray::fromHex("0f1e2d3c");
const QByteArray Guid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QByteArray OldImage = QByteArrayLiteral("TZ4 image 1.1");

inline QVariantMap headsetSettings()
{
    // Must decode to the same bytes as Identification and QueryTail, which the simulated target is
    // built with.
    return {{FirmwareUpgradeSolvane::IdentificationKey, QStringLiteral("5A 4F 52 54 A1 B2 C3")},
            {FirmwareUpgradeSolvane::QueryTailKey, QStringLiteral("0f1e2d3c")}};
}

// The default guid is the one headsetTarget() gets; pass another to build an image that differs
// from the target in it.
inline QByteArray headsetImage(int size = 10000, const QByteArray& guid = Guid)
{
    return SimSolvaneOtaTarget::image(size, guid);
}

inline SimSolvaneOtaTarget headsetTarget()
{
    SimSolvaneOtaTarget target(Identification, QueryTail, Guid, OldImage);
    target.setVersion(0x0101);
    return target;
}

struct SolvaneUpgradeRig
{
    explicit SolvaneUpgradeRig(const QVariantMap& settings = headsetSettings(), bool withOta = true)
    {
        // Both hooks go in before the upgrader exists, and the destructor takes them out in
        // reverse, after the upgrader is gone.
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<SimSolvaneHeadset>(0x24AE, HeadsetPid, QStringLiteral("SIMTZ4OTA"),
                                                  headsetTarget());
        // Without the OTA interface the map below still names interface 3, so the upgrader is
        // pointed at one the headset lacks.
        if (withOta)
            sim->addOtaInterface(OtaInterface);
        sim->setReadsOnClock(true);
        backend.addDevice(sim);
        QVariantMap map{{"Vid", 0x24AE}, {"Pid", HeadsetPid}, {"Iface", OtaInterface}, {"ChipType", 16}};
        // Caller settings go in last, so one keyed "Pid" or "Iface" replaces the value above.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            map.insert(it.key(), it.value());
        upgrader = std::make_unique<FirmwareUpgradeSolvane>(map, QStringLiteral("wired"));
        // A direct connection runs the lambda on the emitting thread, so read progress only once
        // run() has joined it.
        QObject::connect(upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress, upgrader.get(),
                         [this](int percent) { progress.append(percent); }, Qt::DirectConnection);
    }
    ~SolvaneUpgradeRig()
    {
        upgrader.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    QString package(const QList<QPair<QString, QByteArray>>& files)
    {
        return UpgraderRun::package(dir, &packages, files);
    }

    bool load(const QString& folder)
    {
        return UpgraderRun::load(*upgrader, dir, folder);
    }

    bool run()
    {
        progress.clear();
        // Taken just before the start, so runMs() leaves out any fake time spent on earlier runs.
        startedNs = clock.elapsedNs();
        return UpgraderRun::run(*upgrader, &finished, &errors);
    }

    bool update(const QByteArray& image)
    {
        // A refused package stops here: run() is skipped and the signal spies stay as they were.
        return load(package({{QStringLiteral("TZ4_V1.2.fot"), image}})) && run();
    }

    // The spies are created by run(), so ends() and errorText() need an earlier run() call; before
    // that both pointers are null.
    int ends() const { return finished->count() + errors->count(); }
    QString errorText() const { return UpgraderRun::errorText(*errors); }
    // Whole milliseconds of fake time, rounded down: 2,500,000 ns gives 2.
    qint64 runMs() const { return (clock.elapsedNs() - startedNs) / 1000000; }

    // The packets the headset took, by their opcode.
    QList<QByteArray> packets(quint8 opcode) const
    {
        QList<QByteArray> found;
        for (const QByteArray& packet : sim->otaTarget().packets()) {
            // The cast matters where char is signed: 0xA0 would otherwise compare as -96 and match
            // nothing.
            if (!packet.isEmpty() && quint8(packet[0]) == opcode)
                found.append(packet);
        }
        return found;
    }
    // The block starts as (offset, length).
    QList<QPair<int, int>> blockStarts() const
    {
        QList<QPair<int, int>> starts;
        // Offset sits in bytes 2 to 5 and length in bytes 6 to 9, both little-endian, so 00 10 00
        // 00 reads as 4096. A packet needs at least 10 bytes.
        for (const QByteArray& packet : packets(0xA0))
            starts.append({int(qFromLittleEndian<quint32>(packet.constData() + 2)),
                           int(qFromLittleEndian<quint32>(packet.constData() + 6))});
        return starts;
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimSolvaneHeadset> sim;
    std::unique_ptr<FirmwareUpgradeSolvane> upgrader;
    QTemporaryDir dir;
    int packages = 0;
    QList<int> progress;
    qint64 startedNs = 0;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace SolvaneUpgradeTests

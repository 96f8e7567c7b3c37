// The firmware transfer of a 64 KiB image per chip family on the simulator,
// whose boot code answers every report at once, so what is measured is our own
// work: wall time of the run (package check, then the upgrader's thread from its
// start to its end) against the pauses the family must make. That baseline is
// the family's own protocol: its fixed pauses, its pause per frame times the
// frames the simulated device took and its pause per search that missed a
// restarting device times the searches the simulated bus saw miss, written
// down here and counted by the simulator, never the pauses the code asked the clock for (those are printed
// beside it, so that an extra or too long pause shows, and costs the ratio).
// One row per family, the median of a few runs (target <= 1.05).
// Each upgrader is made by the factory and run the way the device's firmware
// dispatch runs it (the CH585 receiver, which needs the device object's
// boot-loader command, through the device object's firmware operation); a run
// counts only when the simulated device runs the image afterwards. The NearLink
// row burns a 1 MiB package behind one pause (the mode command's): its ratio is
// the burn's own work over that pause, not a target.
// The pauses between a report and its answer are busy waits: on a loaded
// machine they lose the processor and the rows that make thousands of them
// grow with the load. An argument names the one family to measure.
#include "BaseDevice.h"
#include "BurnCtrlHidDfu.h"
#include "CountingClock.h"
#include "DeviceFactory.h"
#include "FirmwareUpgrade.h"
#include "FirmwareUpgradeSolvane.h"
#include "FirmwareUpgradeTelink.h"
#include "FirmwareUpgraderFactory.h"
#include "FwpkgBuilder.h"
#include "HidBackend.h"
#include "SimCh585Part.h"
#include "SimDongleMouse.h"
#include "SimHeadset.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimNearLinkBootMode.h"
#include "SimNordic52Mouse.h"
#include "SimNordicUpdateTarget.h"
#include "SimSolvaneHeadset.h"
#include "SimSmpSerialDevice.h"
#include "SimTelinkMouse.h"
#include "SimWchBridge.h"
#include "SimWchPart.h"
#include "SmpImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int ImageBytes = 64 * 1024;
constexpr int Runs = 3;
constexpr int RunCapMs = 600000;
constexpr quint16 BenchVid = 0x24AE;

CountingClock g_clock;

QByteArray benchImage()
{
    QByteArray bytes(ImageBytes, '\0');
    for (int i = 0; i < ImageBytes; ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

// One measured run: wall time, the pauses asked of the clock, and the pauses
// the family's protocol makes for what the simulated device saw.
struct Sample
{
    double wallMs = 0;
    double pausesMs = 0;
    double mandatedMs = 0;
};

// The pauses of each family's protocol, in milliseconds.
namespace mandated {
// Telink: after the open, before the end report, after the completion.
constexpr double TelinkMs = 3000 + 100 + 100;
// Nordic over feature reports: before each request and before its answer;
// after the opening sequence; the small chip's sync pause; the closing
// sequence's two pauses.
constexpr double NordicPerRequestMs = 2.0 + 5.0;
constexpr double NordicMs = 100 + 1500 + 20;
constexpr double NordicSmallSyncMs = 100;
// WCH: after the enter-boot-loader command, after the boot loader's open; the
// busy wait before each answer (the end command has none); the pause after a
// search for the boot loader that found it not yet back on the bus.
constexpr double WchMs = 2000 + 100;
constexpr double WchPerAnswerMs = 2.0;
constexpr double WchPerMissedSearchMs = 1000;
// CH585: the device object's wait after its boot-loader command, the settle
// after the open; the busy wait before each answer; the pause after a search
// that missed the boot loader.
constexpr double Ch585Ms = 1000 + 1000;
constexpr double Ch585PerAnswerMs = 2.0;
constexpr double Ch585PerMissedSearchMs = 1000;
// NearLink: after the mode command; the burn makes none.
constexpr double NearLinkMs = 200;
// nRF52: the boot loader's start (the device object sends its command with the
// mode byte and no wait; a whole last chunk makes no pause of its own).
constexpr double Nrf52Ms = 3000;
// Realtek, two images: the start of each image, after each open, after the
// stack image, after each pass; the pause after a search that missed the
// mouse while it restarted.
constexpr double RealtekMs = 2 * 3000 + 2 * 1000 + 3000 + 2 * 100;
constexpr double RealtekPerMissedSearchMs = 1000;
// The headset: two pauses of 200 ms while the exchange opens, and the 200 ms
// in which it takes the headset's device information.
constexpr double HeadsetMs = 200 + 200 + 200;
// Viroved: the gap before the command's answer, the module's switch; 1 ms
// between passes of two frames and a status poll of 10 ms every ten of them;
// the last poll after the last frame.
constexpr double VirovedMs = 2 + 2000 + 10;
constexpr double VirovedPassMs = 1;
constexpr double VirovedPollMs = 10;
// SMP over the serial port: the port's settle.
constexpr double SmpSerialMs = 5000;
// SMP over the bridge: the dispatch's 3000 ms before the output side opens
// (the thread's own settle of 2000 ms runs beside it), the output side's
// settle; the pause before each relay report.
constexpr double SmpBridgeMs = 3000 + 100;
constexpr double SmpBridgePerRelayMs = 2.0;
} // namespace mandated

// The Viroved stream's pauses for `frames` data frames: passes of two frames
// 1 ms apart, a poll every ten of those pauses.
double virovedStreamMs(int frames)
{
    const int passes = (frames + 1) / 2;
    const int passPauses = std::max(0, passes - 1);
    return passPauses * mandated::VirovedPassMs + (passPauses / 10) * mandated::VirovedPollMs;
}

// A package folder holding the files (paths relative to it).
QString packageFiles(const QTemporaryDir& dir, const QList<QPair<QString, QByteArray>>& files)
{
    const QString folder = dir.filePath(QStringLiteral("package"));
    QDir(folder).removeRecursively();
    for (const auto& entry : files) {
        const QString path = QDir(folder).filePath(entry.first);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(entry.second) != entry.second.size())
            return QString();
    }
    return folder;
}

// A package folder holding one file.
QString packageFolder(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    return packageFiles(dir, {{name, bytes}});
}

// The upgrader of `family` run as the dispatch runs it: package paths, the
// package check, the run flag, the start at the highest priority, the end.
// `beforeStart` and `afterStart` take the family's own steps around the start.
bool runAsDispatch(FirmwareUpgraderFactory::Family family, const QVariantMap& deviceMap,
                   const QMap<QString, QString>& packagePaths, Sample* sample,
                   const std::function<void(FirmwareUpgrade&)>& beforeStart = {},
                   const std::function<void(FirmwareUpgrade&)>& afterStart = {})
{
    std::unique_ptr<FirmwareUpgrade> upgrader(
        FirmwareUpgraderFactory::create(family, deviceMap, QStringLiteral("wired")));
    if (!upgrader)
        return false;
    QSemaphore ended;
    bool finished = false;
    QObject::connect(upgrader.get(), &FirmwareUpgrade::emitUpdateFinished, upgrader.get(),
                     [&] { finished = true; ended.release(); }, Qt::DirectConnection);
    QObject::connect(upgrader.get(), &FirmwareUpgrade::updateError, upgrader.get(),
                     [&](int code, const QString& text) {
                         std::fprintf(stderr, "error %d %s\n", code, qPrintable(text));
                         ended.release();
                     },
                     Qt::DirectConnection);
    g_clock.takeWaitedUs();
    QElapsedTimer wall;
    wall.start();
    upgrader->m_packagePaths = packagePaths;
    upgrader->m_packageCount = upgrader->m_packagePaths.size();
    if (!upgrader->loadPackage())
        return false;
    if (beforeStart)
        beforeStart(*upgrader);
    upgrader->m_isRunning = true;
    upgrader->start(QThread::HighestPriority);
    if (afterStart)
        afterStart(*upgrader);
    const bool inTime = ended.tryAcquire(1, RunCapMs);
    upgrader->wait();
    sample->wallMs = wall.nsecsElapsed() / 1e6;
    sample->pausesMs = g_clock.takeWaitedUs() / 1000.0;
    upgrader->m_isRunning = false;
    return inTime && finished;
}

// The same with the paths of a package folder that holds the image.
bool runAsDispatch(FirmwareUpgraderFactory::Family family, const QVariantMap& deviceMap,
                   const QString& folder, Sample* sample,
                   const std::function<void(FirmwareUpgrade&)>& beforeStart = {},
                   const std::function<void(FirmwareUpgrade&)>& afterStart = {})
{
    return runAsDispatch(family, deviceMap,
                         {{QStringLiteral("configPath"), QCoreApplication::applicationDirPath()},
                          {QStringLiteral("binPath"), folder}},
                         sample, beforeStart, afterStart);
}

bool telinkRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 Lw760Wired = 0x4500;
    SimHidBackend backend;
    auto mouse = std::make_shared<SimTelinkMouse>(BenchVid, Lw760Wired, QStringLiteral("BENCHLW760"), 0xFF);
    mouse->addInterface(1, {0x0E, 0x02});
    mouse->addOtaInterface(2);
    // The boot code confirms the end at once instead of restarting silently.
    mouse->editOtaTarget([](SimTelinkOtaTarget& target) { target.setResultOnEnd(true); });
    backend.addDevice(mouse);
    HidBackend::install(&backend);
    // The image's own size field.
    uchar sizeField[4];
    qToLittleEndian<quint32>(ImageBytes, sizeField);
    QByteArray image = benchImage();
    image.replace(FirmwareUpgradeTelink::SizeFieldOffset, 4, reinterpret_cast<const char*>(sizeField), 4);
    const QString folder = packageFolder(dir, QStringLiteral("LW760.bin"), image);
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::Telink,
                                  {{"Vid", BenchVid}, {"Pid", Lw760Wired}, {"Iface", 1}, {"ChipType", 7}},
                                  folder, sample)
        && mouse->otaTarget().bootLoader().runningImage() == image;
    sample->mandatedMs = mandated::TelinkMs;
    HidBackend::install(nullptr);
    return ok;
}

bool nordicRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 NordicPid = 0xF512;
    constexpr int ChipType = SimNordicUpdateTarget::SmallChipType;
    SimHidBackend backend;
    auto target = std::make_shared<SimNordicUpdateTarget>(BenchVid, NordicPid, ChipType, QByteArray("old image"));
    // A large sync block: the row measures the transfer, not minutes of sync pauses.
    constexpr int SyncInterval = 16384;
    target->setSyncInterval(SyncInterval);
    backend.addDevice(target);
    HidBackend::install(&backend);
    const QByteArray image = benchImage();
    const QString folder = packageFolder(dir, QStringLiteral("app.bin"), image);
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::Nordic,
                                  {{"Vid", BenchVid}, {"Pid", NordicPid}, {"Iface", 1}, {"ChipType", ChipType}},
                                  folder, sample)
        && target->bootLoader().runningImage() == image;
    // A sync pause at every block boundary inside the image.
    sample->mandatedMs = mandated::NordicMs + ((ImageBytes - 1) / SyncInterval) * mandated::NordicSmallSyncMs
                         + target->bootLoader().framesTaken() * mandated::NordicPerRequestMs;
    HidBackend::install(nullptr);
    return ok;
}

bool wchRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr int ChipType = 14;
    SimHidBackend backend;
    const SimWchPart::Identity identity;
    auto part = SimWchPart::create(backend, identity, QByteArray("old image"));
    HidBackend::install(&backend);
    const QByteArray image = benchImage();
    const QString folder = packageFolder(dir, QStringLiteral("fw.bin"), image);
    // The upgrader sends the part into its boot loader itself.
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::WCH,
                                  {{"Vid", identity.vendorId}, {"Pid", identity.productId},
                                   {"ChipType", ChipType}, {"DeviceType", 1}},
                                  folder, sample)
        && part->runningImage() == image;
    sample->mandatedMs = mandated::WchMs + (part->framesTaken() - 1) * mandated::WchPerAnswerMs
                         + backend.missedSearches() * mandated::WchPerMissedSearchMs;
    HidBackend::install(nullptr);
    return ok;
}

// The CH585 receiver needs the device object's boot-loader command before its
// upgrader runs: the row goes through the device object's firmware operation,
// from the call to the end it reports.
// A device object of the model table opened on the simulated device's
// collections, then its firmware operation, measured to its end.
bool runThroughDevice(const QString& model, const QByteArray& commandPath, const QByteArray& reportPath,
                      const QString& folder, int chipType, const QVariantMap& params, Sample* sample)
{
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(model, QStringLiteral("wired")));
    QEventLoop loop;
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool opened = false;
    QObject::connect(device.get(), &BaseDevice::emitOpenDeviceSucceed, &loop, [&] {
        opened = true;
        loop.quit();
    });
    device->openDevice(QString::fromUtf8(commandPath), QString::fromUtf8(reportPath), QString(),
                       QStringLiteral("wired"));
    cap.start(RunCapMs);
    if (!opened)
        loop.exec();
    bool finished = false;
    QObject::connect(device.get(), &BaseDevice::emitUpdateDfuFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(device.get(), &BaseDevice::updateError, &loop, [&](int code, const QString& text) {
        std::fprintf(stderr, "error %d %s\n", code, qPrintable(text));
        loop.quit();
    });
    g_clock.takeWaitedUs();
    QElapsedTimer wall;
    wall.start();
    const QVariantMap answer = device->firmwareUpgrade(folder, chipType, params);
    if (opened && answer.value(QStringLiteral("code")).toInt() == 1) {
        cap.start(RunCapMs);
        loop.exec();
    }
    sample->wallMs = wall.nsecsElapsed() / 1e6;
    sample->pausesMs = g_clock.takeWaitedUs() / 1000.0;
    return finished;
}

bool ch585Run(const QTemporaryDir& dir, Sample* sample)
{
    constexpr int ChipType = 8;
    SimHidBackend backend;
    const SimCh585Part::Identity identity;
    auto part = SimCh585Part::create(backend, identity, QByteArray("old image"));
    HidBackend::install(&backend);
    const QByteArray image = benchImage();
    const QString folder = packageFolder(dir, QStringLiteral("fw.bin"), image);
    const bool ok = runThroughDevice(QStringLiteral("N67"), part->commandPath(), part->reportPath(), folder,
                                     ChipType,
                                     {{"Vid", identity.vendorId}, {"Pid", identity.productId},
                                      {"ChipType", ChipType}, {"DeviceType", 1}},
                                     sample)
        && part->runningImage() == image;
    sample->mandatedMs = mandated::Ch585Ms + part->framesTaken() * mandated::Ch585PerAnswerMs
                         + backend.missedSearches() * mandated::Ch585PerMissedSearchMs;
    HidBackend::install(nullptr);
    return ok;
}

// The KX9PRO: the device object's boot-loader command over HID, then the
// nRF5 serial DFU through its boot loader's serial port (a pseudo-terminal
// pair), objects of 4096 bytes in 64-byte chunks, and the activation.
bool nrf52Run(const QTemporaryDir& dir, Sample* sample)
{
    SimHidBackend backend;
    auto mouse = std::make_shared<SimNordic52Mouse>(BenchVid, 0x418A, QStringLiteral("BENCHKX9PRO"), 0xFF);
    mouse->setProductName(QStringLiteral("KX9PRO"));
    mouse->addInterface(1, {0x0E, 0x02});
    backend.addDevice(mouse);
    HidBackend::install(&backend);
    const QByteArray image = benchImage();
    // The image and its init packet in the package's "app" folder.
    const QString folder = packageFiles(dir, {{QStringLiteral("app/app.bin"), image},
                                              {QStringLiteral("app/app.dat"),
                                               SimNrfDfuBootLoader::initPacket(0x0200, image)}});
    bool ok = !folder.isEmpty();
    const QList<SimCollection> collections = mouse->collections();
    ok = ok
        && runThroughDevice(QStringLiteral("KX9PRO"), collections.at(0).path, collections.at(1).path, folder,
                            -1, {}, sample)
        && mouse->runningImage() == image;
    sample->mandatedMs = mandated::Nrf52Ms;
    HidBackend::install(nullptr);
    return ok;
}

// A NearLink mouse on its cable: the mode command sends it into its boot mode,
// where a 1 MiB package of two images is burned; the run pays the mode
// command's pause, the burn makes none of its own.
bool nearLinkRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr int ChipType = 4;
    constexpr quint16 Kx7UltraNlWired = 0x4517;
    constexpr int HalfMiB = 512 * 1024;
    SimHidBackend backend;
    auto mouse = std::make_shared<SimDongleMouse>(BenchVid, Kx7UltraNlWired, QStringLiteral("BENCHNL"), 0xFF);
    mouse->addInterface(1, {0x0E, 0x02});
    auto part = SimNearLinkBootMode::behind(mouse, BurnCtrlHidDfu::bootModeProductId(QStringLiteral("wired"), ChipType));
    mouse->setNearLinkBootMode(part);
    backend.addDevice(mouse);
    backend.addDevice(part);
    HidBackend::install(&backend);
    FwpkgBuilder builder;
    QByteArray first(HalfMiB, '\0');
    for (int i = 0; i < HalfMiB; ++i)
        first[i] = char((i * 31 + 7) & 0xFF);
    QByteArray second = first;
    std::reverse(second.begin(), second.end());
    FwpkgImage app;
    app.name = "app";
    app.data = first;
    app.burnAddress = 0;
    app.burnSize = quint32(HalfMiB);
    FwpkgImage data = app;
    data.name = "data";
    data.type = 6;
    data.data = second;
    data.burnAddress = quint32(HalfMiB);
    builder.images = {app, data};
    const QString folder = packageFolder(dir, QStringLiteral("fw.fwpkg"), builder.build());
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::NearLink,
                                  {{"Vid", BenchVid}, {"Pid", Kx7UltraNlWired}, {"Iface", 1}, {"Usage", 0x0E},
                                   {"ChipType", ChipType}},
                                  folder, sample)
        && part->flash() == first + second && part->restarts() == 1 && mouse->isPresent();
    sample->mandatedMs = mandated::NearLinkMs;
    HidBackend::install(nullptr);
    return ok;
}

// A Realtek mouse: the image as the stack's and the app's payload records of
// 52 bytes each, with the mouse's restart between the two.
bool realtekRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 RealtekPid = 0x4401;
    SimHidBackend backend;
    auto mouse = std::make_shared<SimMouse>(BenchVid, RealtekPid, QStringLiteral("BENCHKX9HSDM"), 0xFF);
    mouse->addInterface(1, {0x0E, 0x02});
    mouse->addCfuInterface(2);
    mouse->setBackend(&backend);
    backend.addDevice(mouse);
    HidBackend::install(&backend);
    const QByteArray image = benchImage();
    const int half = ImageBytes / 2;
    const QString folder = dir.filePath(QStringLiteral("realtek"));
    QDir(folder).removeRecursively();
    QMap<QString, QString> paths;
    bool written = true;
    for (const auto& part : {qMakePair(QStringLiteral("stack"), SimRealtekCfuTarget::StackComponent),
                             qMakePair(QStringLiteral("app"), SimRealtekCfuTarget::AppComponent)}) {
        const QByteArray bytes = part.second == SimRealtekCfuTarget::StackComponent
            ? image.left(half) : image.mid(half);
        QByteArray records;
        for (int at = 0; at < bytes.size(); at += 52) {
            const QByteArray data = bytes.mid(at, 52);
            uchar address[4];
            qToLittleEndian<quint32>(quint32(0x00800000 + at), address);
            records += QByteArray(reinterpret_cast<const char*>(address), 4) + char(data.size()) + data;
        }
        const QString sub = QDir(folder).filePath(part.first);
        QDir().mkpath(sub);
        QFile offer(QDir(sub).filePath(QStringLiteral("ImgPacketFile.offer.bin")));
        QFile payload(QDir(sub).filePath(QStringLiteral("ImgPacketFile.payload.bin")));
        const QByteArray offerBytes = QByteArray(2, '\0') + char(part.second) + QByteArray(13, '\x11');
        written = written && offer.open(QIODevice::WriteOnly) && offer.write(offerBytes) == 16
            && payload.open(QIODevice::WriteOnly) && payload.write(records) == records.size();
        paths.insert(part.first, sub);
    }
    const bool ok = written
        && runAsDispatch(FirmwareUpgraderFactory::Realtek,
                         {{"Vid", BenchVid}, {"Pid", RealtekPid}, {"Iface", 1}, {"ChipType", 0}}, paths,
                         sample)
        && mouse->cfuTarget().runningImage(SimRealtekCfuTarget::StackComponent) == image.left(half)
        && mouse->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent) == image.mid(half);
    sample->mandatedMs = mandated::RealtekMs + backend.missedSearches() * mandated::RealtekPerMissedSearchMs;
    HidBackend::install(nullptr);
    return ok;
}

// The audio-chip headset over its OTA collection, a .fot image of the
// simulator's layout. Its reads wait on the clock, so the pauses column holds
// the time the exchange must wait for the headset's device information.
bool headsetRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 HeadsetPid = 0x7210;
    const QByteArray identification = QByteArray::fromHex("5a4f5254a1b2c3");
    const QByteArray queryTail = QByteArray::fromHex("0f1e2d3c");
    const QByteArray guid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    SimHidBackend backend;
    auto headset = std::make_shared<SimSolvaneHeadset>(
        BenchVid, HeadsetPid, QStringLiteral("BENCHTZ4"),
        SimSolvaneOtaTarget(identification, queryTail, guid, QByteArray("old image")));
    headset->addOtaInterface(3);
    headset->setReadsOnClock(true);
    backend.addDevice(headset);
    HidBackend::install(&backend);
    const QByteArray image = SimSolvaneOtaTarget::image(ImageBytes, guid);
    const QString folder = packageFolder(dir, QStringLiteral("TZ4.fot"), image);
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::Solvane,
                                  {{"Vid", BenchVid}, {"Pid", HeadsetPid}, {"Iface", 3}, {"ChipType", 16},
                                   {FirmwareUpgradeSolvane::IdentificationKey, QString::fromLatin1(identification.toHex())},
                                   {FirmwareUpgradeSolvane::QueryTailKey, QString::fromLatin1(queryTail.toHex())}},
                                  folder, sample)
        && headset->otaTarget().bootLoader().runningImage() == image;
    sample->mandatedMs = mandated::HeadsetMs;
    HidBackend::install(nullptr);
    return ok;
}

// The Viroved module of a headset: the enter-update command, the module's
// 2000 ms switch into update mode, then the image in 63-byte frames, two a
// pass 1 ms apart. The module has nothing to report between its answers: its
// status polls run into their 10 ms time-out on the clock, a pause the run
// must make like the others.
bool virovedRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 Tz6Pid = 0x7203;
    SimHidBackend backend;
    auto headset = std::make_shared<SimHeadset>(BenchVid, Tz6Pid, QStringLiteral("BENCHTZ6"), 0x55);
    headset->addHeadsetInterface(0);
    headset->addVirovedModule(3, 4);
    headset->setReadsOnClock(true);
    backend.addDevice(headset);
    HidBackend::install(&backend);
    const QByteArray image =
        SimVirovedModule::image(9, 1, benchImage().left(ImageBytes - SimVirovedModule::HeaderBytes));
    const QString folder = packageFolder(dir, QStringLiteral("fw.bin"), image);
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::Viroved,
                                  {{"Vid", BenchVid}, {"Pid", Tz6Pid}, {"ChipType", 12}}, folder, sample)
        && headset->virovedModule().bootLoader().runningImage() == image;
    sample->mandatedMs = mandated::VirovedMs + virovedStreamMs(headset->virovedModule().dataFrames());
    HidBackend::install(nullptr);
    return ok;
}

// The SMP family's two slot images of 64 KiB, MCUboot images with their hash.
QString smpPackage(const QTemporaryDir& dir, QByteArray* slot1)
{
    const QString folder = packageFolder(dir, QStringLiteral("fw_slot0.bin"),
                                         SmpImageBuilder::image(ImageBytes));
    *slot1 = SmpImageBuilder::image(ImageBytes, SmpImageBuilder::Order::Big, 1, false, 0x29);
    if (folder.isEmpty() || !SmpImageBuilder::writeFile(folder, QStringLiteral("fw_slot1.bin"), *slot1))
        return QString();
    return folder;
}

// The SMP boot loader waiting on its serial port: the serial method, the
// port's 5000 ms settle pause included in the pauses.
bool smpSerialRun(const QTemporaryDir& dir, Sample* sample)
{
    const QByteArray running = SmpImageBuilder::image(1000);
    SimSmpSerialDevice device(running, SmpImageBuilder::hashOf(running));
    if (!device.plugIn())
        return false;
    QByteArray slot1;
    const QString folder = smpPackage(dir, &slot1);
    const bool ok = runAsDispatch(FirmwareUpgraderFactory::NordicL15, {{"Vid", BenchVid}, {"Pid", 0x4427}},
                                  folder, sample,
                                  [](FirmwareUpgrade& upgrader) {
                                      upgrader.setUpdateMethod(false);
                                      upgrader.upgradeThroughPort(0x1A86, 0xFE0C);
                                  })
        && device.bootLoader().runningImage() == slot1;
    sample->mandatedMs = mandated::SmpSerialMs;
    return ok;
}

// The SMP boot loader behind the WCH bridge: the bridge method with the
// dispatch's 3000 ms before the output side opens. That pause runs beside the
// upgrader thread's own, so the pauses asked add up to more than the wall
// time; the baseline counts the longer of the two once.
bool smpBridgeRun(const QTemporaryDir& dir, Sample* sample)
{
    constexpr quint16 BridgePid = 0x4427;
    SimHidBackend backend;
    const QByteArray running = SmpImageBuilder::image(1000);
    auto bridge = std::make_shared<SimWchBridge>(BenchVid, BridgePid, running, SmpImageBuilder::hashOf(running));
    backend.addDevice(bridge);
    HidBackend::install(&backend);
    QByteArray slot1;
    const QString folder = smpPackage(dir, &slot1);
    const bool ok = runAsDispatch(
        FirmwareUpgraderFactory::NordicL15,
        {{"Vid", BenchVid}, {"Pid", BridgePid}, {"ConnectType", "wired"}, {"DeviceName", "KXL15Mouse"}},
        folder, sample, [](FirmwareUpgrade& upgrader) { upgrader.setUpdateMethod(true); },
        [](FirmwareUpgrade& upgrader) {
            Clock::current().sleepMs(3000);
            upgrader.startTransfer();
        })
        && bridge->bootLoader().runningImage() == slot1;
    sample->mandatedMs = mandated::SmpBridgeMs + bridge->writtenReports().size() * mandated::SmpBridgePerRelayMs;
    HidBackend::install(nullptr);
    return ok;
}

// The families measured, one row each; a family that joins the build adds its
// row here.
struct Row
{
    const char* family;
    std::function<bool(const QTemporaryDir&, Sample*)> run;
    // The image bytes one run moves.
    double bytes = ImageBytes;
};

const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {"Telink", telinkRun},
        {"Nordic", nordicRun},
        {"WCH", wchRun},
        {"CH585", ch585Run},
        {"NearLink", nearLinkRun, 1024.0 * 1024},
        {"nRF52", nrf52Run},
        {"Realtek", realtekRun},
        {"Headset", headsetRun},
        {"Viroved", virovedRun},
        {"SMP serial", smpSerialRun},
        {"SMP bridge", smpBridgeRun},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Clock::install(&g_clock);
    std::printf("%-10s %12s %12s %12s %8s %12s\n", "family", "wall ms", "mandated ms", "asked ms", "ratio",
                "bytes/s");
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int failures = 0;
    for (const Row& row : rows()) {
        if (!only.isEmpty() && only != QLatin1String(row.family))
            continue;
        std::vector<Sample> samples;
        for (int i = 0; i < Runs; ++i) {
            Sample sample;
            if (!row.run(dir, &sample)) {
                std::fprintf(stderr, "%s: run %d did not bring the image to the flash\n", row.family, i);
                ++failures;
                break;
            }
            samples.push_back(sample);
        }
        if (samples.size() != size_t(Runs))
            continue;
        std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
            return a.wallMs / std::max(a.mandatedMs, 1.0) < b.wallMs / std::max(b.mandatedMs, 1.0);
        });
        const Sample& median = samples[samples.size() / 2];
        std::printf("%-10s %12.1f %12.1f %12.1f %8.3f %12.0f\n", row.family, median.wallMs, median.mandatedMs,
                    median.pausesMs, median.wallMs / std::max(median.mandatedMs, 1.0),
                    row.bytes * 1000.0 / std::max(median.wallMs, 1.0));
        std::fflush(stdout);
    }
    Clock::install(nullptr);
    return failures == 0 ? 0 : 1;
}

#pragma once

// Shared by the WCH and CH585 upgrader tests: the simulator's HID backend and
// the fake clock installed, a package folder, and the upgrader driven the way
// the device's firmware dispatch drives it (the package paths, loadPackage,
// needBootLoaderCommand and the device's own boot-loader command, the run
// flag, the start), its three signals recorded on the test's thread.

#include "BaseProtocol.h"
#include "FakeClock.h"
#include "FirmwareUpgrade.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimIapDevice.h"
#include "TestWait.h"
#include "UHid.h"
#include "UpgradeRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace wchtest {

using ::UpgradeRecorder;

inline QByteArray pattern(int size, int seed = 0)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 13 + seed * 7 + 5) & 0xFF));
    return bytes;
}

inline QByteArray fromHex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class UpgradeRig
{
public:
    UpgradeRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~UpgradeRig()
    {
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // A package folder holding the given files (name → content); a fresh
    // folder per call.
    QString package(const QMap<QString, QByteArray>& files)
    {
        const QString folder = root.filePath(QStringLiteral("package%1").arg(++packages));
        QDir().mkpath(folder);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(QDir(folder).filePath(it.key()));
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
                return QString();
        }
        return folder;
    }

    // The device object's own enter-boot-loader command, as the dispatch
    // sends it for the families that ask for it: through the device's command
    // interface (usage page 0xFF00, usage 0x0E), then 1000 ms. A device that
    // is not there in normal mode (already in its boot loader) gets nothing.
    bool deviceCommand(const QVariantMap& deviceMap, const QString& connectType)
    {
        UHid hid(nullptr, nullptr, nullptr);
        const int pid = deviceMap.value(connectType == QLatin1String("wireless")
                                            ? QStringLiteral("WirelessPid")
                                            : QStringLiteral("Pid"))
                            .toInt();
        const QVariantList found = hid.getDeviceListByUsage(
            quint16(deviceMap.value(QStringLiteral("Vid")).toInt()), quint16(pid), 0xFF00, 0x0E);
        if (found.size() != 1)
            return true;
        if (!hid.openDevicePath(found.first().toMap().value(QStringLiteral("path")).toString()))
            return false;
        QVariantMap info = deviceMap;
        info.insert(QStringLiteral("ConnectType"), connectType);
        BaseProtocol protocol(&hid, info, nullptr, nullptr, nullptr);
        const bool sent = protocol.entryBootLoad();
        hid.closeDevice();
        Clock::current().sleepMs(1000);
        return sent;
    }

    // What the dispatch answers; code 1 when the thread started.
    QVariantMap start(FirmwareUpgrade& upgrader, const QString& folder,
                      const std::function<bool()>& bootLoaderCommand = {})
    {
        if (upgrader.isRunning())
            return answer(0, "Firmware upgrade is already running.");
        upgrader.m_packagePaths.insert(QStringLiteral("configPath"),
                                       QCoreApplication::applicationDirPath());
        upgrader.m_packagePaths.insert(QStringLiteral("binPath"), folder);
        if (!upgrader.loadPackage())
            return answer(0, "Invalid file.");
        if (bootLoaderCommand && upgrader.needBootLoaderCommand() && !bootLoaderCommand())
            return answer(0, "EntryBootLoad file.");
        upgrader.m_isRunning = true;
        upgrader.start(QThread::HighestPriority);
        return answer(1, "Successfully entered firmware upgrade mode.");
    }

    // Waits for the run's end and for its thread; false when it did not end.
    static bool finish(FirmwareUpgrade& upgrader, UpgradeRecorder& recorder)
    {
        if (!QTest::qWaitFor([&] { return recorder.ends() > 0; }, TestWait::Ms))
            return false;
        if (!upgrader.wait(TestWait::Ms))
            return false;
        // Anything the run sent after its end arrives now.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

    FakeClock clock;
    SimHidBackend backend;
    QTemporaryDir root;

private:
    static QVariantMap answer(int code, const char* msg)
    {
        return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), QString::fromLatin1(msg)}};
    }
    int packages = 0;
};

// One upgrader of a family with its recorder, started as the dispatch starts
// it and waited for.
template <typename Upgrader>
struct UpgradeRun
{
    UpgradeRun(UpgradeRig& rig, const QVariantMap& deviceMap, const QString& connectType)
        : rig(rig), upgrader(deviceMap, connectType), recorder(upgrader)
    {
    }
    // One run of the package on the device (with the device object's
    // boot-loader command where the family asks for it); false when it did
    // not end.
    bool run(const QString& folder, const std::function<bool()>& bootLoaderCommand = {})
    {
        recorder.clear();
        started = rig.start(upgrader, folder, bootLoaderCommand);
        return started.value(QStringLiteral("code")).toInt() == 1
               && UpgradeRig::finish(upgrader, recorder);
    }
    UpgradeRig& rig;
    Upgrader upgrader;
    UpgradeRecorder recorder;
    QVariantMap started;
};

using Fault = SimBootLoader::Fault;

} // namespace wchtest

Q_DECLARE_METATYPE(wchtest::Fault)

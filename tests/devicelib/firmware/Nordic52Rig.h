#pragma once

// Shared by the nRF52 serial update tests: the demo's KX9PRO simulated on the
// HID seam (its boot loader on a pseudo-terminal port), its device object of
// the model table opened through the real transport, package folders, and
// what the device object reported, received on the test's thread. The fake
// clock takes every pause and lists the sleeps.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "DispatchRig.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimNordic52Mouse.h"
#include "SimNrfDfuBootLoader.h"
#include "SimScenario.h"
#include "TestWait.h"
#include "UpgradeRecorder.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

inline QByteArray nrfImage(int size, int seed = 0)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 31 + seed * 11 + 7) & 0xFF));
    return bytes;
}

class Nordic52Rig
{
public:
    // The demo's KX9PRO; `serialBootLoader` false makes it a mouse whose
    // boot loader never shows.
    explicit Nordic52Rig(bool serialBootLoader = true)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        const QJsonObject description{
            {"family", serialBootLoader ? "mouse-nrf52" : "mouse"},
            {"name", "KX9PRO"},
            {"vid", "0x24AE"},
            {"pid", "0x418A"},
            {"serial", "SIMKX9PRO01"},
            {"prefix", "0xFF"},
            {"interface", 1},
            {"usages", QJsonArray{14, 2}},
            {"firmware", "0x0105"},
        };
        sim = SimScenario::createDevice(description);
        mouse = std::dynamic_pointer_cast<SimNordic52Mouse>(sim);
        if (mouse)
            mouse->editBootLoader([](SimNrfDfuBootLoader& dfu) {
                dfu.loader().setRunningImage(nrfImage(1000, 9));
            });
        backend.addDevice(sim);
        device.reset(DeviceFactory::getDevice(QStringLiteral("KX9PRO"), QStringLiteral("wired")));
        if (device)
            recorder = std::make_unique<UpgradeRecorder>(*device);
    }
    ~Nordic52Rig()
    {
        recorder.reset();
        device.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        if (!device)
            return false;
        const QList<SimCollection> collections = sim->collections();
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(collections.at(0).path),
                           QString::fromUtf8(collections.at(1).path), QString(),
                           QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    // A package folder with the files given (relative paths), a new one per call.
    QString package(const QMap<QString, QByteArray>& files)
    {
        const QString folder = dir.filePath(QStringLiteral("package%1").arg(++packages));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = QDir(folder).filePath(it.key());
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
                return QString();
        }
        return folder;
    }
    // The package of an image: app/app.bin and its init packet app/app.dat.
    QString imagePackage(const QByteArray& image, quint32 version)
    {
        return package({{QStringLiteral("app/app.bin"), image},
                        {QStringLiteral("app/app.dat"),
                         SimNrfDfuBootLoader::initPacket(version, image, "KBAY")}});
    }

    // The update as the page starts it; true when it was started and ended.
    bool update(const QString& folder)
    {
        const int endsBefore = recorder->ends();
        const QVariantMap answer = device->firmwareUpgrade(folder, -1, {});
        if (answer.value(QStringLiteral("code")).toInt() != 1) {
            qWarning() << "refused:" << answer;
            return false;
        }
        return QTest::qWaitFor([&] { return recorder->ends() > endsBefore; }, TestWait::Ms);
    }

    int sleepsOf(int milliseconds) const { return int(clock.sleeps().count(milliseconds)); }

    DispatchClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimDevice> sim;
    std::shared_ptr<SimNordic52Mouse> mouse;
    std::unique_ptr<BaseDevice> device;
    std::unique_ptr<UpgradeRecorder> recorder;
    QTemporaryDir dir;
    int packages = 0;
};

// The requests the boot loader took, in short: "Create 2 4096", runs of Writes
// of one size as "Write 64 x28".
inline QStringList nrfRequests(const QList<QByteArray>& frames)
{
    QStringList out;
    int runSize = -1;
    int runCount = 0;
    auto flush = [&] {
        if (runCount > 0)
            out << QStringLiteral("Write %1 x%2").arg(runSize).arg(runCount);
        runCount = 0;
        runSize = -1;
    };
    for (const QByteArray& frame : frames) {
        const quint8 opcode = quint8(frame.at(0));
        if (opcode == 0x08) {
            const int size = frame.size() - 1;
            if (size != runSize)
                flush();
            runSize = size;
            ++runCount;
            continue;
        }
        flush();
        switch (opcode) {
        case 0x01: {
            quint32 size = 0;
            for (int i = 4; i >= 1; --i)
                size = (size << 8) | quint8(frame.at(1 + i));
            out << QStringLiteral("Create %1 %2").arg(quint8(frame.at(1))).arg(size);
            break;
        }
        case 0x02:
            out << QStringLiteral("PRN %1").arg(quint8(frame.at(1)) | (quint8(frame.at(2)) << 8));
            break;
        case 0x03: out << QStringLiteral("Checksum"); break;
        case 0x04: out << QStringLiteral("Execute"); break;
        case 0x06: out << QStringLiteral("Select %1").arg(quint8(frame.at(1))); break;
        case 0x07: out << QStringLiteral("MTU"); break;
        default: out << QStringLiteral("op %1").arg(opcode); break;
        }
    }
    flush();
    return out;
}

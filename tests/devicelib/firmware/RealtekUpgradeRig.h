#pragma once

// A Realtek mouse ("KX9PRO HSDM") with its update collection on the simulator,
// and its upgrader run the way the device object runs one: package paths, the
// package check, the run flag, the start at the highest priority; the test's
// event loop runs meanwhile, as the program's does. The fake clock takes every
// pause.

#include "FakeClock.h"
#include "FirmwareUpgradeForRealtek.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace RealtekUpgradeTests {

constexpr quint16 RealtekVid = 0x24AE;
constexpr quint16 RealtekPid = 0x4401;
constexpr int CfuInterface = 2;
const QByteArray OldStack = QByteArrayLiteral("KX9PRO HSDM stack 1.0");
const QByteArray OldApp = QByteArrayLiteral("KX9PRO HSDM app 1.0");

// One payload record: address, length, data.
inline QByteArray record(quint32 address, const QByteArray& data)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(address, bytes.data());
    return bytes + char(quint8(data.size())) + data;
}

// `count` data bytes that differ from record to record.
inline QByteArray recordData(int count, int seed)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((i * 13 + seed * 7 + 1) & 0xFF));
    return bytes;
}

// A payload of `records` full records from `base` on, one after the other.
inline QByteArray payload(int records, quint32 base = 0x00802000)
{
    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += record(base + quint32(i) * 52, recordData(52, i));
    return bytes;
}

// The data of such a payload as the chip lays it out.
inline QByteArray payloadImage(int records)
{
    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += recordData(52, i);
    return bytes;
}

// A 16-byte offer of the component: segment 0, flags 0, component, token,
// version and the rest.
inline QByteArray offer(quint8 component)
{
    return QByteArray::fromHex("0000") + char(component)
        + QByteArray::fromHex("a5010203040506070809101112");
}

struct RealtekImageFiles
{
    QByteArray offer;
    QByteArray payload;
};

struct RealtekUpgradeRig
{
    RealtekUpgradeRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = makeMouse(QStringLiteral("SIMKX9HSDM"));
        backend.addDevice(sim);
        upgrader = std::make_unique<FirmwareUpgradeForRealtek>(
            QVariantMap{{"Vid", RealtekVid}, {"Pid", RealtekPid}, {"Iface", 1}, {"ChipType", 0}},
            QStringLiteral("wired"));
        // Progress with the time the clock had waited then.
        QObject::connect(upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress,
                         upgrader.get(),
                         [this](int percent) { progress.append({percent, clock.waitedUs()}); },
                         Qt::DirectConnection);
    }
    ~RealtekUpgradeRig()
    {
        upgrader.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    std::shared_ptr<SimMouse> makeMouse(const QString& serial)
    {
        auto mouse = std::make_shared<SimMouse>(RealtekVid, RealtekPid, serial, 0xFF);
        mouse->addInterface(1, {0x0E, 2});
        mouse->addCfuInterface(CfuInterface);
        mouse->setBackend(&backend);
        mouse->editCfuTarget([](SimRealtekCfuTarget& target) {
            target.setRunningImage(SimRealtekCfuTarget::StackComponent, OldStack);
            target.setRunningImage(SimRealtekCfuTarget::AppComponent, OldApp);
        });
        return mouse;
    }

    // A package folder with the given images ("stack", "app" or other names)
    // and their files; a null offer or payload leaves that file out.
    QString package(const QList<QPair<QString, RealtekImageFiles>>& images)
    {
        const QString folder = dir.filePath(QStringLiteral("package%1").arg(++packages));
        for (const auto& image : images) {
            const QString sub = QDir(folder).filePath(image.first);
            QDir().mkpath(sub);
            const QList<QPair<QString, QByteArray>> files{
                {QStringLiteral("ImgPacketFile.offer.bin"), image.second.offer},
                {QStringLiteral("ImgPacketFile.payload.bin"), image.second.payload}};
            for (const auto& file : files) {
                if (file.second.isNull())
                    continue;
                QFile out(QDir(sub).filePath(file.first));
                if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
                    return QString();
            }
        }
        return folder;
    }
    QString twoImages(int stackRecords, int appRecords)
    {
        return package({{QStringLiteral("stack"),
                         {offer(SimRealtekCfuTarget::StackComponent), payload(stackRecords)}},
                        {QStringLiteral("app"),
                         {offer(SimRealtekCfuTarget::AppComponent), payload(appRecords)}}});
    }
    QString appImage(const QByteArray& payloadBytes)
    {
        return package({{QStringLiteral("app"),
                         {offer(SimRealtekCfuTarget::AppComponent), payloadBytes}}});
    }

    // The package paths as the dispatch hands them over, and the check.
    bool load(const QString& folder)
    {
        upgrader->m_packagePaths.clear();
        for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            upgrader->m_packagePaths.insert(name.toLower(), QDir(folder).filePath(name));
        upgrader->m_packageCount = upgrader->m_packagePaths.size();
        return upgrader->loadPackage();
    }

    // One run to its end, the event loop running; false when it did not end
    // in time.
    bool run()
    {
        progress.clear();
        finished = std::make_unique<QSignalSpy>(upgrader.get(), &FirmwareUpgrade::emitUpdateFinished);
        errors = std::make_unique<QSignalSpy>(upgrader.get(), &FirmwareUpgrade::updateError);
        QSignalSpy ended(upgrader.get(), &QThread::finished);
        upgrader->m_isRunning = true;
        upgrader->start(QThread::HighestPriority);
        const bool done = ended.wait(TestWait::Ms);
        upgrader->m_isRunning = false;
        upgrader->wait();
        return done;
    }

    bool update(const QString& folder) { return load(folder) && run(); }

    int ends() const { return finished->count() + errors->count(); }
    QString errorText() const
    {
        return errors->isEmpty() ? QString()
                                 : QStringLiteral("%1 %2").arg(errors->first().at(0).toInt())
                                       .arg(errors->first().at(1).toString());
    }
    QList<int> percents() const
    {
        QList<int> values;
        for (const auto& entry : progress)
            values.append(entry.first);
        return values;
    }
    // The reports the host wrote on the update collection.
    QList<QByteArray> cfuReports() const
    {
        QList<QByteArray> reports;
        for (const QByteArray& report : sim->writtenReports()) {
            const quint8 id = report.isEmpty() ? 0 : quint8(report.at(0));
            if (id == SimRealtekCfuTarget::OfferId || id == SimRealtekCfuTarget::ContentId)
                reports.append(report);
        }
        return reports;
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimMouse> sim;
    std::unique_ptr<FirmwareUpgradeForRealtek> upgrader;
    QTemporaryDir dir;
    int packages = 0;
    QList<QPair<int, qint64>> progress;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace RealtekUpgradeTests

#pragma once

// Shared by the firmware dispatch tests: a device object of the model table
// opened through the real transport on a simulated keyboard, a package folder,
// and stand-in upgraders that log which hooks the device's firmware
// operations call and end their run as the test scripts it. The fake clock
// takes every pause and lists the sleeps.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FakeClock.h"
#include "FirmwareUpgrade.h"
#include "FirmwareUpgraderFactory.h"
#include "HidBackend.h"
#include "KBForWCH585.h"
#include "SimChipKeyboard.h"
#include "SimHidBackend.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Report bytes written as hexadecimal text.
inline QByteArray dispatchBytes(const char* text)
{
    return QByteArray::fromHex(text);
}

// The fake clock, also listing the sleeps taken.
class DispatchClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        {
            QMutexLocker lock(&m_sleepsMutex);
            m_sleeps.append(milliseconds);
        }
        FakeClock::sleepMs(milliseconds);
    }
    QList<int> sleeps() const
    {
        QMutexLocker lock(&m_sleepsMutex);
        return m_sleeps;
    }

private:
    mutable QMutex m_sleepsMutex;
    QList<int> m_sleeps;
};

// What the stand-in upgraders do and what they saw, shared by all of one test.
struct DispatchScript
{
    enum End { Silent, Finish, Fail, HoldUntilReleased };

    bool packageOk = true;
    bool needCommand = true;
    End end = Silent;

    void log(const QString& step)
    {
        QMutexLocker lock(&mutex);
        steps.append(step);
    }
    QStringList loggedSteps() const
    {
        QMutexLocker lock(&mutex);
        return steps;
    }

    mutable QMutex mutex;
    QStringList steps;
    int made = 0;
    QSemaphore release;
};

class DispatchStandIn : public FirmwareUpgrade
{
public:
    DispatchStandIn(FirmwareUpgraderFactory::Family family, const QVariantMap& deviceMap,
                    const QString& connectType, DispatchScript* script)
        : FirmwareUpgrade(deviceMap, connectType)
        , family(family)
        , givenMap(deviceMap)
        , givenConnectType(connectType)
        , script(script)
    {
    }
    ~DispatchStandIn() override
    {
        script->release.release();
        wait();
    }

    bool loadPackage() override
    {
        script->log(QStringLiteral("loadPackage"));
        return script->packageOk;
    }
    bool needBootLoaderCommand() override
    {
        script->log(QStringLiteral("needBootLoaderCommand"));
        return script->needCommand;
    }
    // Logged with the USB ids named, in hexadecimal.
    int upgradeThroughPort(quint16 vendorId, quint16 productId) override
    {
        script->log(QStringLiteral("upgradeThroughPort %1:%2").arg(vendorId, 4, 16, QLatin1Char('0')).arg(productId, 4, 16, QLatin1Char('0')));
        return 0;
    }
    int upgradeThroughPorts(quint16 vendorId, quint16 productId, quint16 fallbackProductId) override
    {
        script->log(QStringLiteral("upgradeThroughPorts %1:%2/%3")
                        .arg(vendorId, 4, 16, QLatin1Char('0'))
                        .arg(productId, 4, 16, QLatin1Char('0'))
                        .arg(fallbackProductId, 4, 16, QLatin1Char('0')));
        return 0;
    }
    void startTransfer() override { script->log(QStringLiteral("startTransfer")); }
    void setUpdateMethod(bool) override { script->log(QStringLiteral("setUpdateMethod")); }
    void setDeviceIsHeadPhone(bool) override { script->log(QStringLiteral("setDeviceIsHeadPhone")); }
    int doUpgrade() override { return 0; }

    FirmwareUpgraderFactory::Family family;
    QVariantMap givenMap;
    QString givenConnectType;

protected:
    void run() override
    {
        script->log(QStringLiteral("run"));
        emit emitSendUpdateProgress(100);
        switch (script->end) {
        case DispatchScript::Silent:
            break;
        case DispatchScript::Finish:
            emit emitUpdateFinished();
            break;
        case DispatchScript::Fail:
            emit updateError(1301, QStringLiteral("stand-in failed"));
            break;
        case DispatchScript::HoldUntilReleased:
            script->release.tryAcquire(1, TestWait::Ms);
            emit emitUpdateFinished();
            break;
        }
    }

private:
    DispatchScript* script;
};

inline QString dispatchFamilyName(FirmwareUpgraderFactory::Family family)
{
    switch (family) {
    case FirmwareUpgraderFactory::Telink:
        return QStringLiteral("Telink");
    case FirmwareUpgraderFactory::Nordic:
        return QStringLiteral("Nordic");
    case FirmwareUpgraderFactory::WCH:
        return QStringLiteral("WCH");
    case FirmwareUpgraderFactory::WCH585:
        return QStringLiteral("WCH585");
    case FirmwareUpgraderFactory::Screen:
        return QStringLiteral("Screen");
    case FirmwareUpgraderFactory::NearLink:
        return QStringLiteral("NearLink");
    case FirmwareUpgraderFactory::Nordic52:
        return QStringLiteral("Nordic52");
    case FirmwareUpgraderFactory::Realtek:
        return QStringLiteral("Realtek");
    case FirmwareUpgraderFactory::Solvane:
        return QStringLiteral("Solvane");
    case FirmwareUpgraderFactory::Viroved:
        return QStringLiteral("Viroved");
    case FirmwareUpgraderFactory::NordicL15:
        return QStringLiteral("NordicL15");
    }
    return QString();
}

// A keyboard class that lets a test set the product ids the device object
// was made with.
class DispatchKeyboard : public KBForWCH585
{
public:
    using KBForWCH585::KBForWCH585;
    void setProductIds(int pid, int wirelessPid)
    {
        m_pid = pid;
        m_wirelessPid = wirelessPid;
    }
    FirmwareUpgrade* heldUpgrader() const { return m_upgradeThread; }
};

class DispatchRig
{
public:
    // `device` null: the model's device object from the device factory.
    explicit DispatchRig(const QString& model, const QString& connectType = QStringLiteral("wired"),
                         BaseDevice* device = nullptr)
        : connectType(connectType)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        this->device.reset(device ? device : DeviceFactory::getDevice(model, connectType));
        const quint8 prefix = connectType == QLatin1String("wired") ? 0xFF : 0xA5;
        sim = std::make_shared<SimChipKeyboard>(0x24AE, 0x4805, QStringLiteral("SIMDISPATCH"),
                                                prefix);
        sim->addKeyboardInterface(2);
        backend.addDevice(sim);
        FirmwareUpgraderFactory::setMaker([this](FirmwareUpgraderFactory::Family family,
                                                 const QVariantMap& map, const QString& type) {
            ++script.made;
            script.log(QStringLiteral("make ") + dispatchFamilyName(family));
            auto* made = new DispatchStandIn(family, map, type, &script);
            upgraders.append(made);
            return made;
        });
    }
    ~DispatchRig()
    {
        // A run held by the test ends before the device lets go of it.
        script.release.release(8);
        device.reset();
        FirmwareUpgraderFactory::setMaker({});
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()),
                           QString::fromUtf8(sim->reportPath()), QString(), connectType);
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    // Writes the files (paths relative to the package folder; a name ending in
    // "/" makes a folder) and answers the package folder.
    QString package(const QStringList& files)
    {
        const QString folder = dir.filePath(QStringLiteral("package"));
        QDir().mkpath(folder);
        for (const QString& name : files) {
            const QString path = QDir(folder).filePath(name);
            if (name.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path);
                continue;
            }
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("image");
        }
        return folder;
    }

    DispatchStandIn* last() const { return upgraders.isEmpty() ? nullptr : upgraders.last().data(); }
    QList<QByteArray> written() const { return sim->writtenReports(); }

    QString connectType;
    DispatchClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimChipKeyboard> sim;
    std::unique_ptr<BaseDevice> device;
    DispatchScript script;
    QList<QPointer<DispatchStandIn>> upgraders;
    QTemporaryDir dir;
};

#define OPEN_DISPATCH_DEVICE(rig) QVERIFY2((rig).open(), "the simulated device did not open")

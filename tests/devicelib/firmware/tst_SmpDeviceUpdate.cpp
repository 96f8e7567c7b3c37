// The SMP devices updated through the device object's firmware operation, as
// the settings pages start it: the simulated "KXL15Mouse" and the station
// "NQR8 PLUS" take the boot-loader command on HID, leave the bus, and their
// boot loader answers on its serial port (or, by the bridge method, through
// the device's WCH bridge); after the update they return on the new image.
// Real HID transport on the hidraw-mode simulator, the fake clock.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimSmpDevice.h"
#include "SimStation.h"
#include "SmpImageBuilder.h"
#include "TestWait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"

#include <memory>

namespace {

constexpr quint16 SmpZorviVid = 0x24AE;

// The fake clock that notes which thread asked for each sleep: the pauses of
// an update belong to the upgrader's thread, never to the caller's (the
// settings page's GUI thread).
class SmpThreadClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_sleeps.append({QThread::currentThread(), milliseconds});
        }
        FakeClock::sleepMs(milliseconds);
    }
    // The longest sleep asked on `thread`, or on any other thread.
    int longestSleep(QThread* thread, bool onThatThread) const
    {
        QMutexLocker lock(&m_mutex);
        int longest = 0;
        for (const auto& sleep : m_sleeps) {
            if ((sleep.first == thread) == onThatThread)
                longest = qMax(longest, sleep.second);
        }
        return longest;
    }

private:
    mutable QMutex m_mutex;
    QList<QPair<QThread*, int>> m_sleeps;
};

template <class Device>
struct SmpDeviceRig
{
    using Sim = SimSmpDevice<Device>;

    template <class... Args>
    SmpDeviceRig(const QString& model, typename Sim::Method method, Args&&... args)
        : package(3000)
        , running(package.running)
        , slot1(package.slot1)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<Sim>(method, running, package.runningHash(),
                                    std::forward<Args>(args)...);
        sim->addInterface(1, QList<quint16>{0x0E, 0x02});
        if (method == Sim::Method::Bridge)
            sim->addBridge(3);
        backend.addDevice(sim);
        device.reset(DeviceFactory::getDevice(model, QStringLiteral("wired")));
    }
    ~SmpDeviceRig()
    {
        device.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    bool open()
    {
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()),
                           QString::fromUtf8(sim->reportPath()), QString(),
                           QStringLiteral("wired"));
        return opened.wait(TestWait::Ms);
    }
    // The update as the page starts it; waits for its end while the fake
    // clock runs the upgrader's time-outs.
    int update(bool bridge, QVariantMap* result)
    {
        QSignalSpy finished(device.get(), &BaseDevice::emitUpdateDfuFinished);
        QSignalSpy errors(device.get(), &BaseDevice::updateError);
        device->setNordicL15UpdateMethod(bridge);
        *result = device->firmwareUpgrade(folder.path(), -1, {});
        if (result->value(QStringLiteral("code")).toInt() != 1)
            return -1;
        QElapsedTimer timer;
        timer.start();
        while (finished.isEmpty() && errors.isEmpty() && timer.elapsed() < TestWait::Ms) {
            // No answer is ever lost here: the fake time need not pass.
            QTest::qWait(20);
        }
        QTest::qWait(50);
        if (finished.size() + errors.size() != 1)
            return -2;
        return errors.isEmpty() ? 0 : errors.first().at(0).toInt();
    }

    SmpThreadClock clock;
    SimHidBackend backend;
    SmpImageBuilder::Package package;
    const QTemporaryDir& folder = package.folder;
    QByteArray running;
    QByteArray slot1;
    std::shared_ptr<Sim> sim;
    std::unique_ptr<BaseDevice> device;
};

} // namespace

class tst_SmpDeviceUpdate : public QObject
{
    Q_OBJECT
private slots:
    void mouseThroughItsSerialBootLoader();
    void stationThroughItsSerialBootLoader();
    void mouseThroughItsBridge();
    void vanishedBootLoaderThenRetry();
};

// Catches a device that does not leave for its boot loader, an update that
// does not end on the new image, and a device that does not come back.
void tst_SmpDeviceUpdate::mouseThroughItsSerialBootLoader()
{
    SmpDeviceRig<SimMouse> rig(QStringLiteral("KXL15Mouse"), SimSmpDevice<SimMouse>::Method::Serial,
                               SmpZorviVid, quint16(0x4427), QStringLiteral("SIMKXL15"), quint8(0xFF));
    QVERIFY(rig.device);
    QVERIFY(rig.open());
    QVariantMap result;
    QCOMPARE(rig.update(false, &result), 0);
    QCOMPARE(result.value("msg").toString(), QStringLiteral("Successfully entered firmware upgrade mode."));
    // The port's 5000 ms pause was taken on the upgrader's thread: the page's
    // thread went on turning its event loop.
    QVERIFY(rig.clock.longestSleep(QThread::currentThread(), true) < 5000);
    QCOMPARE(rig.clock.longestSleep(QThread::currentThread(), false), 5000);
    QCOMPARE(rig.sim->bootLoaderCommands(), 1);
    QCOMPARE(rig.sim->bootLoader().runningImage(), rig.slot1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim->isPresent(), TestWait::Ms);
    QVERIFY(!rig.sim->serialBootLoader()->isPlugged());
}

void tst_SmpDeviceUpdate::stationThroughItsSerialBootLoader()
{
    SmpDeviceRig<SimStation> rig(QStringLiteral("NQR8 PLUS"),
                                 SimSmpDevice<SimStation>::Method::Serial, SmpZorviVid,
                                 quint16(0x144D), QStringLiteral("SIMNQR8SMP"), quint8(0xA5), 5);
    QVERIFY(rig.device);
    QVERIFY(rig.open());
    QVariantMap result;
    QCOMPARE(rig.update(false, &result), 0);
    QCOMPARE(rig.sim->bootLoaderCommands(), 1);
    QCOMPARE(rig.sim->bootLoader().runningImage(), rig.slot1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim->isPresent(), TestWait::Ms);
}

// Catches the bridge's first request sent before its input collection is
// open (its answer lost) and the relay not reaching the boot loader.
void tst_SmpDeviceUpdate::mouseThroughItsBridge()
{
    SmpDeviceRig<SimMouse> rig(QStringLiteral("KXL15Mouse"), SimSmpDevice<SimMouse>::Method::Bridge,
                               SmpZorviVid, quint16(0x4427), QStringLiteral("SIMKXL15B"), quint8(0xFF));
    QVERIFY(rig.open());
    QVariantMap result;
    QCOMPARE(rig.update(true, &result), 0);
    QVERIFY(rig.sim->bootLoaderCommands() >= 1);
    QCOMPARE(rig.sim->bootLoader().runningImage(), rig.slot1);
}

// Catches a run that ends silently when the boot loader leaves, and a device
// that cannot be updated from its boot loader afterwards.
void tst_SmpDeviceUpdate::vanishedBootLoaderThenRetry()
{
    SmpDeviceRig<SimMouse> rig(QStringLiteral("KXL15Mouse"), SimSmpDevice<SimMouse>::Method::Serial,
                               SmpZorviVid, quint16(0x4427), QStringLiteral("SIMKXL15V"), quint8(0xFF));
    QVERIFY(rig.open());
    rig.sim->bootLoader().scriptFault(5, SimBootLoader::Fault::Vanish);
    QVariantMap result;
    QCOMPARE(rig.update(false, &result), 2003);
    QCOMPARE(rig.sim->bootLoader().runningImage(), rig.running);
    // The device waits in its boot loader: the port comes back, the retry
    // from the same page completes.
    QVERIFY(rig.sim->serialBootLoader()->plugIn());
    QCOMPARE(rig.update(false, &result), 0);
    QCOMPARE(rig.sim->bootLoader().runningImage(), rig.slot1);
}

KBAY_TEST_GUILESS_MAIN(tst_SmpDeviceUpdate)
#include "tst_SmpDeviceUpdate.moc"

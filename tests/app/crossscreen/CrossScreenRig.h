#pragma once

// The cross-screen manager as the program builds it: a simulated LW760 through
// its receiver behind the HID seam, found by the data pipeline's enumeration
// (polled by the test), the request worker, and the device manager, which
// creates "ms_crossScreen_manager" from the program's own rows when the mouse
// is entered. The screen-edge watcher follows a fake pointer (one 1920 x 1080
// monitor); a fake clock serves every wait of the GUI thread.

#include "BaseDevice.h"
#include "DeviceHandler.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "FakeClock.h"
#include "FakeCrossScreenLink.h"
#include "FakePointerHook.h"
#include "HidBackend.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "MsCrossScreenManager.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "WorkerQuiet.h"
#include "SimHidBackend.h"
#include "SimTelinkMouse.h"
#include "TestWait.h"
#include "X11PointerHook.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class PolledCrossScreenSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

class CrossScreenRig
{
public:
    static constexpr quint16 Lw760Receiver = 0x1870;
    static constexpr int WaitMs = TestWait::Ms;
    // The receivers of the mouse: RF addresses by receiver index.
    static QVector<quint32> receivers() { return {0x1A2B3C01, 0x1A2B3C02, 0xFF}; }

    // With `fakePointer` the watcher follows a fake pointer, else the X11 one.
    explicit CrossScreenRig(bool fakePointer = true)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        if (fakePointer) {
            PointerCenter::getInstance()->setPointerHookFactory([this] {
                auto* hook = new FakePointerHook;
                hook->setMonitors({{0, 0, 1920, 1080, QStringLiteral("screen"), true}});
                pointer = hook;
                return static_cast<PointerHook*>(hook);
            });
        } else {
            PointerCenter::getInstance()->setPointerHookFactory(
                [] { return static_cast<PointerHook*>(new X11PointerHook); });
        }
        view.setConfigEngine(&settings);
        source.setRequestQueue(&reader);
        reader.start();
        manager = std::make_unique<DeviceManager>(&view, &source, &reader, &prompt, nullptr);
    }
    ~CrossScreenRig()
    {
        manager.reset();
        reader.setDevice(nullptr);
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        source.handler()->pollOnce();
        PointerCenter::getInstance()->setPointerHookFactory({});
        PointerCenter::getInstance()->setCrossScreenLink(nullptr);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // An LW760 through its receiver, paired with the receivers above, keeping
    // `arrangement` and serving receiver `current`, reached through the receiver
    // of index `own`.
    std::shared_ptr<SimTelinkMouse> plug(const QVector<int>& arrangement, int current, int own)
    {
        mouse = std::make_shared<SimTelinkMouse>(0x24AE, Lw760Receiver, QStringLiteral("SIMLW760CS"), 0xA5);
        mouse->addInterface(1, {0x0E, 0x02});
        mouse->setCrossScreen(receivers(), arrangement, current, own);
        backend.addDevice(mouse);
        return mouse;
    }
    static QByteArray linkBytes(const QVector<int>& order) { return SimTelinkMouse::arrangementLinks(order); }

    // A clipboard link for the managers made from now on, the rig's own.
    FakeCrossScreenLink* useLink()
    {
        link = std::make_unique<FakeCrossScreenLink>();
        PointerCenter::getInstance()->setCrossScreenLink(link.get());
        return link.get();
    }

    // Enumerates, waits for the mouse to open and enters it: its cross-screen manager.
    MsCrossScreenManager* enter()
    {
        source.handler()->pollOnce();
        const bool opened = QTest::qWaitFor([this] {
            const QVector<DeviceRecordEntry> records = source.deviceRecords();
            return !records.isEmpty() && records.first().info.isOpen;
        }, WaitMs);
        if (!opened)
            return nullptr;
        const DeviceRecordEntry entry = source.deviceRecords().first();
        const QVariantMap row{{"deviceName", entry.info.deviceName},
                              {"deviceType", entry.info.deviceType},
                              {"devicePath", entry.info.devicePath},
                              {"oldDeviceName", entry.info.oldDeviceName},
                              {"oldDeviceType", entry.info.oldDeviceType}};
        if (!manager->initDevice(row) || !readsSettled())
            return nullptr;
        return qobject_cast<MsCrossScreenManager*>(manager->pageManager(QStringLiteral("ms_crossScreen_manager")));
    }
    // Waits until the reads that entering the mouse started are over (see
    // WorkerQuiet), so that a test's read does not overlap them.
    bool readsSettled() { return WorkerQuiet::waitUntilQuiet(reader.reader()); }
    // What the page does when it is shown: a load, waited for.
    bool load(MsCrossScreenManager* crossScreen)
    {
        QSignalSpy loaded(crossScreen, &MsCrossScreenManager::lanDeviceModelChanged);
        crossScreen->loadInfo();
        return loaded.wait(WaitMs);
    }
    // One movement of the fake pointer, on the watcher's thread.
    void moveTo(int x, int y)
    {
        FakePointerHook* hook = pointer;
        QMetaObject::invokeMethod(hook, [hook, x, y] { hook->moveTo(x, y); }, Qt::BlockingQueuedConnection);
    }
    // Waits until the watcher's thread has handled what was sent to it.
    void syncWatcher(MsCrossScreenManager* crossScreen)
    {
        QMetaObject::invokeMethod(crossScreen->watcher(), [] {}, Qt::BlockingQueuedConnection);
    }
    bool pointerInstalled()
    {
        bool installed = false;
        FakePointerHook* hook = pointer;
        QMetaObject::invokeMethod(hook, [hook, &installed] { installed = hook->isInstalled(); },
                                  Qt::BlockingQueuedConnection);
        return installed;
    }
    void storeSettings(const QString& lanMode, const QString& crossScreen, const QString& clipboard)
    {
        settings.setValue(QStringLiteral("isLanMode"), lanMode);
        settings.setValue(QStringLiteral("isCrossScreenEnabled"), crossScreen);
        settings.setValue(QStringLiteral("isClipboardEnabled"), clipboard);
    }
    QString stored(const char* key) { return settings.getValue(QString::fromLatin1(key), false).toString(); }
    QList<int> switchedTo() const
    {
        QList<int> indexes;
        for (const SimTelinkMouse::HostSwitch& change : mouse->hostSwitches())
            indexes << change.index;
        return indexes;
    }

    FakeClock clock;
    SimHidBackend backend;
    MemorySettingsStore settings;
    MQuickView view{0, 0};
    PromptManager prompt;
    PipelineRequestQueue reader;
    PolledCrossScreenSource source{DeviceListManager::queryModeForEdition()};
    std::unique_ptr<DeviceManager> manager;
    std::shared_ptr<SimTelinkMouse> mouse;
    QPointer<FakePointerHook> pointer;
    std::unique_ptr<FakeCrossScreenLink> link;
};

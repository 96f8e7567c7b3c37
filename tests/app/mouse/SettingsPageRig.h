#pragma once

// The settings page of a mouse as the program builds it: simulated mice of real
// models behind the HID seam, found by the data pipeline's enumeration (polled by
// the test), the request worker, and the device manager, which creates the
// settings page manager from the program's own row of page managers when the
// mouse is entered. A fake clock serves every wait.

#include "BaseDevice.h"
#include "DeviceHandler.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MQuickView.h"
#include "MSSettingManager.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The pipeline's records without its poll thread: the test polls.
class PolledSettingsSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

class SettingsPageRig
{
public:
    static constexpr quint16 Kx9ProWired = 0x418A;
    static constexpr quint16 Rqm612ProWired = 0x4631;
    static constexpr int WaitMs = TestWait::Ms;

    SettingsPageRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        view.setConfigEngine(&settings);
        source.setRequestQueue(&reader);
        reader.start();
        manager = std::make_unique<DeviceManager>(&view, &source, &reader, &prompt, nullptr);
    }
    ~SettingsPageRig()
    {
        manager.reset();
        reader.setDevice(nullptr);
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        source.handler()->pollOnce();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // A simulated mouse of the generic memory map under a product id of the model table.
    std::shared_ptr<SimMouse> plug(quint16 pid, const QString& serial)
    {
        auto sim = std::make_shared<SimMouse>(0x24AE, pid, serial, 0xFF);
        sim->setProductName(serial);
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        return sim;
    }

    // One enumeration pass, then waits until every record's device has opened.
    bool scan()
    {
        source.handler()->pollOnce();
        return QTest::qWaitFor([this] {
            const QVector<DeviceRecordEntry> records = source.deviceRecords();
            if (records.isEmpty())
                return false;
            for (const DeviceRecordEntry& entry : records) {
                if (!entry.info.isOpen)
                    return false;
            }
            return true;
        }, WaitMs);
    }

    // What a click on the listed mouse does; answers its settings page manager.
    MSSettingManager* enter(const QString& deviceName)
    {
        for (const DeviceRecordEntry& entry : source.deviceRecords()) {
            if (entry.info.deviceName != deviceName)
                continue;
            const QVariantMap row{{"deviceName", entry.info.deviceName},
                                  {"deviceType", entry.info.deviceType},
                                  {"devicePath", entry.info.devicePath},
                                  {"oldDeviceName", entry.info.oldDeviceName},
                                  {"oldDeviceType", entry.info.oldDeviceType}};
            if (!manager->initDevice(row))
                return nullptr;
            // The stored profile is read in off the window, as the page waits for it.
            if (!QTest::qWaitFor([this] { return !manager->profileLoading(); }, TestWait::Ms))
                return nullptr;
            return qobject_cast<MSSettingManager*>(manager->pageManager(QStringLiteral("ms_set_manager")));
        }
        return nullptr;
    }

    FakeClock clock;
    SimHidBackend backend;
    MemorySettingsStore settings;
    MQuickView view{0, 0};
    PromptManager prompt;
    // The worker outlives the enumeration, which hands it departing devices.
    PipelineRequestQueue reader;
    PolledSettingsSource source{DeviceListManager::queryModeForEdition()};
    std::unique_ptr<DeviceManager> manager;
};

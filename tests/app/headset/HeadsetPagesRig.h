#pragma once

// The headset pages' tests: the kit-driven "TZ6" headset class over the
// simulated headset and the platform fakes (audio endpoints, registry, shared
// memory, programs), with a record of every setter the pages call, in order;
// and the program's own road: the demo's "TZ6" found by the data pipeline's
// enumeration (polled by the test) and entered through the device manager,
// which makes the headset page managers from the program's rows.

#include "DeviceHandler.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "SimScenario.h"
// By its path: the station screenshot program, which is not a test, includes this rig too.
#include "TestWait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The real kit-driven headset; each setter is noted as "name(arguments)" before it runs.
class RecordingHeadset : public HeadPhoneForViroved
{
    Q_OBJECT
public:
    using HeadPhoneForViroved::HeadPhoneForViroved;
    QStringList calls;

#define KBAY_RECORD1(name)                                                                                            \
    void name(int v) override                                                                                         \
    {                                                                                                                 \
        calls << QStringLiteral(#name "(%1)").arg(v);                                                                 \
        HeadPhoneForViroved::name(v);                                                                                 \
    }
    KBAY_RECORD1(setMainVolumnValue)
    KBAY_RECORD1(setLeftVolumnValue)
    KBAY_RECORD1(setRightVolumnValue)
    KBAY_RECORD1(setLockVolStateValue)
    KBAY_RECORD1(setEQStateValue)
    KBAY_RECORD1(setSurroundOnOffValue)
    KBAY_RECORD1(setSyncSurroundPannerValue)
    KBAY_RECORD1(setRoomOnOffValue)
    KBAY_RECORD1(setRoomTypeValue)
    KBAY_RECORD1(setVirtualOnOffValue)
    KBAY_RECORD1(setENCStateValue)
    KBAY_RECORD1(setENCIntensityValue)
    KBAY_RECORD1(setMicOnOffValue)
    KBAY_RECORD1(setMagicOnOffValue)
    KBAY_RECORD1(setMagicType)
    KBAY_RECORD1(setMicInputValue)
    KBAY_RECORD1(setMicSensitivityOnOffValue)
    KBAY_RECORD1(setMicSensitivityValue)
#undef KBAY_RECORD1
    void setSurroundValue(int value, int channel) override
    {
        calls << QStringLiteral("setSurroundValue(%1,%2)").arg(value).arg(channel);
        HeadPhoneForViroved::setSurroundValue(value, channel);
    }
    void setEqValue(int band, int gain) override
    {
        calls << QStringLiteral("setEqValue(%1,%2)").arg(band).arg(gain);
        HeadPhoneForViroved::setEqValue(band, gain);
    }
};

// A recording "TZ6" over the simulated headset, settings in memory, the local
// data folder in a temporary folder.
class HeadsetPagesRig
{
public:
    HeadsetPagesRig()
        : headset(QStringLiteral("TZ6"))
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        view.setConfigEngine(&settings);
        device = std::make_unique<RecordingHeadset>(QStringLiteral("TZ6"), QStringLiteral("wired"));
        device->loadHpSettingInfo();
        device->calls.clear();
    }

    QTemporaryDir home;
    HeadsetRig headset;
    MemorySettingsStore settings;
    MQuickView view{0, 0};
    PromptManager prompt;
    std::unique_ptr<RecordingHeadset> device;
};

// The pipeline's records without its poll thread: the test polls.
class PolledHeadsetSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

// The demo's "TZ6" entered as a user enters it.
class HeadsetProgramRig
{
public:
    static constexpr int WaitMs = TestWait::Ms;

    explicit HeadsetProgramRig(const QString& scenario)
        : headset(QStringLiteral("TZ6"))
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        // Only the demo's headset joins the simulated bus.
        HidBackend::install(&headset.backend);
        for (const auto& device : headset.backend.devices())
            headset.backend.removeDevice(device);
        SimHidBackend demo;
        if (SimScenario::load(scenario, demo)) {
            for (const auto& device : demo.devices()) {
                if (device->productName() == QLatin1String("TZ6"))
                    headset.backend.addDevice(device);
            }
        }
        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        view.setConfigEngine(&settings);
        source.setRequestQueue(&reader);
        reader.start();
        manager = std::make_unique<DeviceManager>(&view, &source, &reader, &prompt, nullptr);
    }
    ~HeadsetProgramRig()
    {
        manager.reset();
        reader.setDevice(nullptr);
        for (const auto& device : headset.backend.devices())
            headset.backend.removeDevice(device);
        source.handler()->pollOnce();
    }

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

    bool enter(const QString& deviceName)
    {
        for (const DeviceRecordEntry& entry : source.deviceRecords()) {
            if (entry.info.deviceName != deviceName)
                continue;
            const QVariantMap row{{"deviceName", entry.info.deviceName},
                                  {"deviceType", entry.info.deviceType},
                                  {"devicePath", entry.info.devicePath},
                                  {"oldDeviceName", entry.info.oldDeviceName},
                                  {"oldDeviceType", entry.info.oldDeviceType}};
            return manager->initDevice(row);
        }
        return false;
    }

    template <typename T>
    T* page(const char* contextName) const
    {
        return qobject_cast<T*>(manager->pageManager(QString::fromLatin1(contextName)));
    }

    QTemporaryDir home;
    HeadsetRig headset;
    MemorySettingsStore settings;
    MQuickView view{0, 0};
    PromptManager prompt;
    PipelineRequestQueue reader;
    PolledHeadsetSource source{DeviceListManager::queryModeForEdition()};
    std::unique_ptr<DeviceManager> manager;
};

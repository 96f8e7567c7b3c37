#pragma once

// The macro manager on a simulated KX9 MAX V2 (the Nordic-54 memory map: macro
// names from 0xFD00, slot i's data from 0x10000 + i x 0x1000), entered through the program's
// own window, device list and data pipeline. The window is handed the fake
// keyboard hook and the scripted file dialogs as its platform, so the manager
// reaches them the way the running program does. Where the remap page publishes
// its "ms_macro_manager" the rig takes that one; otherwise it makes one over the
// entered mouse and wires it to the pipeline as the remap page manager does.

#include "BaseDevice.h"
#include "DeviceHandler.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "FakeClock.h"
#include "FakeCredentialStore.h"
#include "FakeFileDialogs.h"
#include "FakeForegroundWindow.h"
#include "FakeInputHook.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "HomeAdvertisements.h"
#include "MacroInfoModel.h"
#include "MacroManager.h"
#include "MacroModel.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimNordic54Mouse.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class MacroRigSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

// One prompt as the window would show it.
struct ShownPrompt
{
    QString state;
    QString text;
};

class MacroRig
{
public:
    static constexpr quint16 Kx9MaxV2Wired = 0x4B08;
    static constexpr int WaitMs = TestWait::Ms;
    static constexpr quint32 NameTable = 0xFD00;
    static constexpr quint32 SlotSize = 0x1000;

    static quint32 slotAddress(int id) { return 0x10000 + quint32(id) * SlotSize; }
    static quint32 nameAddress(int id) { return NameTable + 16 * quint32(id); }

    MacroRig()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        QStandardPaths::setTestModeEnabled(true);
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<SimNordic54Mouse>(0x24AE, Kx9MaxV2Wired, QStringLiteral("SIMKX9MAX"), 0xFF);
        sim->setProductName(QStringLiteral("SIMKX9MAX"));
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);

        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        ViewHandler::Services services;
        services.credentialStore = new FakeCredentialStore;
        services.settings = new MemorySettingsStore;
        services.systemTheme = new FakeSystemTheme;
        services.foregroundWindow = new FakeForegroundWindow;
        services.pointerSettings = new FakePointerSettings;
        hook = new FakeInputHook;
        services.inputHook = hook;
        dialogs = new FakeFileDialogs;
        services.fileDialogs = dialogs;
        services.translationsFolder = m_home.filePath("translations");
        services.systemLocale = QLocale(QStringLiteral("en_US"));
        services.deviceList.handler = new MacroRigSource(DeviceListManager::queryModeForEdition());
        services.deviceList.reader = new PipelineRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        services.deviceList.advertisements->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/"));
        window = std::make_unique<ViewHandler>(nullptr, services);
        QObject::connect(window->promptManager(), &PromptManager::displayPromptPopup,
                         [this](const QString& state, const QString& text) { prompts.append({state, text}); });
    }
    ~MacroRig()
    {
        delete m_ownManager;
        window.reset();
        backend.removeDevice(sim);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
        PageManagerTable::clear();
    }

    DeviceManager* devices() const { return window->deviceListManager()->deviceManager(); }
    ReadDataHandler* reader() const { return window->deviceListManager()->readDataHandler()->reader(); }
    BaseDevice* device() const { return devices()->currentDevice(); }

    // Enters the mouse as a click on the device list does, then finds or makes the manager.
    bool enterMouse()
    {
        auto* source = static_cast<PipelineDeviceSource*>(window->deviceListManager()->deviceHandler());
        source->handler()->pollOnce();
        const bool open = QTest::qWaitFor([source] {
            const auto records = source->deviceRecords();
            return !records.isEmpty() && records.first().info.isOpen;
        }, WaitMs);
        if (!open)
            return false;
        const DeviceRecordEntry entry = source->deviceRecords().first();
        if (!devices()->initDevice({{"deviceName", entry.info.deviceName},
                                    {"deviceType", entry.info.deviceType},
                                    {"devicePath", entry.info.devicePath}}))
            return false;
        // The profile's name comes from the device through the request worker.
        if (!QTest::qWaitFor([this] { return !devices()->profileLoading(); }, WaitMs))
            return false;
        manager = qobject_cast<MacroManager*>(
            window->rootContext()->contextProperty(QStringLiteral("ms_macro_manager")).value<QObject*>());
        if (!manager) {
            m_ownManager = new MacroManager(device(), window->promptManager());
            manager = m_ownManager;
            ReadDataHandler* pipeline = reader();
            QObject::connect(manager, &MacroManager::emitGetMacroAtIndex, pipeline, &ReadDataHandler::requestMacro);
            QObject::connect(pipeline, &ReadDataHandler::emitMacroChanged, manager, &MacroManager::onMacroAtIndex);
            QObject::connect(manager, &MacroManager::emitGetMacros, pipeline, &ReadDataHandler::requestMacros);
            QObject::connect(pipeline, &ReadDataHandler::emitGetMacros, manager, &MacroManager::onGetMacros);
            QObject::connect(pipeline, &ReadDataHandler::emitMacroInfoListChanged, manager,
                             [this](const QVariantMap& result) {
                                 m_ownManager->setMacroInfoList(result.value(QStringLiteral("DataList")).toList());
                             });
        }
        sim->clearWrittenReports();
        return true;
    }

    // The macro list read from the mouse through the pipeline.
    bool readMacroList()
    {
        // Shared with the queued call: a second answer queued before the
        // disconnect still runs after this function has returned.
        const auto answered = std::make_shared<bool>(false);
        // Queued behind the manager's own connection, so it runs once the manager took the list.
        const QMetaObject::Connection answer
            = QObject::connect(reader(), &ReadDataHandler::emitMacroInfoListChanged, manager,
                               [answered] { *answered = true; }, Qt::QueuedConnection);
        reader()->requestMacroInfoList();
        const bool done = QTest::qWaitFor([answered] { return *answered; }, WaitMs);
        QObject::disconnect(answer);
        return done;
    }
    // Loads the macro of a row through the pipeline, as selecting the row does.
    bool load(int row)
    {
        // Shared with the queued call: a second answer queued before the
        // disconnect still runs after this function has returned.
        const auto answered = std::make_shared<bool>(false);
        const QMetaObject::Connection answer
            = QObject::connect(reader(), &ReadDataHandler::emitMacroChanged, manager,
                               [answered] { *answered = true; }, Qt::QueuedConnection);
        manager->setCurrentIndex(row);
        manager->getMacroAtIndex(row);
        const bool done = QTest::qWaitFor([answered] { return *answered; }, WaitMs);
        QObject::disconnect(answer);
        return done && manager->recordEnabled();
    }
    // A macro the mouse holds before the test: its name and its slot's bytes.
    void storeMacro(int id, const QByteArray& name, const QByteArray& slot)
    {
        sim->setMemory(nameAddress(id), name.leftJustified(16, '\0', true));
        sim->setMemory(slotAddress(id), slot);
    }
    QByteArray mem(quint32 address, int count) const { return sim->memory(address, count); }

    // Memory writes the mouse received since the last clear.
    int writeCount() const
    {
        int count = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() >= 8 && quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
                ++count;
        }
        return count;
    }

    MacroModel* events() const { return manager->macroModel(); }
    MacroInfoModel* list() const { return manager->macroInfoModel(); }
    QString lastPrompt() const { return prompts.isEmpty() ? QString() : prompts.last().state + ": " + prompts.last().text; }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimNordic54Mouse> sim;
    FakeInputHook* hook = nullptr; // owned by the window
    FakeFileDialogs* dialogs = nullptr; // owned by the window
    std::unique_ptr<ViewHandler> window;
    MacroManager* manager = nullptr;
    QList<ShownPrompt> prompts;

private:
    QTemporaryDir m_home;
    MacroManager* m_ownManager = nullptr;
};

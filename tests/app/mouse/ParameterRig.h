#pragma once

// The parameter page's manager as the program makes it: the main window (not
// shown) with its device list, device manager and request worker, the rows of
// the running program, a simulated KX9PRO found by the real enumeration and
// opened through the real transport, the fake desktop pointer settings handed
// in as the program's platform, profiles in a temporary folder, a fake clock.

#include "BaseDevice.h"
#include "DeviceConfigEngine.h"
#include "DeviceHandler.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "FakeClock.h"
#include "FakeCredentialStore.h"
#include "FakeForegroundWindow.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "HomeAdvertisements.h"
#include "MemorySettingsStore.h"
#include "MsParameterManager.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "WorkerQuiet.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The pipeline's records without its poll thread: the rig polls itself.
class ParameterRigSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

class ParameterRig
{
public:
    static constexpr quint16 Kx9ProWired = 0x418A;
    static constexpr int WaitMs = TestWait::Ms;
    // The menu entry of the parameter page.
    static constexpr int ParameterPage = 23;

    explicit ParameterRig(quint16 pid = Kx9ProWired)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        QStandardPaths::setTestModeEnabled(true);
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<SimMouse>(0x24AE, pid, QStringLiteral("SIMKX9PRO"), 0xFF);
        sim->setProductName(QStringLiteral("SIMKX9PRO"));
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);

        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        ViewHandler::Services services;
        services.credentialStore = new FakeCredentialStore;
        services.settings = new MemorySettingsStore;
        services.systemTheme = new FakeSystemTheme;
        services.foregroundWindow = new FakeForegroundWindow;
        pointer = new FakePointerSettings;
        services.pointerSettings = pointer;
        services.translationsFolder = m_home.filePath("translations");
        services.systemLocale = QLocale(QStringLiteral("en_US"));
        services.deviceList.handler = new ParameterRigSource(DeviceListManager::queryModeForEdition());
        services.deviceList.reader = new PipelineRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        services.deviceList.advertisements->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/"));
        window = std::make_unique<ViewHandler>(nullptr, services);
    }
    ~ParameterRig()
    {
        window.reset();
        backend.removeDevice(sim);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
        PageManagerTable::clear();
    }

    DeviceManager* devices() const { return window->deviceListManager()->deviceManager(); }
    PromptManager* prompts() const { return window->promptManager(); }
    MsParameterManager* manager() const
    {
        return qobject_cast<MsParameterManager*>(devices()->pageManager(QStringLiteral("ms_parameter_manager")));
    }

    // Finds the mouse, waits until it opened and enters it as a click on the list does.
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
        // The profile's name comes from the device through the request worker,
        // and the profile is read in off the window, as the pages wait for it.
        return QTest::qWaitFor([this] { return !devices()->profileLoading(); }, WaitMs);
    }

    // What the page does when it becomes current: loadInfo, then the pipeline's
    // answer and the report-rate read behind it.
    bool openPage()
    {
        MsParameterManager* page = manager();
        if (!page)
            return false;
        QSignalSpy requests(page, &MsParameterManager::emitGetMsParameterInfoList);
        answered = false;
        // Queued behind the manager's own connection, so it runs once the manager took the answer.
        const QMetaObject::Connection answer
            = QObject::connect(window->deviceListManager()->readDataHandler()->reader(),
                               &ReadDataHandler::emitMsParameterChanged, page, [this] { answered = true; },
                               Qt::QueuedConnection);
        page->loadInfo(ParameterPage);
        const bool done = requests.count() == 1 && QTest::qWaitFor([this] { return answered; }, WaitMs);
        QObject::disconnect(answer);
        return done;
    }

    // The worker has written what the page asked and the page has its answers.
    bool workerDone() const
    {
        return WorkerQuiet::waitUntilQuiet(window->deviceListManager()->readDataHandler()->reader());
    }

    // The mouse's profile file as it stands.
    static QJsonObject profile()
    {
        DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
        QFile file(DeviceConfigEngine::instance()->currentConfigPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Memory write and read commands the mouse received for a block that starts at this address.
    int writesAt(quint32 address) const { return transfersAt(SimMemoryDevice::WriteMemory, address); }
    int readsAt(quint32 address) const { return transfersAt(SimMemoryDevice::ReadMemory, address); }

    quint8 byteAt(quint32 address) const { return quint8(sim->memory(address, 1).at(0)); }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimMouse> sim;
    FakePointerSettings* pointer = nullptr; // owned by the window
    std::unique_ptr<ViewHandler> window;
    bool answered = false;

private:
    int transfersAt(quint8 command, quint32 address) const
    {
        int count = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() < 8 || quint8(report.at(2)) != command)
                continue;
            quint32 start = 0;
            for (int i = 3; i >= 0; --i)
                start = (start << 8) | quint8(report.at(4 + i));
            if (start == address)
                ++count;
        }
        return count;
    }

    QTemporaryDir m_home;
};

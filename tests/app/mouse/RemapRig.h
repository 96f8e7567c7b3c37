#pragma once

// The remap page's manager as the program makes it: the main window (not shown)
// with its device list, device manager and request worker, the rows of the
// running program, a simulated mouse of a real model found by the real
// enumeration and opened through the real transport, profiles in a temporary
// home, a fake clock. The page's key buttons are stand-ins with the properties
// the manager sets (the page itself is tested by the program test).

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
#include "KeyModel.h"
#include "MSRemapManager.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimNordic54Mouse.h"
#include "SimTelinkMouse.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The pipeline's records without its poll thread: the rig polls itself.
class RemapRigSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

// A model of the model table, as the simulator plugs it.
struct RemapModel
{
    QString name;
    quint16 pid = 0;
    int interfaceNumber = 1;
    quint8 prefix = 0xFF;
};

class RemapRig
{
public:
    static constexpr int WaitMs = TestWait::Ms;
    static constexpr quint32 KeyTable = 0x600;

    static RemapModel kx9pro() { return {QStringLiteral("KX9PRO"), 0x418A, 1, 0xFF}; }
    static RemapModel lw760() { return {QStringLiteral("LW760"), 0x4500, 1, 0xFF}; }
    static RemapModel kx0() { return {QStringLiteral("KX0"), 0x4610, 1, 0xFF}; }
    // A Telink 83 mouse, met through its receiver only.
    static RemapModel w360Smart() { return {QStringLiteral("W360 Smart"), 0x18D1, 2, 0xA5}; }

    explicit RemapRig(const RemapModel& model = kx9pro())
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        QStandardPaths::setTestModeEnabled(true);
        Clock::install(&clock);
        HidBackend::install(&backend);
        // The LW series keeps its settings in the Telink memory map, the KX0 in the
        // Nordic-54 one; the others answer as the generic mouse.
        if (model.name.startsWith(QLatin1String("LW"))) {
            sim = std::make_shared<SimTelinkMouse>(0x24AE, model.pid, QStringLiteral("SIMREMAP"), model.prefix);
        } else if (model.name == QLatin1String("KX0")) {
            sim = std::make_shared<SimNordic54Mouse>(0x24AE, model.pid, QStringLiteral("SIMREMAP"), model.prefix);
        } else {
            generic = std::make_shared<SimMouse>(0x24AE, model.pid, QStringLiteral("SIMREMAP"), model.prefix);
            sim = generic;
        }
        sim->setProductName(model.name);
        sim->addInterface(model.interfaceNumber, {0x0E, 0x02});
        backend.addDevice(sim);

        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        ViewHandler::Services services;
        services.credentialStore = new FakeCredentialStore;
        services.settings = new MemorySettingsStore;
        services.systemTheme = new FakeSystemTheme;
        services.foregroundWindow = new FakeForegroundWindow;
        services.pointerSettings = new FakePointerSettings;
        services.translationsFolder = m_home.filePath("translations");
        services.systemLocale = QLocale(QStringLiteral("en_US"));
        services.deviceList.handler = new RemapRigSource(DeviceListManager::queryModeForEdition());
        services.deviceList.reader = new PipelineRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        services.deviceList.advertisements->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/"));
        window = std::make_unique<ViewHandler>(nullptr, services);
    }
    ~RemapRig()
    {
        qDeleteAll(m_items);
        window.reset();
        backend.removeDevice(sim);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
        PageManagerTable::clear();
    }

    DeviceManager* devices() const { return window->deviceListManager()->deviceManager(); }
    PromptManager* prompts() const { return window->promptManager(); }
    MSRemapManager* manager() const
    {
        return qobject_cast<MSRemapManager*>(devices()->pageManager(QStringLiteral("ms_remap_manager")));
    }

    // The path of the AI assistant's list, beside the program's data folder.
    static QString aiListPath()
    {
        return QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).path()
               + QStringLiteral("/zorvi-ai-assistant/third-party-ai.json");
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

    // The page's key buttons: one stand-in per key row, registered as the page does.
    void makeButtons()
    {
        QQmlComponent component(window->engine());
        component.setData("import QtQuick 2.15\n"
                          "Item { property int m_index: -1; property string keyFuncName: \"\";"
                          " property string keyFuncIcon: \"\"; property string macroID: \"\"; state: \"default\";"
                          " states: [State { name: \"default\" }, State { name: \"mouse\" }, State { name: \"keyboard\" },"
                          " State { name: \"multimedia\" }, State { name: \"macro\" }, State { name: \"disable\" }] }",
                          QUrl());
        for (int row = 0; row < manager()->keyModel()->rowCount(); ++row) {
            auto* button = qobject_cast<QQuickItem*>(component.create());
            QVERIFY2(button, qPrintable(component.errorString()));
            button->setProperty("m_index", row);
            m_items.append(button);
            buttons.append(button);
            manager()->appendToItemList(button);
        }
    }

    // What the page does when it is shown: loadInfo, then the key list's answer.
    bool load()
    {
        MSRemapManager* page = manager();
        if (!page)
            return false;
        if (buttons.isEmpty())
            makeButtons();
        // Shared with the queued call: a second answer queued before the
        // disconnect still runs after this function has returned.
        const auto answered = std::make_shared<bool>(false);
        // Queued behind the manager's own connection, so it runs once the manager took the answer.
        const QMetaObject::Connection answer
            = QObject::connect(window->deviceListManager()->readDataHandler()->reader(),
                               &ReadDataHandler::emitKeyInfoListChanged, page, [answered] { *answered = true; },
                               Qt::QueuedConnection);
        page->loadInfo();
        const bool done = QTest::qWaitFor([answered] { return *answered; }, WaitMs);
        QObject::disconnect(answer);
        return done;
    }

    bool start()
    {
        return enterMouse() && manager() && load() && manager()->keyInfoLoaded();
    }

    // The row of the key model named `name` (its alias, for example "Left").
    int row(const QString& name) const
    {
        const QVector<LayoutKeyInfo> rows = manager()->keyModel()->keyList();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).name == name)
                return i;
        }
        return -1;
    }
    int keyId(const QString& name) const { return manager()->keyModel()->keyList().value(row(name)).layoutID; }
    QQuickItem* button(const QString& name) const { return buttons.value(row(name)); }
    QString display(const QString& name) const
    {
        QQuickItem* item = button(name);
        return item ? item->property("state").toString() + QLatin1Char('|') + item->property("keyFuncName").toString()
                    : QString();
    }
    QByteArray entry(const QString& name) const { return sim->memory(KeyTable + 4 * quint32(keyId(name)), 4); }

    // Creates the controls of tab `tab` in a content area of the rig's own.
    QList<QQuickItem*> controls(int tab)
    {
        if (!m_content) {
            m_content = new QQuickItem;
            m_items.append(m_content);
        }
        manager()->instCharControls(tab, m_content);
        return manager()->charControls();
    }
    // The control of `keyword` in the first key-function tab that holds it.
    QQuickItem* control(const QString& keyword)
    {
        for (int tab = 0; tab < 3; ++tab) {
            for (QQuickItem* item : controls(tab)) {
                if (item->property("keyword").toString() == keyword)
                    return item;
            }
        }
        return nullptr;
    }
    // A control of a function of the key-code table that no tab of the page offers.
    QQuickItem* tableControl(const QString& keyword)
    {
        const KeyCodeInfo function = KeyBoardDataHandler::loadKeyCodeTable({{"country", "standard"}}).value(keyword);
        if (function.keywords.isEmpty())
            return nullptr;
        auto* item = new QQuickItem;
        m_items.append(item);
        item->setProperty("keyword", keyword);
        item->setProperty("code", function.code);
        item->setProperty("mCode", function.mCode);
        item->setProperty("type", function.type);
        item->setProperty("stype", function.stype);
        item->setProperty("alias", function.alias);
        item->setProperty("img", function.image);
        return item;
    }
    // A cell of the AI grid, as the page's grid gives it to the manager.
    QQuickItem* aiCell(int row)
    {
        const CharModel* model = manager()->charModel();
        auto* cell = new QQuickItem;
        m_items.append(cell);
        const QModelIndex index = model->index(row);
        cell->setProperty("code", model->data(index, CharModel::CodeRole));
        cell->setProperty("type", model->data(index, CharModel::TypeRole));
        cell->setProperty("stype", model->data(index, CharModel::StypeRole));
        cell->setProperty("alias", model->data(index, CharModel::AliasRole));
        return cell;
    }
    // A combination slot of the page.
    QQuickItem* slot(int index)
    {
        auto* item = new QQuickItem;
        m_items.append(item);
        item->setProperty("m_index", index);
        item->setProperty("text", QString());
        return item;
    }

    // Reports the mouse received since the last clear.
    int reportsSent() const { return sim->writtenReports().size(); }
    // Reports other than memory reads since the last clear: the request worker may
    // read the mouse at any time, a refused function must write nothing.
    int nonReadReports() const
    {
        int count = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() <= 2 || quint8(report.at(2)) != SimMemoryDevice::ReadMemory)
                ++count;
        }
        return count;
    }
    // Memory writes the mouse received since the last clear.
    int memoryWrites() const
    {
        int count = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() > 2 && quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
                ++count;
        }
        return count;
    }

    static QJsonObject profile()
    {
        const QString path = DeviceConfigEngine::instance()->currentConfigPath();
        DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimMemoryDevice> sim;
    // The same mouse when it answers as the generic mouse (its failures can be staged).
    std::shared_ptr<SimMouse> generic;
    std::unique_ptr<ViewHandler> window;
    QList<QQuickItem*> buttons;

private:
    QTemporaryDir m_home;
    QQuickItem* m_content = nullptr;
    QList<QObject*> m_items;
};

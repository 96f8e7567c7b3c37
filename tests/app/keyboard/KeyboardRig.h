#pragma once

// The keyboard pages as the program makes them: the main window (not shown) with
// its device list, device manager and request worker, the rows of the running
// program, a simulated Z80 (or another keyboard model) found by the real
// enumeration and opened through the real transport, settings in a temporary
// home, a fake clock. The keyboard picture's key items are the real QML items
// the keyboard view builds from the model's device profile.

#include "BaseDevice.h"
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
#include "KBRemapManager.h"
#include "KBServiceManager.h"
#include "KeyBoardDataHandler.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "WorkerQuiet.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The pipeline's records without its poll thread: the rig polls itself.
class KeyboardRigSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

struct KeyboardModel
{
    QString name;
    quint16 pid = 0;
    int interfaceNumber = 0;
    // Report ids of the keyboard's own notices beyond the family's (the WCH585
    // boards send theirs under 0x0C); empty keeps the plain collections.
    QList<quint8> noticeIds = {};
};

class KeyboardRig
{
public:
    static constexpr int WaitMs = TestWait::Ms;

    static KeyboardModel z80() { return {QStringLiteral("Z80"), 0x4823, 0}; }
    static KeyboardModel y700() { return {QStringLiteral("Y700diy-98"), 0x4805, 2}; }

    // The factory key records of a model's own layout: every key its own code, Fn
    // the Fn function; modifiers as their modifier bit.
    static QMap<int, QByteArray> factoryKeys(const QString& model)
    {
        QMap<int, QByteArray> records;
        const QHash<QString, KeyCodeInfo> table = KeyBoardDataHandler::loadKeyCodeTable({{"country", "standard"}});
        const KeyboardConfigInfo layout = KeyBoardDataHandler::loadConfigInfo(model);
        for (const KeyRect& key : layout.keys) {
            const KeyCodeInfo info = table.value(key.name);
            QByteArray record(16, '\0');
            if (key.name == QLatin1String("Fn")) {
                record[0] = 9;
                record[1] = 1;
            } else if (info.type == 1 && info.code >= 0xE0 && info.code <= 0xE7) {
                record[0] = 1;
                record[2] = char(1 << (info.code - 0xE0));
            } else if (info.type == 1) {
                record[0] = 1;
                record[1] = 1;
                record[3] = char(info.code);
            } else {
                continue;
            }
            records.insert(key.key, record);
        }
        return records;
    }

    explicit KeyboardRig(const KeyboardModel& model = z80())
        : m_model(model)
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        QStandardPaths::setTestModeEnabled(true);
        Clock::install(&clock);
        HidBackend::install(&backend);
        SimKeyboard::Options options;
        options.analog = true;
        options.keyRecords = factoryKeys(model.name);
        sim = std::make_shared<SimKeyboard>(0x24AE, model.pid, QStringLiteral("SIMKBREMAP"), 0xFF, options);
        sim->setProductName(model.name);
        if (model.noticeIds.isEmpty()) {
            sim->addInterface(model.interfaceNumber, {0x0E, 0x02});
        } else {
            const QList<quint8> commandIds = SimDevice::commandReportIds();
            sim->addInterface(model.interfaceNumber,
                              QList<SimCollection>{SimDevice::vendorCollection(0x0E, commandIds, commandIds),
                                                   SimDevice::vendorCollection(
                                                       0x02, SimDevice::deviceReportIds() + model.noticeIds)});
        }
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
        services.deviceList.handler = new KeyboardRigSource(DeviceListManager::queryModeForEdition());
        services.deviceList.reader = new PipelineRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        services.deviceList.advertisements->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/"));
        window = std::make_unique<ViewHandler>(nullptr, services);
    }
    ~KeyboardRig()
    {
        window.reset();
        backend.removeDevice(sim);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
        PageManagerTable::clear();
    }

    DeviceManager* devices() const { return window->deviceListManager()->deviceManager(); }
    PromptManager* prompts() const { return window->promptManager(); }
    ReadDataHandler* worker() const { return window->deviceListManager()->readDataHandler()->reader(); }
    KBRemapManager* remap() const
    {
        return qobject_cast<KBRemapManager*>(devices()->pageManager(QStringLiteral("kb_remap_manager")));
    }
    KBServiceManager* keyboardView() const
    {
        return qobject_cast<KBServiceManager*>(devices()->pageManager(QStringLiteral("kb_service_manager")));
    }
    BaseDevice* device() const { return m_device; }
    // The pages write the keyboard on the worker: waits until the writes asked
    // so far have been answered and their answers taken.
    bool writesAnswered() const { return WorkerQuiet::waitUntilQuiet(worker()); }

    // Finds the keyboard, waits until it opened and enters it as a click on the list does.
    bool enterKeyboard()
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
        m_device = entry.device;
        // A named configuration, so that entering selects its profile and the
        // pages' saves land in it.
        const int current = m_device->getCurConfig().value("DataMap").toMap().value("ConfigID").toInt();
        if (m_device->getConfigName(current).isEmpty() && !m_device->setConfigName(current, QStringLiteral("Office")))
            return false;
        if (!devices()->initDevice({{"deviceName", entry.info.deviceName},
                                    {"deviceType", entry.info.deviceType},
                                    {"devicePath", entry.info.devicePath}}))
            return false;
        // The profile's name comes from the device through the request worker,
        // and the profile is read in off the window, as the pages wait for it.
        return QTest::qWaitFor([this] { return !devices()->profileLoading(); }, WaitMs);
    }

    // Waits until the worker has answered `signal` to the manager (queued behind
    // the manager's own connection, so the manager has taken the answer).
    template <typename Signal>
    bool waitAnswer(Signal signal, const std::function<void()>& request)
    {
        // Shared with the queued call: a second answer queued before the
        // disconnect still runs after this function has returned.
        const auto answered = std::make_shared<bool>(false);
        const QMetaObject::Connection answer
            = QObject::connect(worker(), signal, remap(), [answered] { *answered = true; }, Qt::QueuedConnection);
        request();
        const bool done = QTest::qWaitFor([answered] { return *answered; }, WaitMs);
        QObject::disconnect(answer);
        return done;
    }

    // What the page does when it is shown: loadInfo, then the whole read chain.
    bool load()
    {
        if (!remap())
            return false;
        return waitAnswer(&ReadDataHandler::emitRemapConfigChanged, [this] { remap()->loadInfo(2); });
    }
    bool start() { return enterKeyboard() && load(); }

    // The key item whose keyword (keycode.json) is `keyword`.
    QQuickItem* key(const QString& keyword) const
    {
        for (const QPointer<QQuickItem>& item : keyboardView()->keyItems()) {
            if (item && item->property("keywords").toString() == keyword)
                return item;
        }
        return nullptr;
    }
    int keyId(const QString& keyword) const { return key(keyword) ? key(keyword)->property("layoutKey").toInt() : -1; }
    // The keyboard's record of a key on a layer, as the device reads it back. The
    // read asks for every key, as the page does: the keyboard writes only keys of
    // the key list it read last.
    QVariantMap readBack(const QString& keyword, int layer = 0) const
    {
        QVariantList all;
        for (const QPointer<QQuickItem>& item : keyboardView()->keyItems())
            all << item->property("layoutKey").toInt();
        const QVariantList entries = m_device->getKeyInfoList(all, layer).value(QStringLiteral("DataList")).toList();
        for (const QVariant& entry : entries) {
            if (entry.toMap().value(QStringLiteral("KeyID")).toInt() == keyId(keyword))
                return entry.toMap();
        }
        return {};
    }
    // The record address of a key on a layer in the keyboard's current configuration.
    quint32 recordAddress(int keyId, int layer = 0, int configuration = 0) const
    {
        return SimKeyboard::configBase(configuration) + 0x1000 * quint32(layer + 1) + 16 * quint32(keyId);
    }
    QString captions(const QString& keyword) const
    {
        QQuickItem* item = key(keyword);
        return item ? item->property("state").toString() + QLatin1Char('|') + item->property("centerText").toString()
                          + QLatin1Char('|') + item->property("url").toString() + QLatin1Char('|')
                          + item->property("tglText").toString()
                    : QString();
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimKeyboard> sim;
    std::unique_ptr<ViewHandler> window;

private:
    QTemporaryDir m_home;
    KeyboardModel m_model;
    BaseDevice* m_device = nullptr;
};

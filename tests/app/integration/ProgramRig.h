#pragma once

// The whole program built the way `main` builds it (KbayProgram), with its own
// enumeration thread, request worker and main view, over simulated devices of
// real models behind the HID seam, with settings in a temporary folder and the
// integration clock. Tests act where a user acts: the device list page of the
// main view, the pairing page's manager calls, the devices' own reports.

#include "BaseDevice.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "DeviceRecordSource.h"
#include "FakeForegroundWindow.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "IntegrationClock.h"
#include "KbayProgram.h"
#include "SettingsStore.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
// By its path: the station screenshot program, which is not a test, includes this rig too.
#include "TestWait.h"
#include "ViewHandler.h"

#include <QNetworkProxy>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ProgramRig
{
public:
    // Product ids of the model table.
    static constexpr quint16 Kx9ProWired = 0x418A;
    static constexpr quint16 Lw760Receiver = 0x1870;
    // The cable product id of the demo's keyboard, the Y700diy-98.
    static constexpr quint16 Y700diy98Wired = 0x4805;
    static constexpr int WaitMs = TestWait::Ms;

    ProgramRig()
    {
        // The settings file, the profile files and the downloads go to the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        // The maker's web services stay out of reach: every request goes to a
        // proxy on a closed local port and fails at once.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~ProgramRig()
    {
        clock.stopHolding();
        program.reset();
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    void start()
    {
        KbayProgram::Platform platform;
        platform.systemTheme = new FakeSystemTheme;
        platform.foregroundWindow = new FakeForegroundWindow;
        // The desktop's pointer settings stay untouched.
        platform.pointerSettings = new FakePointerSettings;
        platform.translationsFolder = m_home.filePath("translations");
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        program = std::make_unique<KbayProgram>(platform);
    }

    ViewHandler* window() const { return program->window(); }
    DeviceListManager* list() const { return window()->deviceListManager(); }
    DeviceManager* manager() const { return list()->deviceManager(); }
    SettingsStore* settings() const { return window()->configEngine(); }

    // A simulated mouse of the generic memory map plugged in under a product id.
    std::shared_ptr<SimMouse> plugMouse(quint16 pid, const QString& serial)
    {
        auto sim = std::make_shared<SimMouse>(0x24AE, pid, serial, 0xFF);
        sim->setProductName(serial);
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        return sim;
    }
    static QString pathOf(const std::shared_ptr<SimMouse>& sim) { return QString::fromUtf8(sim->commandPath()); }

    // The row of the device list that shows this path, -1 when none does.
    int rowOf(const QString& path) const
    {
        DeviceModel* model = list()->deviceModel();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->get(row).value(QStringLiteral("devicePath")).toString() == path)
                return row;
        }
        return -1;
    }
    // The device object of the listed record on this path, once it has opened.
    BaseDevice* openDevice(const QString& path) const
    {
        for (const DeviceRecordEntry& entry : list()->deviceHandler()->deviceRecords()) {
            if (entry.info.devicePath == path && entry.info.isOpen)
                return entry.device;
        }
        return nullptr;
    }
    // Listed on the device list page, with its device opened.
    bool listedAndOpen(const QString& path) const { return rowOf(path) >= 0 && openDevice(path); }
    bool waitListedAndOpen(const QString& path) const
    {
        return QTest::qWaitFor([&] { return listedAndOpen(path); }, WaitMs);
    }

    QQuickItem* item(const char* objectName) const
    {
        QQuickItem* root = window()->rootObject();
        return root ? root->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
    }
    // The item of that object name among the visual children of root, at any
    // depth (the pages and rows that views and loaders create are no QObject
    // children of the view).
    static QQuickItem* itemNamed(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = itemNamed(child, name))
                return found;
        }
        return nullptr;
    }
    // The main view shows the device list (not the page of an entered device).
    bool onDeviceList() const
    {
        QQuickItem* switcher = item("switch_view");
        return switcher && switcher->property("currentIndexID").toInt() == 0 && item("deviceListPage");
    }
    // What a click on a device of the list does: select its row, then enter it.
    bool enter(const QString& path)
    {
        QQuickItem* page = item("deviceListPage");
        const int row = rowOf(path);
        if (!page || row < 0)
            return false;
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
        QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
        QQuickItem* switcher = item("switch_view");
        return manager()->inited() && manager()->currentDevice() == openDevice(path) && switcher
            && switcher->property("currentIndexID").toInt() == 1;
    }

    IntegrationClock clock;
    SimHidBackend backend;
    std::unique_ptr<KbayProgram> program;

private:
    QTemporaryDir m_home;
};

#pragma once

// The whole program the way `main` builds it on a scenario file: the simulator
// from KBAY_SIMULATE (SimScenario::installFromEnvironment, with the simulated
// devices' memory in the cache folder), then KbayProgram over fake platform
// facilities, with the integration clock. The settings, cache and data folders
// are given, so that a second rig on the same folders is the same program
// started again.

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
#include "SimDevice.h"
#include "SimHidBackend.h"
#include "SimScenario.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QDir>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QtTest>

#include <memory>

class ScenarioProgramRig
{
public:
    static constexpr int WaitMs = TestWait::Ms;

    ScenarioProgramRig(const QString& home, const QString& scenario)
    {
        qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(home).filePath("cache").toUtf8());
        qputenv("KBAY_SIMULATE", scenario.toUtf8());
        // The maker's web services stay out of reach.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
        Clock::install(&clock);
        QString error;
        backend = SimScenario::installFromEnvironment(&error);
        if (!backend)
            qWarning("The scenario did not load: %s", qPrintable(error));
        KbayProgram::Platform platform;
        platform.systemTheme = new FakeSystemTheme;
        platform.foregroundWindow = new FakeForegroundWindow;
        platform.pointerSettings = new FakePointerSettings;
        platform.translationsFolder = QDir(home).filePath("translations");
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        if (backend)
            program = std::make_unique<KbayProgram>(platform);
    }
    // The program ends, then the simulator (which keeps the devices' memory).
    ~ScenarioProgramRig()
    {
        clock.stopHolding();
        program.reset();
        HidBackend::install(nullptr);
        backend.reset();
        Clock::install(nullptr);
        qunsetenv("KBAY_SIMULATE");
    }

    ViewHandler* window() const { return program->window(); }
    DeviceListManager* list() const { return window()->deviceListManager(); }
    DeviceManager* manager() const { return list()->deviceManager(); }
    SettingsStore* settings() const { return window()->configEngine(); }

    std::shared_ptr<SimDevice> simDevice(const QString& serial) const
    {
        for (const auto& device : backend->devices()) {
            if (device->serialNumber() == serial)
                return device;
        }
        return nullptr;
    }

    // The item of that name among the visual children of `root`, at any depth
    // (the pages that a Repeater's loaders create are no QObject children).
    static QQuickItem* findItem(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* item(const char* name) const { return findItem(window()->rootObject(), QString::fromLatin1(name)); }

    int rows() const
    {
        DeviceModel* model = list()->deviceModel();
        return model ? model->rowCount() : 0;
    }
    QString pathAt(int row) const
    {
        return list()->deviceModel()->get(row).value(QStringLiteral("devicePath")).toString();
    }
    QString nameAt(int row) const
    {
        const QVariantMap data = list()->deviceModel()->get(row);
        const QString name = data.value(QStringLiteral("deviceName")).toString();
        return name.isEmpty() ? data.value(QStringLiteral("devicePath")).toString() : name;
    }
    BaseDevice* openDevice(const QString& path) const
    {
        for (const DeviceRecordEntry& entry : list()->deviceHandler()->deviceRecords()) {
            if (entry.info.devicePath == path && entry.info.isOpen)
                return entry.device;
        }
        return nullptr;
    }
    int rowOf(const QString& path) const
    {
        for (int row = 0; row < rows(); ++row) {
            if (pathAt(row) == path)
                return row;
        }
        return -1;
    }
    // The device list shows `count` devices, every one opened.
    bool waitListed(int count) const
    {
        return QTest::qWaitFor([&] {
            if (rows() < count)
                return false;
            for (int row = 0; row < rows(); ++row) {
                if (!openDevice(pathAt(row)))
                    return false;
            }
            return true;
        }, WaitMs);
    }
    bool onDeviceList() const
    {
        QQuickItem* switcher = item("switch_view");
        return switcher && switcher->property("currentIndexID").toInt() == 0 && item("deviceListPage");
    }
    // What a click on a device of the list does: select its row, then enter it;
    // true once the device page shows it.
    bool enter(const QString& path)
    {
        QQuickItem* page = item("deviceListPage");
        const int row = rowOf(path);
        if (!page || row < 0)
            return false;
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
        QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
        return QTest::qWaitFor([&] {
            QQuickItem* switcher = item("switch_view");
            return manager()->inited() && manager()->currentDevice() == openDevice(path) && switcher
                && switcher->property("currentIndexID").toInt() == 1 && item("devicePage");
        }, WaitMs);
    }
    // A click on the centre of an item of the main view.
    void click(QQuickItem* target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    IntegrationClock clock;
    std::unique_ptr<SimHidBackend> backend;
    std::unique_ptr<KbayProgram> program;
};

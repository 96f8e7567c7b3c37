#pragma once

// A main window over settings held in memory and fake desktop services, with an
// idle device list: the program's own settings object as the window makes it,
// for the settings tests and the settings pages' tests.

#include "ConfigSetManager.h"
#include "DeviceRequestQueue.h"
#include "FakeAutostartEntries.h"
#include "FakeFileDialogs.h"
#include "FakeForegroundWindow.h"
#include "FakeSystemNotifications.h"
#include "FakeSystemTheme.h"
#include "FakeUrlOpener.h"
#include "HomeAdvertisements.h"
#include "MemorySettingsStore.h"
#include "PipelineDeviceSource.h"
#include "ViewHandler.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

class AppSettingsRig
{
    // Made first and removed last: the window reads it until it is gone.
    QTemporaryDir m_translations;

public:
    // The device records of the enumeration, without its poll thread.
    class IdleDevices : public PipelineDeviceSource
    {
    public:
        IdleDevices() : PipelineDeviceSource(1) {}
        void start() override {}
    };

    // `stored` is the settings file, `defaults` the installation's template;
    // `autostart` replaces the fake list of login programs (owned from then on).
    explicit AppSettingsRig(const QJsonObject& stored = QJsonObject(), const QJsonObject& defaults = QJsonObject(),
                            AutostartEntries* autostart = nullptr)
    {
        settings = new MemorySettingsStore;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            settings->setValue(it.key(), it.value());
        settings->setTemplate(defaults);
        ViewHandler::Services services;
        services.settings = settings;
        services.systemTheme = new FakeSystemTheme;
        services.foregroundWindow = new FakeForegroundWindow;
        services.fileDialogs = dialogs = new FakeFileDialogs;
        services.urlOpener = opener = new FakeUrlOpener;
        fakeAutostart = autostart ? nullptr : new FakeAutostartEntries;
        services.autostartEntries = autostart ? autostart : fakeAutostart;
        services.systemNotifications = notifications = new FakeSystemNotifications;
        services.translationsFolder = m_translations.path();
        services.systemLocale = QLocale(QStringLiteral("en_US"));
        services.deviceList.handler = new IdleDevices;
        services.deviceList.reader = new DeviceRequestQueue;
        services.deviceList.advertisements = new HomeAdvertisements;
        services.deviceList.advertisements->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/"));
        view = std::make_unique<ViewHandler>(nullptr, services);
    }

    ConfigSetManager* manager() const { return view->configSetManager(); }
    // The stored value as the settings file holds it.
    QJsonValue stored(const QString& key) const { return settings->values().value(key); }

    MemorySettingsStore* settings = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakeUrlOpener* opener = nullptr;
    FakeAutostartEntries* fakeAutostart = nullptr;
    FakeSystemNotifications* notifications = nullptr;
    std::unique_ptr<ViewHandler> view;
};

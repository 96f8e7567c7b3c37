#pragma once

// Shared by the kit installation's and life cycle's tests: the simulated kit
// device on the fake clock (KitRig), the fake registry with the endpoint tree,
// the fake service graph with the audio service, the fake Bluetooth devices, a
// data folder of the test's own, and the stand-in plug-in's call log.

#include "FakeBluetoothDevices.h"
#include "FakeRegistry.h"
#include "FakeServiceManager.h"
#include "KitEndpointFixture.h"
#include "KitRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class KitInstallRig
{
public:
    KitInstallRig()
    {
        Registry::install(&registry);
        ServiceManager::install(&services);
        BluetoothDevices::install(&bluetooth);
        services.addService(QStringLiteral("AudioSrv"), ServiceManager::State::Running,
                            {QStringLiteral("AudioEndpointBuilderClient")}, 500, 500);
        services.addService(QStringLiteral("AudioEndpointBuilderClient"), ServiceManager::State::Running);
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
        qputenv("KIT_PLUGIN_LOG", QFile::encodeName(folder.filePath(QStringLiteral("plugin.log"))));
        qunsetenv("KIT_PLUGIN_RESULT");
    }
    ~KitInstallRig()
    {
        BluetoothDevices::install(nullptr);
        ServiceManager::install(nullptr);
        Registry::install(nullptr);
    }
    KitInstallRig(const KitInstallRig&) = delete;
    KitInstallRig& operator=(const KitInstallRig&) = delete;

    // "register" and "unregister", one a line, as the plug-in was called.
    QStringList pluginCalls() const
    {
        QFile log(folder.filePath(QStringLiteral("plugin.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString dataFolder() const { return folder.filePath(QStringLiteral("data/VuqSoundKit")); }

    // The TZ6's two endpoints, with these effect values (none: no FxProperties).
    void addTz6(const QMap<QString, QVariant>* renderFx, const QMap<QString, QVariant>* captureFx)
    {
        KitFixture::addEndpoint(registry, false, KitFixture::renderId(), KitFixture::tz6InstancePath(),
                                QStringLiteral("Speakers"), renderFx);
        KitFixture::addEndpoint(registry, true, KitFixture::captureId(), KitFixture::tz6InstancePath(),
                                QStringLiteral("Microphone"), captureFx);
    }

    KitRig kit;
    FakeRegistry registry;
    FakeServiceManager services;
    FakeBluetoothDevices bluetooth;
    QTemporaryDir folder;
};

#pragma once

// The whole program the way `main` builds it on a scenario file: the simulator
// from KBAY_SIMULATE (SimScenario::installFromEnvironment, with the simulated
// devices' memory in the cache folder), then KbayProgram over fake platform
// facilities, with the integration clock. The settings, cache and data folders
// are given, so that a second rig on the same folders is the same program
// started again.

#include "HidBackend.h"
#include "IntegrationClock.h"
#include "RunningProgramView.h"
#include "SimDevice.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QDir>
#include <QNetworkProxy>

#include <memory>

class ScenarioProgramRig : public RunningProgramView
{
public:
    ScenarioProgramRig(const QString& home, const QString& scenario)
    {
        qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(home).filePath("cache").toUtf8());
        qputenv("KBAY_SIMULATE", scenario.toUtf8());
        // The maker's web services stay out of reach: every test program points
        // them at a loopback port that refuses (MakerServicesOffline.cpp).
        Clock::install(&clock);
        QString error;
        backend = SimScenario::installFromEnvironment(&error);
        if (!backend)
            qWarning("The scenario did not load: %s", qPrintable(error));
        else
            program = std::make_unique<KbayProgram>(testPlatform(QDir(home).filePath("translations")));
    }
    // The program ends, then the simulator (which keeps the devices' memory).
    ~ScenarioProgramRig() override
    {
        clock.stopHolding();
        program.reset();
        HidBackend::install(nullptr);
        backend.reset();
        Clock::install(nullptr);
        qunsetenv("KBAY_SIMULATE");
    }

    ViewHandler* window() const override { return program->window(); }

    std::shared_ptr<SimDevice> simDevice(const QString& serial) const
    {
        for (const auto& device : backend->devices()) {
            if (device->serialNumber() == serial)
                return device;
        }
        return nullptr;
    }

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
    // The device list shows `count` devices, every one opened and every exchange
    // of the list made.
    bool waitListed(int count) const
    {
        return QTest::qWaitFor([&] {
            passSettlePause();
            if (rows() < count || list()->exchangesPending())
                return false;
            for (int row = 0; row < rows(); ++row) {
                if (!openDevice(pathAt(row)))
                    return false;
            }
            return true;
        }, WaitMs);
    }

    IntegrationClock clock;
    std::unique_ptr<SimHidBackend> backend;
    std::unique_ptr<KbayProgram> program;
};

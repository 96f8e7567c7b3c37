#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "ShotPanel.h"
#include "ShotScenario.h"
#include "SimDevice.h"
#include "StationOverviewManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QSignalSpy>

// Renders the station tab of the overview for the demo's U6 PLUS into a PNG file
// for a person to look at: shot_StationOverview <scenario file> <output file> [dark].
// The station is the demo scenario's simulated one, opened through the device
// factory and the real transport.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString output = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("overview_station.png"));
    const bool dark = argc > 3 && QByteArray(argv[3]) == "dark";

    ShotScenario devices;
    if (!devices.load(scenario))
        return 1;
    std::shared_ptr<SimDevice> sim;
    for (const auto& device : devices.backend.devices()) {
        if (device->productName() == QLatin1String("U6 PLUS"))
            sim = device;
    }
    if (!sim) {
        qCritical("the scenario has no U6 PLUS");
        return 1;
    }
    BaseDevice* station = DeviceFactory::getDevice(QStringLiteral("U6 PLUS"), QStringLiteral("wired"));
    QSignalSpy opened(station, &BaseDevice::emitOpenDeviceSucceed);
    station->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                        QString(), QStringLiteral("wired"));
    if (!opened.wait(5000)) {
        qCritical("the simulated station did not open");
        return 1;
    }

    MQuickView view(0, 0);
    auto* settings = new MemorySettingsStore(&view);
    view.setConfigEngine(settings);
    StationOverviewManager overview;
    view.rootContext()->setContextProperty(QStringLiteral("station_overview_manager"), &overview);
    overview.setDevice(station);

    const int result = ShotPanel::render(view, QStringLiteral("qrc:/Overview/StOverviewPanel.qml"), dark, output);
    station->closeDevice();
    delete station;
    return result;
}

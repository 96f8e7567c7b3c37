#include "MemorySettingsStore.h"
#include "MQuickView.h"
#include "MouseTestFixture.h"
#include "OverviewManager.h"
#include "ShotPanel.h"
#include "StationOverviewManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>

// Renders the overview panel of a simulated mouse into a PNG file for a person
// to look at: shot_Overview <output file> [dark].
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Q_INIT_RESOURCE(OverviewTestData);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("overview_mouse.png"));
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    // The simulated mouse, opened through the real transport; a few settings
    // differ from the factory ones so that the page shows a remapped button.
    MouseRig rig(QStringLiteral("wired"), QStringLiteral("ZV Overview Mouse"));
    if (!rig.open()) {
        qCritical("the simulated mouse did not open");
        return 1;
    }
    rig.mouse->setDeviceInfo({{"DeviceName", "ZV Overview Mouse"}, {"DeviceType", 1}, {"ChipType", 0},
                              {"ConnectType", "wired"}});
    rig.sim->setFirmwareVersion(207);
    if (!rig.mouse->setKey({{"KeyID", 6}, {"KeyType", 2}, {"KeyInfo", QVariantMap{{"KeyCode", 0xCD}}}}))
        qWarning("the forward button could not be remapped");

    MQuickView view(0, 0);
    auto* settings = new MemorySettingsStore(&view);
    settings->setTemplate(QJsonObject{{"IsUserControlSize", "true"}, {"UserScale", 1.25},
                                      {"StartUpAuto", "true"}, {"PopWindow", "true"}});
    view.setConfigEngine(settings);
    OverviewManager overview(&view);
    StationOverviewManager station;
    view.rootContext()->setContextProperty(QStringLiteral("overview_manager"), &overview);
    view.rootContext()->setContextProperty(QStringLiteral("station_overview_manager"), &station);
    overview.setDevice(rig.mouse.get());

    return ShotPanel::render(view, QStringLiteral("qrc:/Overview/MsOverviewPanel.qml"), dark, output);
}

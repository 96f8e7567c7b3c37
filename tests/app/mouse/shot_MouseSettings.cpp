#include "InteractiveManager.h"
#include "ShotProgram.h"
#include "ShotScenario.h"

#include <QApplication>
#include <QTimer>

// Renders the settings page of the simulated KX9PRO, entered from the device list
// of the program as main builds it, into a PNG file for a person to look at:
// shot_MouseSettings <output folder> [light|dark].
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    ShotProgram program(argc, argv, QStringLiteral("kbay_mouse_settings"));
    program.started([&] {
        // What a click on the settings entry of the module bar does.
        program.enterPage(QStringLiteral("KX9PRO"), QString(), InteractiveManager::MsSettings, 1500, [&] {
            program.save();
            program.finish();
        });
    });
    app.exec();
    return program.result();
}

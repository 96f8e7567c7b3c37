#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimNordic54Mouse.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

// Renders the profiles page of a simulated KX9 MAX V2 with three configurations
// (the third current and default) into a PNG for a person to look at, the program
// built as it builds itself:
//   shot_Profiles <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, 0x4B08, QStringLiteral("SIMPROFILES"), 0xFF);
    mouse->setProductName(QStringLiteral("KX9 MAX V2"));
    mouse->addInterface(1, {0x0E, 0x02});
    const QStringList names = {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")};
    for (int id = 0; id < SimNordic54Mouse::configCount(mouse->layout()); ++id)
        mouse->setConfigName(id, id < names.size() ? names.at(id) : QString());
    mouse->setMemory(SimNordic54Mouse::ConfigWordAddress, QByteArray(2, char(2)));
    scenario.backend.addDevice(mouse);

    ShotProgram program(argc, argv, QStringLiteral("kbay_profiles"));
    program.started([&] {
        program.enter(QStringLiteral("KX9 MAX V2"), QString(), 1500, [&] {
            QQuickItem* button = shownItem(program.root(), QStringLiteral("profileButton"));
            QQuickItem* loader = program.root()->findChild<QQuickItem*>(QStringLiteral("profilesLoader"));
            if (!button || !loader) {
                program.fail(QStringLiteral("the title bar shows no profile name"));
                return;
            }
            loader->setProperty("active", true);
            QTimer::singleShot(1500, [&] {
                if (!shownItem(program.root(), QStringLiteral("profilesPage"))) {
                    program.fail(QStringLiteral("the profiles page is not shown"));
                    return;
                }
                program.save();
                program.finish();
            });
        });
    });
    app.exec();
    return program.result();
}

#include "FakeAutostartEntries.h"
#include "FakeSystemNotifications.h"
#include "FakeUrlOpener.h"
#include "SettingsStore.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

// Renders the settings frame on its "About the driver" page into a PNG for a
// person to look at, the program built as it builds itself (notifications on,
// so that both pop-up choices show usable):
//   shot_AboutDriver <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    KbayProgram::Platform platform = ShotProgram::fakePointerPlatform();
    platform.autostartEntries = new FakeAutostartEntries;
    platform.systemNotifications = new FakeSystemNotifications;
    platform.urlOpener = new FakeUrlOpener;
    ShotProgram program(argc, argv, QStringLiteral("kbay_about_driver"), platform);
    program.started([&] {
        QQuickItem* button = shownItem(program.root(), QStringLiteral("settingsButton"));
        QQuickItem* loader = program.root()->findChild<QQuickItem*>(QStringLiteral("settingsLoader"));
        if (!button || !loader) {
            program.fail(QStringLiteral("the title bar shows no settings button"));
            return;
        }
        program.view()->configEngine()->setValue(QStringLiteral("PopWindow"), QStringLiteral("true"));
        loader->setProperty("active", true);
        QTimer::singleShot(1500, [&] {
            if (!shownItem(program.root(), QStringLiteral("aboutDriverPage"))) {
                program.fail(QStringLiteral("the About the driver page is not shown"));
                return;
            }
            program.save();
            program.finish();
        });
    });
    app.exec();
    return program.result();
}

#include "DeviceListManager.h"
#include "DeviceModel.h"
#include "FakeCredentialStore.h"
#include "FakeSystemTheme.h"
#include "MemorySettingsStore.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

// Renders the device list of the simulated mouse, keyboard and headset, the
// mouse's overview pop-up and the device page of the mouse entered from it, into PNG files for a person to look
// at: shot_Devices <output folder> [light|dark]. With a third argument "demo" it
// takes the nine devices of the demo instead and renders the device list with
// its strip scrolled to the keyboards (kbay_devices_strip_<theme>.png).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    const bool demo = argc > 3 && QByteArray(argv[3]) == "demo";
    ShotScenario scenario;
    if (!scenario.load(demo ? QStringLiteral(KBAY_DEMO_SCENARIO) : QStringLiteral(KBAY_DEVICES_SCENARIO)))
        return 1;
    MemorySettingsStore* settings = ShotProgram::settings(dark);
    int result = 1;
    {
        ViewHandler::Services services;
        services.credentialStore = new FakeCredentialStore;
        services.settings = settings;
        services.systemTheme = new FakeSystemTheme;
        ViewHandler view(nullptr, services);
        view.setSource(QUrl("qrc:/MainView.qml"));
        view.show();
        view.restoreWindowSettings();
        view.setScale(1.0f);

        const QString suffix = dark ? "_dark" : "_light";
        // The last row of the device list that shows a device of that type, -1 when none.
        const auto lastRowOfType = [&view](int type) {
            DeviceModel* model = view.deviceListManager()->deviceModel();
            int found = -1;
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceType").toInt() == type)
                    found = i;
            }
            return found;
        };
        if (demo) {
            // The last keyboard selected on the page: the strip follows it to the right.
            QTimer::singleShot(2500, [&] {
                QObject* page = view.rootObject()->findChild<QObject*>("deviceListPage");
                const int keyboardRow = lastRowOfType(0);
                if (!page || keyboardRow < 0) {
                    qCritical() << "no device list page or no keyboard row";
                    app.quit();
                    return;
                }
                QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, keyboardRow));
                QTimer::singleShot(1200, [&, suffix] {
                    result = view.grabWindow().save(QDir(folder).filePath("kbay_devices_strip" + suffix + ".png")) ? 0 : 1;
                    app.quit();
                });
            });
            app.exec();
            return result;
        }
        QTimer::singleShot(2500, [&] {
            const bool list = view.grabWindow().save(QDir(folder).filePath("kbay_devices" + suffix + ".png"));
            QObject* page = view.rootObject()->findChild<QObject*>("deviceListPage");
            const int mouseRow = lastRowOfType(1);
            if (!page || mouseRow < 0) {
                qCritical() << "no device list page or no mouse row";
                app.quit();
                return;
            }
            page->setProperty("currentIndex", mouseRow);
            // The overview pop-up of the mouse, then its device page.
            QTimer::singleShot(800, [&, list, suffix, page] {
                QObject* button = page->findChild<QObject*>("overviewButton");
                if (button && button->property("visible").toBool())
                    QMetaObject::invokeMethod(button, "clicked");
                QTimer::singleShot(1200, [&, list, suffix, page] {
                    const bool overview = view.grabWindow().save(QDir(folder).filePath("kbay_overview" + suffix + ".png"));
                    if (QObject* popup = page->findChild<QObject*>("overviewPopup"))
                        QMetaObject::invokeMethod(popup, "close");
                    QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
                    QTimer::singleShot(1500, [&, list, overview, suffix] {
                        const bool device = view.grabWindow().save(QDir(folder).filePath("kbay_device_page" + suffix + ".png"));
                        result = list && overview && device ? 0 : 1;
                        app.quit();
                    });
                });
            });
        });
        app.exec();
    }
    return result;
}

#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakeSystemTheme.h"
#include "../ShotProgram.h"
#include "InteractiveManager.h"
#include "KbayProgram.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

// Renders the settings page of the simulated KX9PRO, entered from the device list
// of the program as main builds it, into a PNG file for a person to look at:
// shot_MouseSettings <output folder> [light|dark].
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    MemorySettingsStore* settings = shotSettings(dark);
    int result = 1;
    {
        KbayProgram::Platform platform;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        KbayProgram program(platform);
        ViewHandler* view = program.window();
        view->setScale(1.0f);

        QTimer::singleShot(2500, [&] {
            DeviceModel* model = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int mouseRow = -1;
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceName").toString() == QLatin1String("KX9PRO"))
                    mouseRow = i;
            }
            if (!list || mouseRow < 0) {
                qCritical() << "no device list page or no KX9PRO row" << model->rowCount();
                app.quit();
                return;
            }
            list->setProperty("currentIndex", mouseRow);
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(1500, [&] {
                // What a click on the settings entry of the module bar does.
                DeviceManager* manager = view->deviceListManager()->deviceManager();
                QObject* page = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == InteractiveManager::MsSettings)
                        entry = i;
                }
                if (!page || entry < 0) {
                    qCritical() << "no device page or no settings entry";
                    app.quit();
                    return;
                }
                manager->setPageIndex(InteractiveManager::MsSettings);
                QMetaObject::invokeMethod(page, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, [&] {
                    const QString name = dark ? "kbay_mouse_settings_dark.png" : "kbay_mouse_settings_light.png";
                    result = view->grabWindow().save(QDir(folder).filePath(name)) ? 0 : 1;
                    app.quit();
                });
            });
        });
        app.exec();
    }
    return result;
}

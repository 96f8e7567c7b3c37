#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KbayProgram.h"
#include "MSRemapManager.h"
#include "MemorySettingsStore.h"
#include "ShownItem.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

// Renders the remap page of the simulated KX9PRO of the demo scenario, built the
// way the program builds itself, into PNGs for a person to look at, one per
// submodule ("Common", "Combination", "Macro"):
//   shot_MsRemap <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    QDir().mkpath(folder);

    SimHidBackend backend;
    QString error;
    if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return 1;
    }
    HidBackend::install(&backend);

    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    int result = 1;
    {
        KbayProgram::Platform platform;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        platform.pointerSettings = new FakePointerSettings;
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        KbayProgram program(platform);
        ViewHandler* view = program.window();
        view->setScale(1.0f);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QStringList submodules{QStringLiteral("Common"), QStringLiteral("Combination"), QStringLiteral("Macro")};
        int shots = 0;

        std::function<void(int)> shoot = [&](int i) {
            auto* remap = qobject_cast<MSRemapManager*>(
                view->deviceListManager()->deviceManager()->pageManager(QStringLiteral("ms_remap_manager")));
            if (!remap || !shownItem(view->rootObject(), QStringLiteral("msRemapPage"))) {
                qCritical() << "the remap page is not shown";
                app.quit();
                return;
            }
            remap->setSubmoduleName(submodules.at(i));
            QTimer::singleShot(800, [&, i] {
                const QString name = QStringLiteral("kbay_mouse_remap_%1_%2.png").arg(submodules.at(i).toLower(), theme);
                if (view->grabWindow().save(QDir(folder).filePath(name)))
                    ++shots;
                if (i + 1 < submodules.size()) {
                    shoot(i + 1);
                    return;
                }
                result = shots == submodules.size() ? 0 : 1;
                app.quit();
            });
        };

        QTimer::singleShot(2500, [&] {
            DeviceModel* model = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int row = -1;
            for (int i = 0; model && i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceName").toString() == QLatin1String("KX9PRO"))
                    row = i;
            }
            if (!list || row < 0) {
                qCritical() << "no device list page or no KX9PRO";
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(1000, [&] {
                // What a click on the "Remap" entry of the module bar does.
                DeviceManager* manager = view->deviceListManager()->deviceManager();
                QObject* devicePage = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == 21)
                        entry = i;
                }
                if (!devicePage || entry < 0) {
                    qCritical() << "no device page or no remap entry";
                    app.quit();
                    return;
                }
                manager->setPageIndex(21);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, [&] { shoot(0); });
            });
        });
        app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}

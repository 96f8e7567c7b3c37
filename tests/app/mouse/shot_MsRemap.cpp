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
#include "SimMouse.h"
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
    // Some buttons of the KX9PRO carry other functions than their factory ones:
    // the middle button "A", the back button play/pause, the forward button
    // Ctrl+Shift+A and the DPI button "DPI+".
    for (const auto& device : backend.devices()) {
        if (auto mouse = std::dynamic_pointer_cast<SimMouse>(device)) {
            mouse->setMemory(0x604, QByteArray::fromHex("00000400"));
            mouse->setMemory(0x614, QByteArray::fromHex("040000CD"));
            mouse->setMemory(0x618, QByteArray::fromHex("02000304"));
            mouse->setMemory(0x60C, QByteArray::fromHex("08000500"));
        }
    }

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
        // The "Common" submodule twice: its basic tab and its extended tab.
        const QStringList submodules{QStringLiteral("Common"), QStringLiteral("Common"), QStringLiteral("Combination"),
                                     QStringLiteral("Macro")};
        const QStringList names{QStringLiteral("common"), QStringLiteral("common_extended"),
                                QStringLiteral("combination"), QStringLiteral("macro")};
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
            QQuickItem* functions = shownItem(view->rootObject(), QStringLiteral("keyFunctionsPanel"));
            if (functions && i < 2) {
                functions->setProperty("currentTab", i);
                QMetaObject::invokeMethod(functions, "instCharControls");
                // The back button selected, showing its picture of the mouse.
                remap->setCurrentIndex(i == 0 ? 3 : 4);
            }
            QTimer::singleShot(800, [&, i] {
                const QString name = QStringLiteral("kbay_mouse_remap_%1_%2.png").arg(names.at(i), theme);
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

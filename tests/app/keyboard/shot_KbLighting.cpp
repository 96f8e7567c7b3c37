#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KBLightingManager.h"
#include "KBServiceManager.h"
#include "LightModeModel.h"
#include "KbayProgram.h"
#include "MemorySettingsStore.h"
#include "ShownItem.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimScenario.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

namespace {
constexpr quint16 Y700 = 0x4805;

// The Y700diy-98's custom modes as a shipped keyboard holds them: its five fixed
// modes, then a user's gradient.
void customSlots(SimKeyboard& keyboard)
{
    const QList<QPair<QByteArray, int>> modes{{"LetterV", 1}, {"BlueSky", 1}, {"Rainbow", 1},
                                              {"MOBA", 1},    {"FPS", 1},     {"Dusk", 2}};
    for (int i = 0; i < modes.size(); ++i) {
        QByteArray record = modes.at(i).first.leftJustified(12, '\0');
        for (int b : {modes.at(i).second, 80, 0xFF, 0x60, 0x00, 0x30, 0x00, 0xC0})
            record.append(char(b));
        keyboard.setMemory(SimKeyboard::CustomLightRecords + 32 * quint32(i), record);
    }
}
} // namespace

// Renders the lighting page of the demo's simulated Y700diy-98, built the way the
// program builds itself, into PNGs for a person to look at: a dynamic mode, a
// gradient custom mode, a per-key custom mode, the side-light zone, and the
// performance page:
//   shot_KbLighting <output folder> [light|dark]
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
    for (const auto& device : backend.devices()) {
        auto keyboard = std::dynamic_pointer_cast<SimKeyboard>(device);
        if (keyboard && keyboard->productId() == Y700)
            customSlots(*keyboard);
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
        int shots = 0;
        int wanted = 0;
        auto save = [&](const QString& name) {
            ++wanted;
            if (view->grabWindow().save(QDir(folder).filePath(QStringLiteral("kbay_kb_lighting_%1_%2.png").arg(name, theme))))
                ++shots;
        };
        auto service = [view] {
            return qobject_cast<KBServiceManager*>(
                view->deviceListManager()->deviceManager()->pageManager(QStringLiteral("kb_service_manager")));
        };
        auto lighting = [view] {
            return qobject_cast<KBLightingManager*>(
                view->deviceListManager()->deviceManager()->pageManager(QStringLiteral("kb_lighting_manager")));
        };
        // Enters a model from the device list and shows its remap page, then runs `then`.
        std::function<void(const QString&, int, std::function<void()>)> enter = [&](const QString& model, int page,
                                                                                   std::function<void()> then) {
            DeviceModel* devices = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int row = -1;
            for (int i = 0; devices && i < devices->rowCount(); ++i) {
                if (devices->get(i).value("deviceName").toString() == model)
                    row = i;
            }
            if (!list || row < 0) {
                qCritical().noquote() << "no device list page or no" << model;
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(2500, [&, then, page] {
                DeviceManager* manager = view->deviceListManager()->deviceManager();
                QObject* devicePage = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == page)
                        entry = i;
                }
                if (!devicePage || entry < 0) {
                    qCritical() << "no device page or no entry" << page;
                    app.quit();
                    return;
                }
                manager->setPageIndex(page);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, then);
            });
        };

        QTimer::singleShot(2500, [&] {
            enter(QStringLiteral("Y700diy-98"), 0, [&] {
                if (!lighting() || !shownItem(view->rootObject(), QStringLiteral("kbLightingPage"))) {
                    qCritical() << "the lighting page is not shown";
                    app.quit();
                    return;
                }
                lighting()->setCurrentLightMode(2);
                QTimer::singleShot(500, [&] {
                    save(QStringLiteral("y700diy98_dynamic"));
                    // The user's gradient "Dusk" after the four dynamic and five fixed modes.
                    lighting()->setCurrentLightMode(10);
                    QTimer::singleShot(500, [&] {
                        save(QStringLiteral("y700diy98_gradient"));
                        lighting()->addCustomLightMode(QStringLiteral("Keys"), 1);
                        lighting()->setCurrentLightMode(lighting()->lightModeModel()->rowCount() - 1);
                        KBServiceManager* keyboardView = service();
                        for (const char* keyword : {"W", "A", "S", "D", "Esc"}) {
                            for (const QPointer<QQuickItem>& item : keyboardView->keyItems()) {
                                if (item && item->property("keywords").toString() == keyword) {
                                    keyboardView->slotTopItemDown(true);
                                    keyboardView->slotMouseXYChanged(int(item->x() + item->width() / 2),
                                                                     int(item->y() + item->height() / 2));
                                    keyboardView->slotTopItemDown(false);
                                }
                            }
                        }
                        lighting()->setLatestColor(QStringLiteral("#FF0000"));
                        lighting()->setLightingMatrix();
                        QTimer::singleShot(500, [&] {
                            save(QStringLiteral("y700diy98_perkey"));
                            service()->clearSelection();
                            lighting()->setCurrentLightMode(9);
                            QTimer::singleShot(500, [&] {
                                save(QStringLiteral("y700diy98_fps"));
                                lighting()->setModuleName(QStringLiteral("SideLights"));
                                lighting()->setSideCurrentLightMode(1);
                                QTimer::singleShot(500, [&] {
                                    save(QStringLiteral("y700diy98_sidelights"));
                                    if (QQuickItem* back = shownItem(view->rootObject(), QStringLiteral("backButton")))
                                        QMetaObject::invokeMethod(back, "clicked");
                                    QTimer::singleShot(1000, [&] {
                                        enter(QStringLiteral("Z80"), 1, [&] {
                                            save(QStringLiteral("z80_performance"));
                                            result = shots == wanted ? 0 : 1;
                                            app.quit();
                                        });
                                    });
                                });
                            });
                        });
                    });
                });
            });
        });
        app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}

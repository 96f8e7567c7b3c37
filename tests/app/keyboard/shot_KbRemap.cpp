#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KBRemapManager.h"
#include "KBServiceManager.h"
#include "KbayProgram.h"
#include "MacroManager.h"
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
constexpr quint16 Z80Wired = 0x4823;

// Key records of the demo's Z80 on layer 0 of its first configuration.
void remapKeys(SimKeyboard& keyboard)
{
    auto at = [](int key) { return SimKeyboard::configBase(0) + 0x1000 + 16 * quint32(key); };
    keyboard.setMemory(at(31), QByteArray::fromHex("01010004")); // Q gives "A"
    keyboard.setMemory(at(2), QByteArray::fromHex("02e900")); // F1 turns the volume up
    keyboard.setMemory(at(60), QByteArray::fromHex("08010001")); // Z plays macro 1
    keyboard.setMemory(at(47), QByteArray::fromHex("092401")); // S switches to profile 2
}
} // namespace

// Renders the remap page of the demo's simulated Z80 and Y700diy-98, built the way
// the program builds itself, into PNGs for a person to look at: the "Common",
// "Profile" and "Macro" modules with the macro editor open, and the Y700diy-98:
//   shot_KbRemap <output folder> [light|dark]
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
        if (keyboard && keyboard->productId() == Z80Wired)
            remapKeys(*keyboard);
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
            if (view->grabWindow().save(QDir(folder).filePath(QStringLiteral("kbay_kb_remap_%1_%2.png").arg(name, theme))))
                ++shots;
        };
        auto remap = [view] {
            return qobject_cast<KBRemapManager*>(
                view->deviceListManager()->deviceManager()->pageManager(QStringLiteral("kb_remap_manager")));
        };
        // Enters a model from the device list and shows its remap page, then runs `then`.
        std::function<void(const QString&, std::function<void()>)> enter = [&](const QString& model,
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
            QTimer::singleShot(1000, [&, then] {
                DeviceManager* manager = view->deviceListManager()->deviceManager();
                QObject* devicePage = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == 2)
                        entry = i;
                }
                if (!devicePage || entry < 0) {
                    qCritical() << "no device page or no remap entry";
                    app.quit();
                    return;
                }
                manager->setPageIndex(2);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, then);
            });
        };

        // The advanced key functions: a mod-tap key loaded back, an SOCD pair on,
        // a dynamic keystroke of three functions and the knob's rotation list.
        auto pick = [&](const QString& keyword) {
            for (const QPointer<QQuickItem>& control : remap()->characterControls()) {
                if (control && control->property("keywords").toString() == keyword) {
                    remap()->onCharacterControlClicked(QVariant::fromValue(control.data()));
                    return;
                }
            }
        };
        auto keyItem = [&](const QString& keyword) -> QQuickItem* {
            auto* keyboard = qobject_cast<KBServiceManager*>(
                view->deviceListManager()->deviceManager()->pageManager(QStringLiteral("kb_service_manager")));
            for (const QPointer<QQuickItem>& item : keyboard ? keyboard->keyItems() : QList<QPointer<QQuickItem>>()) {
                if (item && item->property("keywords").toString() == keyword)
                    return item;
            }
            return nullptr;
        };
        std::function<void(std::function<void()>)> keyFunctionShots = [&](std::function<void()> then) {
            KBRemapManager* page = remap();
            page->resetSubmodules();
            page->setModuleName(QStringLiteral("MT"));
            page->setClickBtnSelected(true);
            page->setLongPressBtnSelected(false);
            pick(QStringLiteral("A"));
            page->onMtControlClicked();
            page->setClickBtnSelected(false);
            page->setLongPressBtnSelected(true);
            pick(QStringLiteral("B"));
            page->onMtControlClicked();
            page->setMtInterval(300);
            page->setCurrentKeyItem(keyItem(QStringLiteral("E")));
            page->setType(10);
            page->setKeyInfo();
            page->resetMt();
            page->setCurrentKeyItem(nullptr);
            page->onDeviceKeyClicked(keyItem(QStringLiteral("E")));
            QTimer::singleShot(500, [&, then] {
                save(QStringLiteral("z80_mt"));
                remap()->resetSubmodules();
                remap()->setModuleName(QStringLiteral("SOCD"));
                remap()->setSocdBtn1On(true);
                remap()->applySocdMode(2);
                QTimer::singleShot(500, [&, then] {
                    save(QStringLiteral("z80_socd"));
                    KBRemapManager* page = remap();
                    page->setCurrentKeyItem(nullptr);
                    page->resetSubmodules();
                    page->setModuleName(QStringLiteral("DKS"));
                    const QList<QPair<QString, QString>> drops{{"A", "roundButton1"}, {"B", "roundButton2"},
                                                               {"A", "roundButton3"}, {"C", "roundButton4"}};
                    for (const auto& drop : drops) {
                        pick(drop.first);
                        if (QQuickItem* button = shownItem(view->rootObject(), drop.second))
                            page->onRoundBtnClicked(button);
                    }
                    QTimer::singleShot(500, [&, then] {
                        save(QStringLiteral("z80_dks"));
                        remap()->setModuleName(QStringLiteral("Common"));
                        if (QQuickItem* root = shownItem(view->rootObject(), QStringLiteral("kbRemapPage")))
                            root->setProperty("knobAction", 1);
                        QTimer::singleShot(500, [&, then] {
                            save(QStringLiteral("z80_knob_list"));
                            if (QQuickItem* root = shownItem(view->rootObject(), QStringLiteral("kbRemapPage")))
                                root->setProperty("knobAction", 0);
                            then();
                        });
                    });
                });
            });
        };

        QTimer::singleShot(2500, [&] {
            enter(QStringLiteral("Z80"), [&] {
                if (!remap() || !shownItem(view->rootObject(), QStringLiteral("kbRemapPage"))) {
                    qCritical() << "the remap page is not shown";
                    app.quit();
                    return;
                }
                save(QStringLiteral("z80_common"));
                remap()->setModuleName(QStringLiteral("Profile"));
                QTimer::singleShot(500, [&] {
                    save(QStringLiteral("z80_profile"));
                    remap()->setModuleName(QStringLiteral("Macro"));
                    remap()->macroManager()->createMacro();
                    QTimer::singleShot(500, [&] {
                        save(QStringLiteral("z80_macro"));
                        if (QQuickItem* editor = shownItem(view->rootObject(), QStringLiteral("macroSettingPopup")))
                            editor->setVisible(true);
                        QTimer::singleShot(500, [&] {
                            save(QStringLiteral("z80_macro_editor"));
                            if (QQuickItem* editor = shownItem(view->rootObject(), QStringLiteral("macroSettingPopup")))
                                editor->setVisible(false);
                            keyFunctionShots([&] {
                            // What the device page's "Back" button does.
                            if (QQuickItem* back = shownItem(view->rootObject(), QStringLiteral("backButton")))
                                QMetaObject::invokeMethod(back, "clicked");
                            QTimer::singleShot(1000, [&] {
                                enter(QStringLiteral("Y700diy-98"), [&] {
                                    save(QStringLiteral("y700diy98_common"));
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
        app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}

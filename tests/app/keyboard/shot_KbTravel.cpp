#include "BaseDevice.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "Edition.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KBServiceManager.h"
#include "KBTravelDistanceManager.h"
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

#include <memory>

namespace {
// The demo's keyboards are plain simulated keyboards, whose notices the WCH585
// class of the Z80 does not take: the notices go to the page's slot directly.
QVariantMap notice(KBServiceManager* view, const QString& keyword, int delta, int status, int sample)
{
    int key = -1;
    for (const QPointer<QQuickItem>& item : view->keyItems()) {
        if (item && item->property("keywords").toString() == keyword)
            key = item->property("layoutKey").toInt();
    }
    return {{"KeyID", key}, {"NormalisedDelta", delta}, {"MaxDeltaStatus", status}, {"SampleMaxDelta", sample}};
}
constexpr quint16 Y700Wireless = 0x1906;
constexpr quint16 CafeBoard = 0x481A;
} // namespace

// Renders the keyboard travel, calibration and settings pages into PNGs for a
// person to look at, the program built as it builds itself:
//   shot_KbTravel <output folder> [light|dark] [cafe]
// The demo's Z80 (travel, calibration with judged keys, settings wired) and a
// simulated Y700diy-87 on its receiver (settings wireless, with its report rate); with "cafe" the café
// edition and a simulated RQK900-98RT (travel in its configuration 1).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    const bool cafe = argc > 3 && QByteArray(argv[3]) == "cafe";
    QDir().mkpath(folder);
    if (cafe)
        Edition::setCurrent(QStringLiteral("Cybercafe"));

    SimHidBackend backend;
    QString error;
    if (!cafe && !SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return 1;
    }
    SimKeyboard::Options options;
    options.analog = true;
    std::shared_ptr<SimKeyboard> extra;
    if (cafe) {
        extra = std::make_shared<SimKeyboard>(0x24AE, CafeBoard, QStringLiteral("SIMCAFE"), 0xFF, options);
        extra->setProductName(QStringLiteral("RQK900-98RT"));
        extra->addInterface(1, {0x0E, 0x02});
    } else {
        extra = std::make_shared<SimKeyboard>(0x24AE, Y700Wireless, QStringLiteral("SIMY700RX"), 0xFF, options);
        extra->setProductName(QStringLiteral("Y700diy-87"));
        extra->addInterface(2, {0x0E, 0x02});
    }
    backend.addDevice(extra);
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
        int shots = 0;
        int wanted = 0;
        auto save = [&](const QString& name) {
            ++wanted;
            if (view->grabWindow().save(QDir(folder).filePath(QStringLiteral("kbay_kb_%1_%2.png").arg(name, theme))))
                ++shots;
        };
        DeviceManager* manager = view->deviceListManager()->deviceManager();
        auto travel = [manager] {
            return qobject_cast<KBTravelDistanceManager*>(manager->pageManager(QStringLiteral("kb_travelDistance_manager")));
        };
        auto keyboardView = [manager] {
            return qobject_cast<KBServiceManager*>(manager->pageManager(QStringLiteral("kb_service_manager")));
        };
        // Enters the row'th keyboard named model and shows the page with id pageId.
        auto enter = [&](const QString& model, const QString& connect, int pageId, std::function<void()> then) {
            DeviceModel* devices = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int row = -1;
            for (int i = 0; devices && i < devices->rowCount(); ++i) {
                const QVariantMap entry = devices->get(i);
                if (entry.value("deviceName").toString() == model
                    && (connect.isEmpty() || entry.value("connectType").toString() == connect))
                    row = i;
            }
            if (!list || row < 0) {
                for (int i = 0; devices && i < devices->rowCount(); ++i)
                    qCritical().noquote() << "listed:" << devices->get(i).value("deviceName").toString()
                                          << devices->get(i).value("connectType").toString();
                qCritical().noquote() << "no device list page or no" << model << connect;
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(1000, [&, pageId, then] {
                QObject* devicePage = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == pageId)
                        entry = i;
                }
                if (!devicePage || entry < 0) {
                    qCritical() << "no device page or no entry" << pageId;
                    app.quit();
                    return;
                }
                manager->setPageIndex(pageId);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, then);
            });
        };
        auto back = [&](std::function<void()> then) {
            if (QQuickItem* button = shownItem(view->rootObject(), QStringLiteral("backButton")))
                QMetaObject::invokeMethod(button, "clicked");
            QTimer::singleShot(1000, then);
        };
        auto finish = [&] {
            result = shots == wanted ? 0 : 1;
            app.quit();
        };

        if (cafe) {
            QTimer::singleShot(2500, [&] {
                enter(QStringLiteral("RQK900-98RT"), QString(), 5, [&] {
                    save(QStringLiteral("travel_cafe_custom"));
                    if (travel()) {
                        travel()->setGlobalRTConfigID(1);
                        travel()->writeGlobalRTConfigID(1);
                    }
                    QTimer::singleShot(1500, [&] {
                        save(QStringLiteral("travel_cafe_config1"));
                        finish();
                    });
                });
            });
        } else {
            QTimer::singleShot(2500, [&] {
                enter(QStringLiteral("Z80"), QStringLiteral("wired"), 5, [&] {
                    if (!shownItem(view->rootObject(), QStringLiteral("kbTravelDistancePage"))) {
                        qCritical() << "the travel page is not shown";
                        app.quit();
                        return;
                    }
                    if (keyboardView())
                        keyboardView()->selectWASD();
                    if (travel() && keyboardView())
                        travel()->onEmitCalibrationData({notice(keyboardView(), "W", 150, 0, 0)});
                    QTimer::singleShot(800, [&] {
                        save(QStringLiteral("travel_z80"));
                        QQuickItem* page = shownItem(view->rootObject(), QStringLiteral("kbTravelDistancePage"));
                        QQuickItem* sub = shownItem(view->rootObject(), QStringLiteral("travelSubPage"));
                        if (page && sub)
                            QMetaObject::invokeMethod(sub, "calibrationBtnClicked");
                        QTimer::singleShot(800, [&] {
                            if (travel() && keyboardView() && travel()->startCalib()) {
                                // W and A above the WASD threshold, S below it; Q above
                                // 6000 (green), E below (yellow), R half pressed.
                                KBServiceManager* v = keyboardView();
                                travel()->onEmitCalibrationData({notice(v, "W", 255, 2, 3200), notice(v, "A", 255, 2, 2800),
                                                                 notice(v, "S", 255, 2, 2000), notice(v, "Q", 255, 2, 7000),
                                                                 notice(v, "E", 255, 2, 4000), notice(v, "R", 120, 0, 0)});
                            }
                            QTimer::singleShot(1000, [&] {
                                save(QStringLiteral("calibration_z80"));
                                if (travel())
                                    travel()->exitCalibOrDemoMode();
                                back([&] {
                                enter(QStringLiteral("Z80"), QStringLiteral("wired"), 4, [&] {
                                    save(QStringLiteral("settings_wired"));
                                    back([&] {
                                        enter(QStringLiteral("Y700diy-87"), QStringLiteral("wireless"), 4, [&] {
                                            save(QStringLiteral("settings_wireless"));
                                            finish();
                                        });
                                    });
                                });
                                });
                            });
                        });
                    });
                });
            });
        }
        app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}

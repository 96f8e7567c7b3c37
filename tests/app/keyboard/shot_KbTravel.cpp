#include "BaseDevice.h"
#include "Edition.h"
#include "KBServiceManager.h"
#include "KBTravelDistanceManager.h"
#include "KbayProgram.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimKeyboard.h"

#include <QApplication>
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
    const bool cafe = argc > 3 && QByteArray(argv[3]) == "cafe";
    if (cafe)
        Edition::setCurrent(QStringLiteral("Cybercafe"));

    ShotScenario scenario;
    if (!cafe && !scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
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
    scenario.backend.addDevice(extra);

    ShotProgram program(argc, argv, QStringLiteral("kbay_kb"), ShotProgram::fakePointerPlatform());
    auto travel = [&program] {
        return program.page<KBTravelDistanceManager>(QStringLiteral("kb_travelDistance_manager"));
    };
    auto keyboardView = [&program] {
        return program.page<KBServiceManager>(QStringLiteral("kb_service_manager"));
    };
    // Enters the last keyboard named model and shows the page with id pageId.
    auto enter = [&program](const QString& model, const QString& connect, int pageId, std::function<void()> then) {
        program.enterPage(model, connect, pageId, 1000, then);
    };

    if (cafe) {
        program.started([&] {
            enter(QStringLiteral("RQK900-98RT"), QString(), 5, [&] {
                program.save(QStringLiteral("travel_cafe_custom"));
                if (travel()) {
                    travel()->setGlobalRTConfigID(1);
                    travel()->writeGlobalRTConfigID(1);
                }
                QTimer::singleShot(1500, [&] {
                    program.save(QStringLiteral("travel_cafe_config1"));
                    program.finish();
                });
            });
        });
    } else {
        program.started([&] {
            enter(QStringLiteral("Z80"), QStringLiteral("wired"), 5, [&] {
                if (!shownItem(program.root(), QStringLiteral("kbTravelDistancePage"))) {
                    program.fail(QStringLiteral("the travel page is not shown"));
                    return;
                }
                if (keyboardView())
                    keyboardView()->selectWASD();
                if (travel() && keyboardView())
                    travel()->onEmitCalibrationData({notice(keyboardView(), "W", 150, 0, 0)});
                QTimer::singleShot(800, [&] {
                    program.save(QStringLiteral("travel_z80"));
                    QQuickItem* page = shownItem(program.root(), QStringLiteral("kbTravelDistancePage"));
                    QQuickItem* sub = shownItem(program.root(), QStringLiteral("travelSubPage"));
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
                            program.save(QStringLiteral("calibration_z80"));
                            if (travel())
                                travel()->exitCalibOrDemoMode();
                            program.back([&] {
                            enter(QStringLiteral("Z80"), QStringLiteral("wired"), 4, [&] {
                                program.save(QStringLiteral("settings_wired"));
                                program.back([&] {
                                    enter(QStringLiteral("Y700diy-87"), QStringLiteral("wireless"), 4, [&] {
                                        program.save(QStringLiteral("settings_wireless"));
                                        program.finish();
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
    return program.result();
}

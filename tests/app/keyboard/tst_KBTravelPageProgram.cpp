// The keyboard travel page in the program as a user runs it (the construction
// path of main, its threads and main view), on a simulated Z80 and on a simulated
// café board: the page is the first one opened, its sliders show the key the user
// clicked or the configuration that is current, also after the user moved them,
// and a write the keyboard refuses leaves them on the keyboard's value.
#include "ClockTimer.h"
#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "KBTravelDistanceManager.h"
#include "PointerCenter.h"
#include "QueuedSignalSpy.h"
#include "ReadDataHandler.h"
#include "AnalogKeyboardProgramRig.h"
#include "KBLightingManager.h"
#include "KBPerformanceManager.h"
#include "KBRemapManager.h"
#include "KBSetManager.h"
#include "MadeItems.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"
#include "WorkerQuiet.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonObject>

namespace {
constexpr int TravelTestLightingPage = 0; // the module ids of the menu
constexpr int TravelTestPerformancePage = 1;
constexpr int TravelPage = 5;

// Whether a visible text of `key` reads `text` (the travel caption under it).
bool captionShown(QQuickItem* key, const QString& text)
{
    for (QQuickItem* child : key->childItems()) {
        if (child->isVisible() && child->property("text").toString() == text && child->inherits("QQuickText"))
            return true;
        if (child->isVisible() && captionShown(child, text))
            return true;
    }
    return false;
}

// What a slider shows once the user let go: its value, or its level.
double shownOf(QQuickItem* slider, const QString& property)
{
    return slider->property(property.toLatin1().constData()).toDouble();
}

// The handle's centre in the slider's own coordinates.
QPointF handleCentre(QQuickItem* slider)
{
    QQuickItem* handle = shownItem(slider, QStringLiteral("handle"));
    return handle ? slider->mapFromItem(handle, QPointF(handle->width() / 2, handle->height() / 2))
                  : QPointF(slider->width() / 2, slider->height() / 2);
}

// A drag of a slider's handle to a fraction of its length (from the top for a
// vertical one).
void moveSlider(AnalogKeyboardProgramRig& rig, QQuickItem* slider, double fraction, bool vertical)
{
    const QPointF from = handleCentre(slider);
    const QPointF to = vertical ? QPointF(from.x(), slider->height() * fraction)
                                : QPointF(slider->width() * fraction, from.y());
    rig.drag(slider, from, to);
}
} // namespace

class tst_KBTravelPageProgram : public QObject
{
    Q_OBJECT

private slots:
    void slidersFollowTheClickedKey_data();
    void slidersFollowTheClickedKey();
    void rtSwitchEndsTheResetSilence();
    void wholeSelectionSavedInOneWrite();
    void cafeConfigurationsUnderRtOff();
    void keyboardSwitchToCustomReadsOnTheClock();
    void pagesShownAgainMakeNothing();
    void changesWrittenOffTheWindowThread();
};

void tst_KBTravelPageProgram::slidersFollowTheClickedKey_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("firstShown");
    QTest::addColumn<double>("secondShown");
    QTest::addColumn<double>("dragTo");
    // Q: 1.50 mm, sensitivities 0.30, dead zone 0.20; W: 2.00, 0.60, 0.40;
    // E and R: 0.25 and 0.20 mm, where the initial trigger stroke applies.
    QTest::newRow("trigger travel") << "travelSlider" << false << "value" << "Q" << "W" << 1.50 << 2.00 << 0.7;
    QTest::newRow("initial trigger stroke")
        << "initialTriggerSlider" << false << "value" << "E" << "R" << 0.25 << 0.20 << 0.3;
    // Levels of the physical travel (350): 20 -> 15, 40 -> 29.
    QTest::newRow("bottom dead zone") << "deadZoneSlider" << true << "value" << "Q" << "W" << 15.0 << 29.0 << 0.2;
    // Levels: 30 -> 22, 60 -> 44.
    QTest::newRow("RT trigger sensitivity")
        << "pressLevelSlider" << false << "level" << "Q" << "W" << 22.0 << 44.0 << 0.6;
}

// Faults caught: a slider that assigns its own value when moved and so stops
// following the manager (it shows the first key's value after another key was
// clicked), and one that stays where the user left it after the keyboard refused
// the write.
void tst_KBTravelPageProgram::slidersFollowTheClickedKey()
{
    QFETCH(QString, slider);
    QFETCH(bool, vertical);
    QFETCH(QString, shown);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(double, firstShown);
    QFETCH(double, secondShown);
    QFETCH(double, dragTo);

    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    QVERIFY(rig.keyboardView() && rig.key("Q"));
    const struct { const char* key; int travel, sensitivity, deadZone; } records[] = {
        {"Q", 150, 30, 20}, {"W", 200, 60, 40}, {"E", 25, 30, 20}, {"R", 20, 60, 40}};
    for (const auto& record : records) {
        rig.keyboard->setMemory(rig.triggerAddress(rig.layoutKey(record.key)),
                                AnalogKeyboardProgramRig::triggerRecord(record.travel, record.sensitivity,
                                                                  record.sensitivity, true, record.deadZone));
    }
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(travel);

    // The travel page is the first page the user opens on the keyboard.
    QVERIFY(rig.showPage(TravelPage));
    QQuickItem* control = rig.waitShown(slider);
    QVERIFY(control);
    QTRY_COMPARE_WITH_TIMEOUT(rig.key(second)->property("TTravel").toInt(),
                              second == QLatin1String("W") ? 200 : 20, AnalogKeyboardProgramRig::WaitMs);

    rig.click(rig.key(first));
    QTRY_COMPARE_WITH_TIMEOUT(shownOf(control, shown), firstShown, AnalogKeyboardProgramRig::WaitMs);
    const quint32 firstRecord = rig.triggerAddress(rig.layoutKey(first));
    const QByteArray before = rig.keyboard->memory(firstRecord, 8);
    moveSlider(rig, control, dragTo, vertical);
    QTRY_VERIFY_WITH_TIMEOUT(rig.keyboard->memory(firstRecord, 8) != before, AnalogKeyboardProgramRig::WaitMs);
    // The page takes the value once the keyboard's answer is there.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(shownOf(control, shown) - firstShown) > 0.001, AnalogKeyboardProgramRig::WaitMs);

    // Another key picked: the slider shows that key's value.
    rig.click(rig.key(second));
    QTRY_COMPARE_WITH_TIMEOUT(shownOf(control, shown), secondShown, AnalogKeyboardProgramRig::WaitMs);

    // The keyboard refuses the next write: the slider shows what it holds.
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    const quint32 secondRecord = rig.triggerAddress(rig.layoutKey(second));
    const QByteArray held = rig.keyboard->memory(secondRecord, 8);
    rig.keyboard->failWritesAt(secondRecord);
    moveSlider(rig, control, dragTo, vertical);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), 1, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(prompts.first().at(0).toString(), QStringLiteral("error"));
    QCOMPARE(rig.keyboard->memory(secondRecord, 8), held);
    QCOMPARE(shownOf(control, shown), secondShown);
}

// Fault caught: the RT switch acting on clicks only, so the default reset's own
// switch-off never reaches the manager and the user's first click without a key
// is swallowed instead of asking for a key.
void tst_KBTravelPageProgram::rtSwitchEndsTheResetSilence()
{
    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    QVERIFY(rig.key("Q"));
    rig.keyboard->setMemory(rig.triggerAddress(rig.layoutKey("Q")), AnalogKeyboardProgramRig::triggerRecord(150, 30, 30, true, 20));
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(travel && rig.showPage(TravelPage));
    QQuickItem* toggle = rig.waitShown(QStringLiteral("rtToggle"));
    QVERIFY(toggle);
    QTRY_COMPARE_WITH_TIMEOUT(rig.key("Q")->property("crtSwitch").toString(), QStringLiteral("1"),
                              AnalogKeyboardProgramRig::WaitMs);
    rig.click(rig.key("Q"));
    QTRY_VERIFY_WITH_TIMEOUT(toggle->property("checked").toBool(), AnalogKeyboardProgramRig::WaitMs);

    // The user goes to the remap page and back: the page starts over with no key
    // selected and RT shown off.
    QueuedSignalSpy remapRead(rig.list()->readDataHandler()->reader(), &ReadDataHandler::emitRemapConfigChanged);
    QVERIFY(rig.showPage(2));
    QTRY_VERIFY_WITH_TIMEOUT(remapRead.size() >= 1, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(rig.showPage(TravelPage));
    QTRY_VERIFY_WITH_TIMEOUT(toggle->isVisible() && !toggle->property("checked").toBool(), AnalogKeyboardProgramRig::WaitMs);

    QSignalSpy notices(travel, &KBTravelDistanceManager::noDeviceKeyClicked);
    rig.click(toggle);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, AnalogKeyboardProgramRig::WaitMs);
    QQuickItem* popup = rig.shown(QStringLiteral("noKeyPopup"));
    QVERIFY(popup && popup->isVisible());
}

// Faults caught: the window held while the keyboard settles after a chosen
// configuration (the pause slept on the GUI thread); the RT cover over the "RT toggle key" buttons of a café board,
// so no configuration can be chosen while RT is off; the café sensitivity slider
// stuck on the value the user left when the keyboard switches its configuration
// by itself or refuses the write.
void tst_KBTravelPageProgram::cafeConfigurationsUnderRtOff()
{
    AnalogKeyboardProgramRig rig(true);
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::CafeBoard, QStringLiteral("RQK900-98RT"));
    QVERIFY(rig.enterKeyboard());
    // Configuration 2: 2.50 mm, sensitivities 0.50, RT on.
    rig.keyboard->setMemory(rig.globalAddress(2), AnalogKeyboardProgramRig::triggerRecord(250, 50, 50, true, 10));
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(travel && travel->isCafeBoard());
    QVERIFY(rig.showPage(TravelPage));
    QQuickItem* configOne = rig.waitShown(QStringLiteral("rtConfigButton1"));
    QVERIFY(configOne);
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), KBTravelDistanceManager::CustomConfig,
                              AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(!travel->conRTriggerSwitch());

    // The switch reaches the keyboard; its read-back waits on the program's
    // clock while the window goes on, then the page shows configuration 1.
    QSignalSpy readBack(travel, &KBTravelDistanceManager::emitGetGlobalRTConfigID);
    QueuedSignalSpy switched(rig.list()->readDataHandler()->reader(), &ReadDataHandler::emitSetGlobalRTConfigID);
    rig.click(configOne);
    QTRY_VERIFY_WITH_TIMEOUT(!switched.isEmpty(), AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(readBack.count(), 0);
    QVERIFY(QTest::qWaitFor(
        [&] {
            rig.clock.advanceMs(KBTravelDistanceManager::ConfigSwitchPauseMs);
            ClockTimer::processDue();
            return readBack.count() > 0;
        },
        AnalogKeyboardProgramRig::WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), 1, AnalogKeyboardProgramRig::WaitMs);
    QQuickItem* travelSlider = rig.waitShown(QStringLiteral("travelSlider"));
    QVERIFY(travelSlider);
    QTRY_COMPARE_WITH_TIMEOUT(travelSlider->property("value").toDouble(), 1.50, AnalogKeyboardProgramRig::WaitMs);

    // RT on for configuration 1, then the trigger sensitivity moved.
    rig.click(rig.shown(QStringLiteral("rtToggle")));
    QTRY_VERIFY_WITH_TIMEOUT(travel->conRTriggerSwitch(), AnalogKeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(rig.keyboard->memory(rig.globalAddress(1), 8).at(3) & 0x40, AnalogKeyboardProgramRig::WaitMs);
    QQuickItem* press = rig.waitShown(QStringLiteral("pressCafeSlider"));
    QVERIFY(press);
    QCOMPARE(press->property("value").toDouble(), 0.20);
    moveSlider(rig, press, 0.5, false);
    QTRY_VERIFY_WITH_TIMEOUT(AnalogKeyboardProgramRig::recordPress(rig.keyboard->memory(rig.globalAddress(1), 8)) != 20,
                             AnalogKeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(press->property("value").toDouble() - 0.20) > 0.001, AnalogKeyboardProgramRig::WaitMs);

    // The keyboard switches to configuration 2 by itself.
    rig.keyboard->switchGlobalRTConfig(2);
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), 2, AnalogKeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(press->property("value").toDouble(), 0.50, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(travelSlider->property("value").toDouble(), 2.50);

    // It refuses the next write of configuration 2.
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    rig.keyboard->failWritesAt(rig.globalAddress(2));
    moveSlider(rig, press, 0.2, false);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), 1, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(AnalogKeyboardProgramRig::recordPress(rig.keyboard->memory(rig.globalAddress(2), 8)), 50);
    QCOMPARE(press->property("value").toDouble(), 0.50);
}

// Fault caught: a key's entry lost when the saves of a whole selection go into
// the profile as one write.
void tst_KBTravelPageProgram::wholeSelectionSavedInOneWrite()
{
    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard(true));
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(travel && rig.showPage(TravelPage));
    QQuickItem* slider = rig.waitShown(QStringLiteral("travelSlider"));
    QQuickItem* selectAll = rig.waitShown(QStringLiteral("selectionButton0"));
    QVERIFY(slider && selectAll);
    QTRY_COMPARE_WITH_TIMEOUT(rig.key("Q")->property("TTravel").toInt(), 150, AnalogKeyboardProgramRig::WaitMs);
    ConfigManager* profile = PointerCenter::getInstance()->getConfigManager();
    QVERIFY(profile);

    rig.click(selectAll);
    const int keys = rig.keyboardView()->selectedKeys().size();
    QVERIFY(keys > 60);
    moveSlider(rig, slider, 0.7, false);
    QTRY_COMPARE_WITH_TIMEOUT(profile->loadCurrentConfig(QStringLiteral("TriggerTravel")).value("TriggerTravel").toList().size(),
                              keys, AnalogKeyboardProgramRig::WaitMs);
    // What the slider shows once the keyboard's answer is taken.
    const int written = qRound(slider->property("value").toDouble() * 100);
    // Written to the file, not only held.
    QVERIFY(!DeviceConfigEngine::instance()->hasHeldWrite());
    const QString path = DeviceConfigEngine::instance()->currentConfigPath();
    QVERIFY(!path.isEmpty());
    const QJsonArray stored = DeviceConfigEngine::instance()->readConfig(path).object().value("TriggerTravel").toArray();
    QCOMPARE(stored.size(), keys);
    for (const QJsonValue& entry : stored)
        QCOMPARE(entry.toObject().value("TTravel").toInt(), written);
}

// Faults caught: the window held when the keyboard reports its own switch to the
// custom configuration, the per-key list read before the keyboard's pause has
// passed on the program's clock, or never after it.
void tst_KBTravelPageProgram::keyboardSwitchToCustomReadsOnTheClock()
{
    AnalogKeyboardProgramRig rig(true);
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::CafeBoard, QStringLiteral("RQK900-98RT"));
    QVERIFY(rig.enterKeyboard());
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(travel && travel->isCafeBoard());
    QVERIFY(rig.showPage(TravelPage));
    QVERIFY(rig.waitShown(QStringLiteral("rtConfigButton1")));
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), KBTravelDistanceManager::CustomConfig,
                              AnalogKeyboardProgramRig::WaitMs);
    rig.keyboard->switchGlobalRTConfig(1);
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), 1, AnalogKeyboardProgramRig::WaitMs);

    QSignalSpy keyList(travel, &KBTravelDistanceManager::emitGetTriggerInfoList);
    rig.keyboard->switchGlobalRTConfig(KBTravelDistanceManager::CustomConfig);
    QTRY_COMPARE_WITH_TIMEOUT(travel->globalRTConfigID(), KBTravelDistanceManager::CustomConfig,
                              AnalogKeyboardProgramRig::WaitMs);
    // The window goes on during the keyboard's pause; the list is not read yet.
    QVERIFY(AnalogKeyboardProgramRig::windowGoesOn(travel));
    QCOMPARE(keyList.count(), 0);
    AnalogKeyboardProgramRig::passClockMs(KBTravelDistanceManager::ConfigSwitchPauseMs - 1);
    QCOMPARE(keyList.count(), 0);
    AnalogKeyboardProgramRig::passClockMs(1);
    // The same read as when the window waited: every key of the page is asked.
    QCOMPARE(keyList.count(), 1);
    QVERIFY(!keyList.first().first().toList().isEmpty());
}

// Faults caught: the travel page shown again remaking the travel marks of every
// key, the lighting page shown again remaking every key's glow and its list of
// modes, either of them reading the keyboard on the window's thread.
void tst_KBTravelPageProgram::pagesShownAgainMakeNothing()
{
    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    QQuickItem* q = rig.key("Q");
    QVERIFY(q);
    ReadDataHandler* worker = rig.list()->readDataHandler()->reader();
    // Each page once, as a user looks at them first: lighting (shown on
    // entering), travel, lighting again.
    const auto showTravel = [&] {
        return rig.showPage(TravelPage)
            && QTest::qWaitFor([&] { return captionShown(q, QStringLiteral("1.50")); }, AnalogKeyboardProgramRig::WaitMs);
    };
    const auto showLighting = [&] {
        QueuedSignalSpy chainEnd(worker, &ReadDataHandler::emitGetBacklightSwitch);
        return rig.showPage(TravelTestLightingPage) && chainEnd.wait(AnalogKeyboardProgramRig::WaitMs)
            && QTest::qWaitFor([&] { return !captionShown(q, QStringLiteral("1.50")); }, AnalogKeyboardProgramRig::WaitMs);
    };
    QVERIFY(showTravel());
    // Every key's travel caption made (between frames) before the user leaves.
    QVERIFY(QTest::qWaitFor([&] {
        const QList<QPointer<QQuickItem>> keys = rig.keyboardView()->keyItems();
        return std::all_of(keys.begin(), keys.end(), [](const QPointer<QQuickItem>& key) {
            return key && captionShown(key, key->property("traveltext").toString());
        });
    }, AnalogKeyboardProgramRig::WaitMs));
    QVERIFY(showLighting());
    // Before the user looks again: every key's glow made (between frames), the
    // device page's other module pages made after it (a slice a turn), the
    // hidden remap page's basic characters (a few a turn after that page), and
    // their reads over.
    QVERIFY(QTest::qWaitFor([&] {
        const QList<QPointer<QQuickItem>> keys = rig.keyboardView()->keyItems();
        return std::all_of(keys.begin(), keys.end(),
                           [](const QPointer<QQuickItem>& key) { return key && key->property("glowMade").toBool(); });
    }, AnalogKeyboardProgramRig::WaitMs));
    QVERIFY(rig.waitAllPagesMade());
    QVERIFY(QTest::qWaitFor([&] {
        auto* remap = rig.page<KBRemapManager>("kb_remap_manager");
        return remap && remap->characterControls().size() == 105;
    }, AnalogKeyboardProgramRig::WaitMs));
    QVERIFY(WorkerQuiet::waitUntilQuiet(worker));

    // Shown again: the pages make nothing and leave the keyboard to the worker,
    // neither when shown nor on the answers of their reads or in the frame after.
    MadeItems made;
    WindowThreadWrites onTheWindow(*rig.keyboard);
    QVERIFY(showTravel());
    QVERIFY(showLighting());
    QVERIFY(showTravel());
    QVERIFY(WorkerQuiet::waitUntilQuiet(worker));
    QVERIFY(rig.drawnOnce());
    made.stop();
    onTheWindow.stop();
    QCOMPARE(made.items(), QStringList());
    QCOMPARE(onTheWindow.count(), 0);
}

// Fault caught: the keyboard pages (travel, lighting, performance, settings)
// writing the keyboard on the window's thread, which then waits for the
// keyboard's answer; changes asked before the answer of the one before lost, or
// made from what the page showed before that answer.
void tst_KBTravelPageProgram::changesWrittenOffTheWindowThread()
{
    AnalogKeyboardProgramRig rig;
    rig.start();
    rig.plugKeyboard(AnalogKeyboardProgramRig::Z80Wired, QStringLiteral("Z80"));
    QVERIFY(rig.enterKeyboard());
    auto* lighting = rig.page<KBLightingManager>("kb_lighting_manager");
    auto* performance = rig.page<KBPerformanceManager>("kb_performance_manager");
    auto* settings = rig.page<KBSetManager>("kb_set_manager");
    auto* travel = rig.page<KBTravelDistanceManager>("kb_travelDistance_manager");
    QVERIFY(lighting && performance && settings && travel);
    QTRY_VERIFY_WITH_TIMEOUT(lighting->lightModeModel()->rowCount() > 2, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(rig.showPage(TravelPage));
    QTRY_COMPARE_WITH_TIMEOUT(rig.key("W")->property("TTravel").toInt(), 150, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(rig.showPage(TravelTestPerformancePage));
    QVERIFY(QTest::qWaitFor([&] { return WorkerQuiet::isQuiet(rig.list()->readDataHandler()->reader()); },
                            AnalogKeyboardProgramRig::WaitMs));
    QVERIFY(rig.showPage(TravelPage));
    QTRY_COMPARE_WITH_TIMEOUT(rig.key("W")->property("TTravel").toInt(), 150, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(QTest::qWaitFor([&] { return WorkerQuiet::isQuiet(rig.list()->readDataHandler()->reader()); },
                            AnalogKeyboardProgramRig::WaitMs));

    WindowThreadWrites onTheWindow(*rig.keyboard);
    // WASD selected, then every travel control at once, the travel twice.
    rig.keyboardView()->selectWASD();
    travel->setTriggerTravel(120);
    travel->setTriggerTravel(180);
    travel->setCRTSwitch(true);
    travel->setSensitivity(40, 50);
    travel->setDeadZone(25);
    performance->setPerformanceMode(1);
    QVERIFY(settings->writeSleepTime(20));
    const int mode = lighting->lightModeModel()->rowCount() - 1;
    lighting->setCurrentLightMode(2);
    lighting->setCurrentLightMode(1);
    QCOMPARE(travel->travel(), 30); // nothing taken before the keyboard's answer
    for (const char* name : {"W", "A", "S", "D"}) {
        const quint32 record = rig.triggerAddress(rig.layoutKey(QLatin1String(name)));
        QTRY_COMPARE_WITH_TIMEOUT(AnalogKeyboardProgramRig::recordDeadZone(rig.keyboard->memory(record, 8)), 25,
                                  AnalogKeyboardProgramRig::WaitMs);
        const QByteArray held = rig.keyboard->memory(record, 8);
        QCOMPARE(AnalogKeyboardProgramRig::recordTravel(held), 180);
        QCOMPARE(AnalogKeyboardProgramRig::recordPress(held), 40);
        QVERIFY(held.at(3) & 0x40);
        QCOMPARE(rig.key(QLatin1String(name))->property("TTravel").toInt(), 180);
        QCOMPARE(rig.key(QLatin1String(name))->property("crtSwitch").toString(), QStringLiteral("1"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(travel->deadZone(), 25, AnalogKeyboardProgramRig::WaitMs);
    QCOMPARE(travel->travel(), 180);
    QCOMPARE(travel->actuationSensitivity(), 40);
    QCOMPARE(travel->resetSensitivity(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(performance->mode(), 1, AnalogKeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(settings->sleepTime(), 20, AnalogKeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(lighting->index(), 1, AnalogKeyboardProgramRig::WaitMs);
    QVERIFY(QTest::qWaitFor([&] { return WorkerQuiet::isQuiet(rig.list()->readDataHandler()->reader()); },
                            AnalogKeyboardProgramRig::WaitMs));
    onTheWindow.stop();
    QCOMPARE(onTheWindow.count(), 0);
    QVERIFY(mode > 1);
    // What the keyboard now holds, asked as the pages read.
    BaseDevice* device = rig.openDevice(rig.keyboardPath());
    QCOMPARE(device->getPerformanceMode().value("DataMap").toMap().value("ModeID").toInt(),
             KBPerformanceManager::deviceModeOf(1));
    QCOMPARE(device->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt(), 20);
    QCOMPARE(device->getCurLightModel().value("DataMap").toMap().value("ModelID").toInt(),
             lighting->lightModeModel()->get(1).id);
}

KBAY_TEST_MAIN(tst_KBTravelPageProgram)
#include "tst_KBTravelPageProgram.moc"

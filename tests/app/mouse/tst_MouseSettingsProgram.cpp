// The mouse settings page in the program as a user runs it (the construction
// path of main, its threads and main view) on a simulated KX1 MAX on its cable
// (a Nordic mouse, whose page shows the sleep time with its switch and the
// low-battery warning): the page is the first one the user opens, its controls
// show what the mouse holds, also after the user moved them and the mouse
// changed by itself, and a write the mouse refuses leaves them on its value.
#include "MSSettingManager.h"
#include "MousePageProgramRig.h"
#include "QmlWarningRecorder.h"
#include "TestMain.h"

namespace {
// The KX1 MAX's product id on the cable.
constexpr quint16 SettingsKx1MaxWired = 0x4644;
// Byte 0 of its block: the sleep time in minutes (255 never); byte 1 of the
// other: the low-battery warning switch.
constexpr quint32 SettingsSleepByte = 0x08C2;
constexpr quint32 SettingsLowPowerByte = 0x08D9;

QStringList msSettingPageWarnings(const QStringList& warnings)
{
    QStringList own;
    for (const QString& warning : warnings) {
        if (warning.contains(QLatin1String("MsSettingPage.qml")) || warning.contains(QLatin1String("Mouse/Setting/")))
            own << warning;
    }
    return own;
}
} // namespace

class tst_MouseSettingsProgram : public QObject
{
    Q_OBJECT

private slots:
    void controlFollowsTheMouse_data();
    void controlFollowsTheMouse();

private:
    // What the control shows: the slider's minutes, or the switch (1 on, 0 off).
    static int shownValue(MousePageProgramRig& rig, const QString& control)
    {
        QQuickItem* item = rig.onPage(control);
        if (!item)
            return -1;
        if (control == QLatin1String("sleepSlider"))
            return qRound(item->property("value").toDouble());
        return item->property("checked").toBool() ? 1 : 0;
    }
    // The user's hand: the slider dragged to `value`, or the switch clicked.
    static bool act(MousePageProgramRig& rig, const QString& control, int value)
    {
        QQuickItem* item = rig.onPage(control);
        if (control == QLatin1String("sleepSlider"))
            return rig.dragSliderTo(item, value);
        return rig.clickItem(item);
    }
};

void tst_MouseSettingsProgram::controlFollowsTheMouse_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("held");    // what the mouse holds when it is plugged in
    QTest::addColumn<int>("moved");   // what the user's move writes
    QTest::addColumn<int>("changed"); // what the mouse takes by itself afterwards
    QTest::addColumn<int>("refused"); // a move the mouse refuses
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("early"); // moved while the page's first read is on its way

    QTest::newRow("sleep time slider") << "sleepSlider" << SettingsSleepByte << 30 << 90 << 45 << 60
                                       << "Fail to set wireless sleep time" << false;
    // A click turns the switch to the other state.
    QTest::newRow("low-battery switch") << "lowBatterySwitch" << SettingsLowPowerByte << 1 << 0 << 1 << 0
                                        << "" << false;
    QTest::newRow("low-battery switch, early") << "lowBatterySwitch" << SettingsLowPowerByte << 0 << 1 << 0 << 1
                                               << "" << true;
    // Off writes 255 (never), on 10 minutes.
    QTest::newRow("sleep switch") << "sleepSwitch" << SettingsSleepByte << 30 << 255 << 20 << 255
                                  << "Fail to set wireless sleep time" << false;
}

// Faults caught: a control that shows its start value instead of the mouse's on
// a page opened first, or warns while it is made; one whose binding the user's
// move broke, so it stays where the user left it when the mouse holds another
// value on the next visit; one that stays on a value the mouse refused; a
// read answered before the user's move that puts the control back on the value
// the move replaced.
void tst_MouseSettingsProgram::controlFollowsTheMouse()
{
    QFETCH(QString, control);
    QFETCH(quint32, address);
    QFETCH(int, held);
    QFETCH(int, moved);
    QFETCH(int, changed);
    QFETCH(int, refused);
    QFETCH(QString, prompt);
    QFETCH(bool, early);
    // The sleep switch shows whether the mouse sleeps at all.
    const bool sleepSwitch = control == QLatin1String("sleepSwitch");
    auto shownOf = [sleepSwitch](int stored) { return sleepSwitch ? (stored == 255 ? 0 : 1) : stored; };

    QmlWarningRecorder warnings;
    MousePageProgramRig rig;
    rig.beforeShowing = [&rig] {
        rig.countSent(&ReadDataHandler::emitMsSetInfoListChanged);
        rig.countAsked(rig.page<MSSettingManager>("ms_set_manager"), &MSSettingManager::emitGetMsSetInfoList);
    };
    QQuickItem* page = rig.openFirst(SettingsKx1MaxWired, MousePageProgramRig::SettingPage,
                                     QStringLiteral("MsSettingPage"),
                                     [&](SimMouse& mouse) { mouse.setMemory(address, QByteArray(1, char(held))); });
    QVERIFY(page);
    auto* settings = rig.page<MSSettingManager>("ms_set_manager");
    QVERIFY(settings);
    if (early) {
        // The page asks once the event loop comes round; then the worker has read
        // the mouse and its answer has not reached the page yet.
        QTRY_VERIFY_WITH_TIMEOUT(rig.asked >= 1, ProgramRig::WaitMs);
        QVERIFY(rig.sent.tryAcquire(1, ProgramRig::WaitMs));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, control), shownOf(held), ProgramRig::WaitMs);
        QCOMPARE(msSettingPageWarnings(warnings.take()), QStringList());
    }

    QVERIFY(act(rig, control, moved));
    QTRY_COMPARE_WITH_TIMEOUT(quint8(rig.mouse->memory(address, 1).at(0)), quint8(moved), ProgramRig::WaitMs);
    // The answer on its way reaches the page; the control stays on the user's value.
    QTRY_VERIFY_WITH_TIMEOUT(rig.delivered >= 1, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, control), shownOf(moved), ProgramRig::WaitMs);

    // The mouse takes another value (its own buttons, another program); the user
    // leaves the page and comes back to it.
    rig.mouse->setMemory(address, QByteArray(1, char(changed)));
    QVERIFY(rig.leaveAndReturn(MousePageProgramRig::SettingPage));
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, control), shownOf(changed), ProgramRig::WaitMs);

    // The mouse refuses the next move: the control stays on what it holds.
    QSignalSpy prompts(rig.prompts(), &PromptManager::displayPromptPopup);
    rig.mouse->failWritesAt(address);
    QVERIFY(act(rig, control, refused));
    QTRY_COMPARE_WITH_TIMEOUT(prompts.count(), 1, ProgramRig::WaitMs);
    QCOMPARE(prompts.first().at(0).toString(), QStringLiteral("error"));
    if (!prompt.isEmpty())
        QCOMPARE(prompts.first().at(1).toString(), prompt);
    QCOMPARE(quint8(rig.mouse->memory(address, 1).at(0)), quint8(changed));
    QCOMPARE(shownValue(rig, control), shownOf(changed));
    QCOMPARE(msSettingPageWarnings(warnings.take()), QStringList());
}

KBAY_TEST_MAIN(tst_MouseSettingsProgram)
#include "tst_MouseSettingsProgram.moc"

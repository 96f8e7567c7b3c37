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
    MousePageProgramRig::addControlColumns();
    const quint32 sleep = SettingsSleepByte;
    const quint32 warning = SettingsLowPowerByte;
    QTest::newRow("sleep time slider") << "sleepSlider" << sleep << sleep << 30 << 90 << 45 << 60
                                       << "Fail to set wireless sleep time" << false;
    // A click turns the switch to the other state.
    QTest::newRow("low-battery switch") << "lowBatterySwitch" << warning << warning << 1 << 0 << 1 << 0 << ""
                                        << false;
    QTest::newRow("low-battery switch, early") << "lowBatterySwitch" << warning << warning << 0 << 1 << 0 << 1
                                               << "" << true;
    // Off writes 255 (never), on 10 minutes.
    QTest::newRow("sleep switch") << "sleepSwitch" << sleep << sleep << 30 << 255 << 20 << 255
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
    MousePageProgramRig::ControlWalk walk;
    walk.shown = [&] { return shownValue(rig, control); };
    walk.act = [&](int value) { return act(rig, control, value); };
    walk.stored = [](int value) { return quint8(value); };
    // The sleep switch shows whether the mouse sleeps at all.
    const bool sleepSwitch = control == QLatin1String("sleepSwitch");
    walk.shownOf = [sleepSwitch](int value) { return sleepSwitch ? (value == 255 ? 0 : 1) : value; };
    walk.qmlFolder = QStringLiteral("Mouse/Setting");
    rig.walkControl(warnings, walk);
}

KBAY_TEST_MAIN(tst_MouseSettingsProgram)
#include "tst_MouseSettingsProgram.moc"

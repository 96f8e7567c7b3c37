// The mouse parameter page in the program as a user runs it (the construction
// path of main, its threads and main view) on a simulated KX9PRO on its cable
// (the older KX layout: switches, the Nordic 52 polling rates, the debounce
// sliders): the page is the first one the user opens, its controls show what
// the mouse holds, also after the user moved them and the mouse changed by
// itself, and a write the mouse refuses leaves them on its value.
#include "MsParameterManager.h"
#include "MousePageProgramRig.h"
#include "QmlWarningRecorder.h"
#include "TestMain.h"

namespace {
// The KX9PRO's bytes: motion sync; the wired report-rate code (the rate block
// starts two bytes before it); the press debounce delay in ms + 2.
constexpr quint32 ParameterMotionSyncByte = 0x885;
constexpr quint32 ParameterWiredRateByte = 0x882;
constexpr quint32 ParameterRateBlock = 0x880;
constexpr quint32 ParameterPressDelayByte = 0x8C0;
// The rate codes of the indexes 0 to 3 (125, 250, 500 and 1000 Hz).
const QByteArray ParameterRateCodes = QByteArray::fromHex("08040201");

// How the mouse stores a value of the control.
quint8 parameterStored(const QString& control, int value)
{
    if (control == QLatin1String("rate"))
        return quint8(ParameterRateCodes.at(value));
    if (control.startsWith(QLatin1String("delay")))
        return quint8(value + 2);
    return quint8(value);
}
} // namespace

class tst_MouseParameterProgram : public QObject
{
    Q_OBJECT

private slots:
    void controlFollowsTheMouse_data();
    void controlFollowsTheMouse();

private:
    static QQuickItem* panelOf(MousePageProgramRig& rig, const QString& control)
    {
        if (control == QLatin1String("motionSync"))
            return rig.onPage(QStringLiteral("MotionSyncPanel"));
        if (control == QLatin1String("rate"))
            return rig.onPage(QStringLiteral("PollingRatePanel_KXOLD_Nordic52"));
        return shownItem(rig.onPage(QStringLiteral("ButtonsDebounceDelayPanel")), QStringLiteral("pressSlider"));
    }
    // What the control shows: the switch (1 on), the highlighted bar (-1 none,
    // -2 more than one), the delay under the handle.
    static int shownValue(MousePageProgramRig& rig, const QString& control)
    {
        QQuickItem* panel = panelOf(rig, control);
        if (!panel)
            return -3;
        if (control == QLatin1String("motionSync"))
            return shownItem(panel, QStringLiteral("toggle"))->property("checked").toBool() ? 1 : 0;
        if (control == QLatin1String("rate")) {
            int current = -1;
            for (int i = 0; i < 4; ++i) {
                QQuickItem* bar = shownItem(panel, QStringLiteral("rate%1").arg(i));
                if (bar && bar->property("current").toBool())
                    current = current == -1 ? i : -2;
            }
            return current;
        }
        return panel->property("shown").toInt();
    }
    // The user's hand: the switch clicked, a bar clicked, a delay label clicked,
    // or the delay handle dragged to a delay.
    static bool act(MousePageProgramRig& rig, const QString& control, int value)
    {
        QQuickItem* panel = panelOf(rig, control);
        if (!panel)
            return false;
        if (control == QLatin1String("motionSync"))
            return rig.clickItem(shownItem(panel, QStringLiteral("toggle")));
        if (control == QLatin1String("rate"))
            return rig.clickItem(shownItem(panel, QStringLiteral("rate%1").arg(value)));
        if (control == QLatin1String("delayLabel"))
            return rig.clickItem(shownItem(panel, QStringLiteral("debounceLabel%1").arg(value)));
        QQuickItem* handle = shownItem(panel, QStringLiteral("debounceHandle"));
        QQuickItem* label = shownItem(panel, QStringLiteral("debounceLabel%1").arg(value));
        if (!handle || !label)
            return false;
        const QPointF from = panel->mapFromItem(handle, QPointF(handle->width() / 2, handle->height() / 2));
        const QPointF to(panel->mapFromItem(label, QPointF(label->width() / 2, 0)).x(), from.y());
        rig.dragIn(panel, from, to);
        return true;
    }
};

void tst_MouseParameterProgram::controlFollowsTheMouse_data()
{
    MousePageProgramRig::addControlColumns();
    // A click turns the switch to the other state.
    QTest::newRow("motion sync switch") << "motionSync" << ParameterMotionSyncByte << ParameterMotionSyncByte
                                        << 0 << 1 << 0 << 1 << "Failed to set Motion Sync" << false;
    QTest::newRow("motion sync switch, early") << "motionSync" << ParameterMotionSyncByte << ParameterMotionSyncByte
                                               << 0 << 1 << 0 << 1 << "Failed to set Motion Sync" << true;
    QTest::newRow("polling rate bars") << "rate" << ParameterWiredRateByte << ParameterRateBlock << 2 << 3 << 1
                                       << 0 << "Failed to set wired rate of return" << false;
    QTest::newRow("press delay label") << "delayLabel" << ParameterPressDelayByte << ParameterPressDelayByte << 4
                                       << 10 << 7 << 20 << "Failed to set BtnPress Delay" << false;
    QTest::newRow("press delay label, early") << "delayLabel" << ParameterPressDelayByte << ParameterPressDelayByte
                                              << 4 << 10 << 7 << 20 << "Failed to set BtnPress Delay" << true;
    QTest::newRow("press delay handle") << "delayHandle" << ParameterPressDelayByte << ParameterPressDelayByte
                                        << 4 << 12 << 6 << 22 << "Failed to set BtnPress Delay" << false;
}

// Faults caught: a control that shows its start value instead of the mouse's on
// a page opened first, or warns while it is made; one whose binding the user's
// move broke, so it stays where the user left it when the mouse holds another
// value on the next visit; one that stays on a value the mouse refused; a
// read answered before the user's move that puts the control back on the value
// the move replaced.
void tst_MouseParameterProgram::controlFollowsTheMouse()
{
    QFETCH(QString, control);
    QFETCH(quint32, address);
    QFETCH(int, held);

    QmlWarningRecorder warnings;
    MousePageProgramRig rig;
    rig.beforeShowing = [&rig] {
        rig.countSent(&ReadDataHandler::emitMsParameterChanged);
        rig.countAsked(rig.page<MsParameterManager>("ms_parameter_manager"),
                       &MsParameterManager::emitGetMsParameterInfoList);
    };
    QQuickItem* page = rig.openFirst(ProgramRig::Kx9ProWired, MousePageProgramRig::ParameterPage,
                                     QStringLiteral("msParameterPage"), [&](SimMouse& mouse) {
                                         mouse.setMemory(address, QByteArray(1, char(parameterStored(control, held))));
                                     });
    QVERIFY(page);
    MousePageProgramRig::ControlWalk walk;
    walk.shown = [&] { return shownValue(rig, control); };
    walk.act = [&](int value) { return act(rig, control, value); };
    walk.stored = [&](int value) { return parameterStored(control, value); };
    walk.shownOf = [](int value) { return value; };
    walk.qmlFolder = QStringLiteral("Mouse/Parameter/");
    rig.walkControl(warnings, walk);
}

KBAY_TEST_MAIN(tst_MouseParameterProgram)
#include "tst_MouseParameterProgram.moc"

// The cross-screen manager of a simulated LW760 on the X11 pointer under Xvfb:
// XTest puts the pointer in the screen's right column and pushes on; the strip
// shows and the mouse is switched (2018) to the receiver of the PC on the right.
#include "CrossScreenRig.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class tst_CrossScreenX11 : public QObject
{
    Q_OBJECT
private slots:
    void pushingAgainstTheFreeEdgeSwitchesTheMouse();
};

// Catches: the manager's watcher not installing the desktop's pointer on its
// worker thread, or its report never reaching the mouse.
void tst_CrossScreenX11::pushingAgainstTheFreeEdgeSwitchesTheMouse()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display");
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    CrossScreenRig rig(false);
    rig.storeSettings("false", "true", "false");
    rig.plug({0, 1}, 0, 0);
    MsCrossScreenManager* crossScreen = rig.enter();
    QVERIFY(crossScreen);
    QSignalSpy strips(crossScreen, &MsCrossScreenManager::sig_showDialog);
    QVERIFY(rig.load(crossScreen));
    QVERIFY(crossScreen->isCrossScreenEnabled());
    rig.syncWatcher(crossScreen);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int right = screen.x() + screen.width() - 1;
    XTestFakeMotionEvent(display, -1, right, screen.center().y(), 0);
    XFlush(display);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            XTestFakeRelativeMotionEvent(display, 5, 0, 0);
            XFlush(display);
            return !rig.mouse->hostSwitches().isEmpty();
        }(),
        CrossScreenRig::WaitMs);
    QCOMPARE(rig.switchedTo(), QList<int>{1});
    QVERIFY(strips.count() >= 1);
    QCOMPARE(strips.first().at(0).value<short>(), short(right + 1 - MsCrossScreenManager::StripWidth));
    XTestFakeMotionEvent(display, -1, screen.center().x(), screen.center().y(), 0);
    XCloseDisplay(display);
}

KBAY_TEST_MAIN(tst_CrossScreenX11)
#include "tst_CrossScreenX11.moc"

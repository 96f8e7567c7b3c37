// The screen-edge watcher on the X11 pointer under Xvfb: the pointer warped with
// XTest to the screen's right column and pushed on shows the strip and then
// reports the edge; after unHookMove nothing more arrives.

#include "MouseMoveWatcher.h"
#include "TestMain.h"
#include "X11PointerHook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class tst_X11PointerHook : public QObject
{
    Q_OBJECT
private slots:
    void pushingAgainstTheRightEdge();
    void deletedPointerHearsNoScreenChange();
};

// Catches: motion taken from the pointer's position (which stops changing at the
// edge) rather than from the raw device events, monitors read wrongly, events
// still delivered after the hook was removed.
void tst_X11PointerHook::pushingAgainstTheRightEdge()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display");
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    X11PointerHook pointer;
    QCOMPARE(pointer.monitors().size(), QGuiApplication::screens().size());
    MouseMoveWatcher watcher(nullptr, &pointer);
    QSignalSpy strips(&watcher, &MouseMoveWatcher::sig_dialogState);
    QSignalSpy reports(&watcher, &MouseMoveWatcher::sig_setDeviceID);
    watcher.setCurrentPosition(true, false);
    watcher.hookMove();

    const int right = screen.x() + screen.width() - 1;
    XTestFakeMotionEvent(display, -1, right, screen.center().y(), 0);
    XFlush(display);
    QTRY_VERIFY_WITH_TIMEOUT(strips.count() >= 1, 60000);
    QCOMPARE(strips.first(), (QVariantList{true, short(right + 1 - 20), short(screen.y()), 20, screen.height()}));

    // Pushing on: the position stays in the last column, the movements go on.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            XTestFakeRelativeMotionEvent(display, 5, 0, 0);
            XFlush(display);
            return reports.count() == 1;
        }(),
        60000);
    QCOMPARE(reports.first().at(1).toInt(), right);

    watcher.unHookMove();
    QVERIFY(!pointer.isInstalled());
    XTestFakeMotionEvent(display, -1, screen.x(), screen.y(), 0);
    XTestFakeMotionEvent(display, -1, right, screen.center().y(), 0);
    XSync(display, False);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 1);
    XCloseDisplay(display);
}

// Catches: a pointer that is gone still reading the screens when they change (a
// cross-screen manager makes one per mouse entered and deletes it on leaving).
void tst_X11PointerHook::deletedPointerHearsNoScreenChange()
{
    auto* gone = new X11PointerHook;
    X11PointerHook kept;
    QSignalSpy changes(&kept, &PointerHook::monitorsChanged);
    QSignalSpy goneChanges(gone, &PointerHook::monitorsChanged);
    QMetaObject::invokeMethod(qApp, "primaryScreenChanged", Q_ARG(QScreen*, QGuiApplication::primaryScreen()));
    QCOMPARE(goneChanges.count(), 1);
    delete gone;
    QMetaObject::invokeMethod(qApp, "primaryScreenChanged", Q_ARG(QScreen*, QGuiApplication::primaryScreen()));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(kept.monitors().size(), QGuiApplication::screens().size());
}

KBAY_TEST_MAIN(tst_X11PointerHook)
#include "tst_X11PointerHook.moc"

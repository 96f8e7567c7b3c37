// The desktop-wide keyboard and mouse-button hook on X11, under Xvfb: keys and
// buttons made with XTest while the program's window does not have the focus
// reach a listener with the virtual key and scan code of the key table; the wheel
// gives nothing; after stopListen nothing arrives.

#include "KbtestHook.h"
#include "ListenHandler.h"
#include "TestMain.h"
#include "X11InputHook.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class tst_X11InputHook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void desktopKeysAndButtons();

private:
    void key(unsigned keyCode, bool down);
    void button(unsigned number, bool down);

    Display* m_display = nullptr;
};

void tst_X11InputHook::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display");
    m_display = XOpenDisplay(nullptr);
    QVERIFY(m_display);
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY(XTestQueryExtension(m_display, &event, &error, &major, &minor));
}

void tst_X11InputHook::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void tst_X11InputHook::key(unsigned keyCode, bool down)
{
    XTestFakeKeyEvent(m_display, keyCode, down ? True : False, 0);
    XFlush(m_display);
}

void tst_X11InputHook::button(unsigned number, bool down)
{
    XTestFakeButtonEvent(m_display, number, down ? True : False, 0);
    XFlush(m_display);
}

// Catches: events taken only from the program's own window, a wrong key table or
// button order, the wheel reported, the event selection left in place after the
// last listener stopped.
void tst_X11InputHook::desktopKeysAndButtons()
{
    // The program's window is shown, but the focus is on the root window.
    QWindow window;
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));
    XSetInputFocus(m_display, DefaultRootWindow(m_display), RevertToPointerRoot, CurrentTime);
    // The buttons are pressed away from the window.
    XTestFakeMotionEvent(m_display, -1, window.geometry().right() + 100, window.geometry().bottom() + 100, 0);
    XSync(m_display, False);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isActive(), 60000);

    X11InputHook hook;
    ListenHandler listener(nullptr, &hook);
    QSignalSpy events(&listener, &ListenHandler::keyToggleEvent);
    listener.startListen();

    // X11 key code 38 is A, 105 the right Ctrl, 64 the left Alt.
    key(38, true);
    key(38, false);
    key(105, true);
    key(105, false);
    key(64, true);
    key(41, true); // F with Alt held
    key(41, false);
    key(64, false);
    button(3, true);
    button(3, false);
    button(4, true); // the wheel
    button(4, false);
    button(9, true);
    button(9, false);
    const QList<QVariantList> expected{
        {1, 0x41, 0x1E, 1, 0x00}, {1, 0x41, 0x1E, 0, 0x80}, {1, 0xA3, 0x1D, 1, 0x01}, {1, 0xA3, 0x1D, 0, 0x81},
        {1, 0xA4, 0x38, 1, 0x20}, {1, 0x46, 0x21, 1, 0x20}, {1, 0x46, 0x21, 0, 0xA0}, {1, 0xA4, 0x38, 0, 0xA0},
        {2, 2, 0, 1, 0},          {2, 2, 0, 0, 0},          {2, 16, 0, 1, 0},         {2, 16, 0, 0, 0},
    };
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), expected.count(), 60000);
    QCOMPARE(QList<QVariantList>(events), expected);
    QVERIFY(!window.isActive());

    // After the last stop the events of the desktop no longer come; a second hook,
    // still listening, shows when they have been delivered.
    listener.stopListen();
    X11InputHook witness;
    ListenHandler witnessListener(nullptr, &witness);
    QSignalSpy witnessed(&witnessListener, &ListenHandler::keyToggleEvent);
    witnessListener.startListen();
    key(38, true);
    key(38, false);
    QTRY_COMPARE_WITH_TIMEOUT(witnessed.count(), 2, 60000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(events.count(), expected.count());
}

KBAY_TEST_MAIN(tst_X11InputHook)
#include "tst_X11InputHook.moc"

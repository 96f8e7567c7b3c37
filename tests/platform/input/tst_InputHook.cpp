// The keyboard hook of the macro recorder: the Linux layer's translation of Qt
// key events to virtual key, set-1 scan code and extended flag, the event filter
// that takes each key once from the window and passes the keyboard's repeat on as
// further presses (the listeners' event source drops them), and the listener
// count that installs and removes the hook.

#include "FakeInputHook.h"
#include "LinuxInputHook.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class tst_InputHook : public QObject
{
    Q_OBJECT
private slots:
    void translation_data();
    void translation();
    void keysOfTheWindowOnceRepeatsAsPresses();
    void mouseButtons();
    void listenersShareTheHook();
};

void tst_InputHook::translation_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("nativeScanCode");
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<bool>("extended");
    QTest::newRow("A") << int(Qt::Key_A) << false << 0 << 0x41 << 0x1E << false;
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << false << 0 << 0x31 << 0x02 << false;
    QTest::newRow("main Enter") << int(Qt::Key_Return) << false << 0 << 0x0D << 0x1C << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 0 << 0x0D << 0x1C << true;
    QTest::newRow("keypad 1") << int(Qt::Key_1) << true << 0 << 0x61 << 0x4F << false;
    QTest::newRow("keypad 1, Num Lock off") << int(Qt::Key_End) << true << 0 << 0x23 << 0x4F << false;
    QTest::newRow("End") << int(Qt::Key_End) << false << 0 << 0x23 << 0x4F << true;
    QTest::newRow("keypad slash") << int(Qt::Key_Slash) << true << 0 << 0x6F << 0x35 << true;
    QTest::newRow("left Shift") << int(Qt::Key_Shift) << false << 0 << 0xA0 << 0x2A << false;
    QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << false << 0 << 0xAF << 0x30 << true;
    // X11 key codes name the physical key: the right Shift and Ctrl.
    QTest::newRow("right Shift by key code") << int(Qt::Key_Shift) << false << 62 << 0xA1 << 0x36 << false;
    QTest::newRow("right Ctrl by key code") << int(Qt::Key_Control) << false << 105 << 0xA3 << 0x1D << true;
    QTest::newRow("keypad 7 by key code") << int(Qt::Key_7) << true << 79 << 0x67 << 0x47 << false;
    QTest::newRow("keypad 7 by key code, Num Lock off") << int(Qt::Key_Home) << true << 79 << 0x24 << 0x47 << false;
}

void tst_InputHook::translation()
{
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(int, nativeScanCode);
    QFETCH(int, virtualKey);
    QFETCH(int, scanCode);
    QFETCH(bool, extended);
    LinuxInputHook::Key key;
    QVERIFY(LinuxInputHook::translate(qtKey, keypad, quint32(nativeScanCode), &key));
    QCOMPARE(key.virtualKey, virtualKey);
    QCOMPARE(key.scanCode, scanCode);
    QCOMPARE(key.extended, extended);
}

void tst_InputHook::keysOfTheWindowOnceRepeatsAsPresses()
{
    LinuxInputHook hook;
    QSignalSpy events(&hook, &InputHook::keyMessage);
    QWindow window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QString(), true);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier);
    QKeyEvent altF(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);

    // Not started: nothing.
    QCoreApplication::sendEvent(&window, &press);
    QCOMPARE(events.count(), 0);

    // A repeat that came as a release would end the key for its listeners.
    hook.start();
    QCoreApplication::sendEvent(&window, &press);
    QCoreApplication::sendEvent(&window, &repeatRelease);
    QCoreApplication::sendEvent(&window, &repeat);
    QObject item; // what the window hands on to its items is the same key
    QCoreApplication::sendEvent(&item, &press);
    QCoreApplication::sendEvent(&window, &release);
    QCOMPARE(events.count(), 3);
    QCOMPARE(events.at(0), (QVariantList{0x100, 0x0D, 0x1C, 0x01}));
    QCOMPARE(events.at(1), (QVariantList{0x100, 0x0D, 0x1C, 0x01}));
    QCOMPARE(events.at(2), (QVariantList{0x101, 0x0D, 0x1C, 0x81}));

    // With Alt held a key is a system key.
    QCoreApplication::sendEvent(&window, &altF);
    QCOMPARE(events.count(), 4);
    QCOMPARE(events.at(3), (QVariantList{0x104, 0x46, 0x21, 0x20}));
    hook.stop();
    QCoreApplication::sendEvent(&window, &release);
    QCOMPARE(events.count(), 4);
}

void tst_InputHook::mouseButtons()
{
    LinuxInputHook hook;
    QSignalSpy events(&hook, &InputHook::mouseMessage);
    QWindow window;
    hook.start();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    QCoreApplication::sendEvent(&window, &up);
    QCOMPARE(events.count(), 2);
    QCOMPARE(events.at(0), (QVariantList{int(InputHook::ButtonDown), 8}));
    QCOMPARE(events.at(1), (QVariantList{int(InputHook::ButtonUp), 2}));
}

void tst_InputHook::listenersShareTheHook()
{
    FakeInputHook hook;
    QSignalSpy events(&hook, &InputHook::keyMessage);
    hook.tap(0x41, 0x1E);
    QCOMPARE(events.count(), 0);
    hook.start();
    hook.start();
    hook.stop();
    QVERIFY(hook.isActive());
    hook.tap(0x41, 0x1E);
    QCOMPARE(events.count(), 2);
    QCOMPARE(events.at(1), (QVariantList{0x101, 0x41, 0x1E, 0x80}));
    hook.stop();
    hook.stop();
    QVERIFY(!hook.isActive());
    QCOMPARE(hook.installs, 1);
    QCOMPARE(hook.removals, 1);
}

KBAY_TEST_MAIN(tst_InputHook)
#include "tst_InputHook.moc"

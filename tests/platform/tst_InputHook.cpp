// The keyboard hook of the macro recorder: the Linux layer's translation of Qt
// key events to virtual key, set-1 scan code and extended flag, the event filter
// that takes each key once from the window and drops the repeats of a held key,
// and the listener count that installs and removes the hook.

#include "FakeInputHook.h"
#include "LinuxInputHook.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

// The Linux hook is driven by events that the test sends itself, so no real keyboard or mouse
// takes part. The fake is used where installs and removals have to be counted.
class tst_InputHook : public QObject
{
    Q_OBJECT
private slots:
    void translation_data();
    void translation();
    void keysOfTheWindowOnceWithoutRepeats();
    void mouseButtons();
    void listenersShareTheHook();
};

// A nativeScanCode of 0 leaves only the Qt key and the keypad flag to go by; the last rows add a
// key code, which tells apart keys that Qt reports alike.
void tst_InputHook::translation_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("nativeScanCode");
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<bool>("extended");
    QTest::newRow("A") << int(Qt::Key_A) << false << 0 << 0x41 << 0x1E << false;
    // Qt names the shifted character, but the result is the key of the digit 1.
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << false << 0 << 0x31 << 0x02 << false;
    QTest::newRow("main Enter") << int(Qt::Key_Return) << false << 0 << 0x0D << 0x1C << false;
    // Both Enter keys share virtual key 0x0D and scan code 0x1C; the extended flag alone separates
    // them.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 0 << 0x0D << 0x1C << true;
    QTest::newRow("keypad 1") << int(Qt::Key_1) << true << 0 << 0x61 << 0x4F << false;
    // Num Lock changes the virtual key from 0x61 to 0x23 and leaves the scan code at 0x4F. The
    // separate End key in the next row has the same two numbers and differs by its extended flag.
    QTest::newRow("keypad 1, Num Lock off") << int(Qt::Key_End) << true << 0 << 0x23 << 0x4F << false;
    QTest::newRow("End") << int(Qt::Key_End) << false << 0 << 0x23 << 0x4F << true;
    QTest::newRow("keypad slash") << int(Qt::Key_Slash) << true << 0 << 0x6F << 0x35 << true;
    // Qt::Key_Shift does not say which side was pressed; without a key code the left one is
    // assumed.
    QTest::newRow("left Shift") << int(Qt::Key_Shift) << false << 0 << 0xA0 << 0x2A << false;
    QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << false << 0 << 0xAF << 0x30 << true;
    // X11 key codes name the physical key: the right Shift and Ctrl.
    QTest::newRow("right Shift by key code") << int(Qt::Key_Shift) << false << 62 << 0xA1 << 0x36 << false;
    QTest::newRow("right Ctrl by key code") << int(Qt::Key_Control) << false << 105 << 0xA3 << 0x1D << true;
    QTest::newRow("keypad 7 by key code") << int(Qt::Key_7) << true << 79 << 0x67 << 0x47 << false;
    // The key code fixes the scan code 0x47 in both rows, yet the virtual key still follows the Qt
    // key: 0x67 for the digit, 0x24 for Home.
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

void tst_InputHook::keysOfTheWindowOnceWithoutRepeats()
{
    LinuxInputHook hook;
    QSignalSpy events(&hook, &InputHook::keyToggleEvent);
    QWindow window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // The last argument marks the event as an automatic repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier);

    // Not started: nothing.
    QCoreApplication::sendEvent(&window, &press);
    // The ignored press must not be remembered as held either, or the first press after start()
    // would be dropped.
    QCOMPARE(events.count(), 0);

    hook.start();
    QCoreApplication::sendEvent(&window, &press);
    QCoreApplication::sendEvent(&window, &repeat);
    QCoreApplication::sendEvent(&window, &press); // held, pressed again without a release
    QObject item; // what the window hands on to its items is the same key
    QCoreApplication::sendEvent(&item, &press);
    QCoreApplication::sendEvent(&window, &release);
    // Six events were sent since the start... five of them presses or repeats of one key; only the
    // first press and the release are reported.
    QCOMPARE(events.count(), 2);
    // Device kind 1, virtual key, scan code, down or up, and flags. In the flags 0x01 marks the
    // extended key and the release adds 0x80, which makes 0x81.
    QCOMPARE(events.at(0), (QVariantList{1, 0x0D, 0x1C, 1, 0x01}));
    QCOMPARE(events.at(1), (QVariantList{1, 0x0D, 0x1C, 0, 0x81}));

    // After a release the key goes down again.
    QCoreApplication::sendEvent(&window, &press);
    QCOMPARE(events.count(), 3);
    hook.stop();
    // The key is still down here, but its release after stop() is no longer reported.
    QCoreApplication::sendEvent(&window, &release);
    QCOMPARE(events.count(), 3);
}

void tst_InputHook::mouseButtons()
{
    LinuxInputHook hook;
    QSignalSpy events(&hook, &InputHook::keyToggleEvent);
    QWindow window;
    hook.start();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    QCoreApplication::sendEvent(&window, &up);
    QCOMPARE(events.count(), 2);
    // Mouse events use device kind 2 and a button number in place of the virtual key: 8 for the
    // back button, 2 for the right one. The scan code and flags stay 0, on release too.
    QCOMPARE(events.at(0), (QVariantList{2, 8, 0, 1, 0}));
    QCOMPARE(events.at(1), (QVariantList{2, 2, 0, 0, 0}));
}

// Two starts need two stops: the first stop leaves the hook active for the other listener, the
// second removes it.
void tst_InputHook::listenersShareTheHook()
{
    FakeInputHook hook;
    QSignalSpy events(&hook, &InputHook::keyToggleEvent);
    hook.tap(0x41, 0x1E);
    QCOMPARE(events.count(), 0);
    hook.start();
    hook.start();
    hook.stop();
    QVERIFY(hook.isActive());
    hook.tap(0x41, 0x1E);
    // One tap gives a press and a release; the tap before start() gave nothing.
    QCOMPARE(events.count(), 2);
    QCOMPARE(events.at(1), (QVariantList{1, 0x41, 0x1E, 0, 0x80}));
    hook.stop();
    hook.stop();
    QVERIFY(!hook.isActive());
    QCOMPARE(hook.installs, 1);
    QCOMPARE(hook.removals, 1);
}

// This test makes a QWindow, which needs a QGuiApplication, so it does not use the main without a
// GUI.
KBAY_TEST_MAIN(tst_InputHook)
#include "tst_InputHook.moc"

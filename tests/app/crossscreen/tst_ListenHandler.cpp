// The listeners of the macro recorder over the keyboard and mouse-button hook:
// one event per press and release whatever the keyboard repeats, the pressed-key
// list that outlives stop and start, system keys, the mouse buttons, and the relay
// to every listener; start and stop of a listener count once with the hook.

#include "FakeInputHook.h"
#include "KbtestHook.h"
#include "ListenHandler.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QVariantList key(int virtualKey, int scanCode, int state, int flags)
{
    return {1, virtualKey, scanCode, state, flags};
}

QVariantList button(int code, int state)
{
    return {2, code, 0, state, 0};
}

} // namespace

class tst_ListenHandler : public QObject
{
    Q_OBJECT
private slots:
    void keysAndButtons();
    void keyHeldAcrossStopAndStart();
    void startAndStopCountOnce();
    void everyListenerGetsEveryEvent();
};

// Catches: repeats reported as presses, a release dropped because its press was
// not seen, system keys lost, wrong side-button codes, wheel or moves reported.
void tst_ListenHandler::keysAndButtons()
{
    FakeInputHook hook;
    ListenHandler listener(nullptr, &hook);
    QSignalSpy events(&listener, &ListenHandler::keyToggleEvent);
    listener.startListen();

    hook.key(0x41, 0x1E, true);
    hook.key(0x41, 0x1E, true);
    hook.key(0x41, 0x1E, true);
    hook.key(0x41, 0x1E, false);
    hook.key(0x25, 0x4B, false, true); // pressed before listening began
    hook.systemKey(0xA4, 0x38, true);
    hook.systemKey(0x46, 0x21, true);
    hook.systemKey(0x46, 0x21, true);
    hook.systemKey(0x46, 0x21, false);
    hook.button(8, true);
    hook.button(8, false);
    hook.wheel();
    hook.move();
    hook.button(16, true);
    hook.button(16, false);

    const QList<QVariantList> expected{
        key(0x41, 0x1E, 1, 0x00), key(0x41, 0x1E, 0, 0x80), key(0x25, 0x4B, 0, 0x81),
        key(0xA4, 0x38, 1, 0x20), key(0x46, 0x21, 1, 0x20), key(0x46, 0x21, 0, 0xA0),
        button(8, 1),             button(8, 0),             button(16, 1),
        button(16, 0),
    };
    QCOMPARE(QList<QVariantList>(events), expected);
    QCOMPARE(KbtestHook::of(&hook)->pressedKeys(), QList<int>{0xA4});
}

// Catches: the pressed-key list cleared by stopListen (the held key's repeat after
// the next start reported as a new press), or the release then swallowed too.
void tst_ListenHandler::keyHeldAcrossStopAndStart()
{
    FakeInputHook hook;
    ListenHandler listener(nullptr, &hook);
    QSignalSpy events(&listener, &ListenHandler::keyToggleEvent);
    listener.startListen();
    hook.key(0x42, 0x30, true);
    listener.stopListen();
    listener.startListen();
    hook.key(0x42, 0x30, true);
    hook.key(0x42, 0x30, false);
    hook.key(0x42, 0x30, true);
    QCOMPARE(QList<QVariantList>(events),
             (QList<QVariantList>{key(0x42, 0x30, 1, 0), key(0x42, 0x30, 0, 0x80), key(0x42, 0x30, 1, 0)}));
}

// Catches: a second start installing a second hook, a stop of one listener
// removing the hook another still uses, a destroyed listener leaving it installed.
void tst_ListenHandler::startAndStopCountOnce()
{
    FakeInputHook hook;
    auto* first = new ListenHandler(nullptr, &hook);
    ListenHandler second(nullptr, &hook);
    first->startListen();
    first->startListen();
    second.startListen();
    QCOMPARE(hook.listeners(), 2);
    QCOMPARE(hook.installs, 1);
    second.stopListen();
    second.stopListen();
    QVERIFY(hook.isActive());
    delete first;
    QVERIFY(!hook.isActive());
    QCOMPARE(hook.removals, 1);

    // Nothing arrives once the last listener stopped.
    QSignalSpy events(&second, &ListenHandler::keyToggleEvent);
    hook.tap(0x41, 0x1E);
    QCOMPARE(events.count(), 0);
}

// Catches: the events handed to one listener only, or one listener's copy of the
// repeat rule hiding a key from the other.
void tst_ListenHandler::everyListenerGetsEveryEvent()
{
    FakeInputHook hook;
    ListenHandler first(nullptr, &hook);
    ListenHandler second(nullptr, &hook);
    QSignalSpy firstEvents(&first, &ListenHandler::keyToggleEvent);
    QSignalSpy secondEvents(&second, &ListenHandler::keyToggleEvent);
    first.startListen();
    second.startListen();
    hook.key(0x43, 0x2E, true);
    hook.key(0x43, 0x2E, true);
    hook.button(1, true);
    hook.key(0x43, 0x2E, false);
    const QList<QVariantList> expected{key(0x43, 0x2E, 1, 0), button(1, 1), key(0x43, 0x2E, 0, 0x80)};
    QCOMPARE(QList<QVariantList>(firstEvents), expected);
    QCOMPARE(QList<QVariantList>(secondEvents), expected);
}

KBAY_TEST_MAIN(tst_ListenHandler)
#include "tst_ListenHandler.moc"

#pragma once

#include "InputHook.h"

// The hook of the tests: they press and release keys and buttons, turn the wheel
// and move the pointer in the messages a real hook delivers; nothing arrives while
// no listener has started the hook.
class FakeInputHook : public InputHook
{
    Q_OBJECT
public:
    using InputHook::InputHook;

    // A key press or release; `extended` sets flag 0x01, a release adds 0x80. A
    // second press without a release is the keyboard's repeat.
    void key(int virtualKey, int scanCode, bool down, bool extended = false);
    // A key while an Alt key is held: the system-key messages, flag 0x20.
    void systemKey(int virtualKey, int scanCode, bool down, bool extended = false);
    // Press and release.
    void tap(int virtualKey, int scanCode, bool extended = false);
    // A mouse button (1 left, 2 right, 4 middle, 8 and 16 the side buttons).
    void button(int code, bool down);
    void wheel();
    void move();

    int installs = 0;
    int removals = 0;

protected:
    void install() override;
    void remove() override;
};

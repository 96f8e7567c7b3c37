#pragma once

#include "InputHook.h"

// The hook of the tests: they press and release keys and buttons in the values
// a real hook delivers; nothing arrives while no listener has started the hook.
class FakeInputHook : public InputHook
{
    Q_OBJECT
public:
    using InputHook::InputHook;

    // A key press or release; `extended` sets flag 0x01, a release adds 0x80.
    void key(int virtualKey, int scanCode, bool down, bool extended = false);
    // Press and release.
    void tap(int virtualKey, int scanCode, bool extended = false);
    // A mouse button (1 left, 2 right, 4 middle, 8 and 16 the side buttons).
    void button(int code, bool down);

    int installs = 0;
    int removals = 0;

protected:
    void install() override;
    void remove() override;
};

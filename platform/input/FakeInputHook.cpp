/*
 * Turns calls from a test into the signals of a hook, built from the arguments alone. The senders
 * depend on isActive, so a message before the first start or after the last stop is dropped.
 * install and remove only count, which shows a test how often the base class switched the hook.
 */
#include "FakeInputHook.h"

void FakeInputHook::key(int virtualKey, int scanCode, bool down, bool extended)
{
    if (!isActive())
        return;
    const int flags = (extended ? ExtendedKeyFlag : 0) | (down ? 0 : KeyUpFlag);
    emit keyMessage(down ? KeyDown : KeyUp, virtualKey, scanCode, flags);
}

void FakeInputHook::systemKey(int virtualKey, int scanCode, bool down, bool extended)
{
    if (!isActive())
        return;
    // An extended key released under Alt gives 0x01 | 0x20 | 0x80 = 0xA1.
    const int flags = (extended ? ExtendedKeyFlag : 0) | AltDownFlag | (down ? 0 : KeyUpFlag);
    emit keyMessage(down ? SysKeyDown : SysKeyUp, virtualKey, scanCode, flags);
}

void FakeInputHook::tap(int virtualKey, int scanCode, bool extended)
{
    key(virtualKey, scanCode, true, extended);
    key(virtualKey, scanCode, false, extended);
}

void FakeInputHook::button(int code, bool down)
{
    if (isActive())
        emit mouseMessage(down ? ButtonDown : ButtonUp, code);
}

void FakeInputHook::wheel()
{
    if (isActive())
        emit mouseMessage(Wheel, 0);
}

void FakeInputHook::move()
{
    if (isActive())
        emit mouseMessage(Move, 0);
}

void FakeInputHook::install()
{
    ++installs;
}

void FakeInputHook::remove()
{
    ++removals;
}

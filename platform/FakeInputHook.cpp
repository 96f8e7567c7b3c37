#include "FakeInputHook.h"

void FakeInputHook::key(int virtualKey, int scanCode, bool down, bool extended)
{
    if (!isActive())
        return;
    const int flags = (extended ? ExtendedKeyFlag : 0) | (down ? 0 : KeyUpFlag);
    emit keyToggleEvent(KeyboardEvent, virtualKey, scanCode, down ? 1 : 0, flags);
}

void FakeInputHook::tap(int virtualKey, int scanCode, bool extended)
{
    key(virtualKey, scanCode, true, extended);
    key(virtualKey, scanCode, false, extended);
}

void FakeInputHook::button(int code, bool down)
{
    if (!isActive())
        return;
    emit keyToggleEvent(MouseEvent, code, 0, down ? 1 : 0, 0);
}

void FakeInputHook::install()
{
    ++installs;
}

void FakeInputHook::remove()
{
    ++removals;
}

#pragma once

#include "InputHook.h"

class XInputEventSource;

// The keyboard and the mouse buttons of the whole X11 desktop, whichever window
// has the focus: XInput2 raw key and button events of the root window, selected
// only while a listener has started the hook. X11 key codes become virtual key,
// set-1 scan code and flags by the in-window hook's key table; buttons 1, 3, 2, 8
// and 9 become 1, 2, 4, 8 and 16, the wheel's buttons a Wheel message. Without an
// X11 display nothing is delivered. Nothing of the keys is logged or stored.
class X11InputHook : public InputHook
{
    Q_OBJECT
public:
    using InputHook::InputHook;
    ~X11InputHook() override;

protected:
    void install() override;
    void remove() override;

private:
    void rawKey(int keyCode, bool down);
    void rawButton(int button, bool down);

    XInputEventSource* m_source = nullptr;
    bool m_leftAlt = false;
    bool m_rightAlt = false;
};

#pragma once

#include "InputHook.h"

class QEvent;
class QKeyEvent;

// The program's own keyboard and mouse buttons while one of its windows has the
// focus: an event filter on the application takes the key and button events the
// windows receive (each once, before the window hands it to its items) and
// delivers them translated to the values of the hook, the keyboard's repeat as
// further presses. A desktop without a global
// keyboard hook for ordinary programs leaves nothing better; keys typed into
// other programs are not recorded.
class LinuxInputHook : public InputHook
{
    Q_OBJECT
public:
    // A key as the hook delivers it.
    struct Key
    {
        int virtualKey = 0;
        int scanCode = 0;
        bool extended = false;
    };

    using InputHook::InputHook;
    ~LinuxInputHook() override;

    // The key of a Qt key event. `nativeScanCode` is the X11 key code (the Linux
    // input code + 8) where the platform gives one, else 0: then the Qt key and the
    // keypad modifier name the key (the left one of two modifier keys). False for
    // keys without a virtual-key number here.
    static bool translate(int qtKey, bool keypad, quint32 nativeScanCode, Key* key);
    // The key of an X11 key code alone (the keypad as with Num Lock on); false
    // for keys without a virtual-key number here.
    static bool translateKeyCode(quint32 keyCode, Key* key);

protected:
    void install() override;
    void remove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyEvent(const QKeyEvent* event, bool down);

    bool m_installed = false;
};

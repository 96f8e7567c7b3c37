/*
 * Passes the raw key and button events of an XInputEventSource on as hook messages. install
 * creates and opens the source on first use and selects its events; remove selects none but keeps
 * the connection for the next start. rawKey follows both Alt keys itself, because the raw events
 * arrive without modifiers.
 */
#include "X11InputHook.h"

#include "LinuxInputHook.h"
#include "XInputEventSource.h"

namespace {

constexpr int VkLMenu = 0xA4;
constexpr int VkRMenu = 0xA5;

} // namespace

X11InputHook::~X11InputHook()
{
    if (m_source)
        m_source->select(0);
}

void X11InputHook::install()
{
    // The connection belongs to the thread that starts listening.
    if (!m_source) {
        m_source = new XInputEventSource(this);
        if (m_source->open()) {
            connect(m_source, &XInputEventSource::rawKey, this, &X11InputHook::rawKey);
            connect(m_source, &XInputEventSource::rawButton, this, &X11InputHook::rawButton);
        }
    }
    // A source that could not open ignores this: the hook then counts as active but delivers
    // nothing.
    m_source->select(XInputEventSource::RawKeys | XInputEventSource::RawButtons);
}

void X11InputHook::remove()
{
    if (m_source)
        m_source->select(0);
}

void X11InputHook::rawKey(int keyCode, bool down)
{
    LinuxInputHook::Key key;
    if (!LinuxInputHook::translateKeyCode(quint32(keyCode), &key))
        return;
    // An Alt key's own press is already a system key; its release is one still.
    const bool altBefore = m_leftAlt || m_rightAlt;
    if (key.virtualKey == VkLMenu)
        m_leftAlt = down;
    else if (key.virtualKey == VkRMenu)
        m_rightAlt = down;
    // Left Alt pressed alone gives 0x104 with flags 0x20; its release, judged by altBefore, gives
    // 0x105 with 0xA0.
    const bool system = down ? (m_leftAlt || m_rightAlt) : altBefore;
    const int flags = (key.extended ? ExtendedKeyFlag : 0) | (system ? AltDownFlag : 0) | (down ? 0 : KeyUpFlag);
    const int message = (down ? KeyDown : KeyUp) | (system ? SystemKeyBit : 0);
    emit keyMessage(message, key.virtualKey, key.scanCode, flags);
}

void X11InputHook::rawButton(int button, bool down)
{
    int code = 0;
    switch (button) {
    case 1: code = 1; break;
    case 3: code = 2; break;
    case 2: code = 4; break;
    case 8: code = 8; break;
    case 9: code = 16; break;
    // X11 reports a wheel step as a press and a release of these buttons; counting the press alone
    // gives one message a step.
    case 4:
    case 5:
    case 6:
    case 7:
        if (down)
            emit mouseMessage(Wheel, 0);
        return;
    default:
        return;
    }
    emit mouseMessage(down ? ButtonDown : ButtonUp, code);
}

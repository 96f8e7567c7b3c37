#pragma once

#include "ForegroundWindow.h"

#include <QMutex>
#include <QString>

#include <atomic>

struct xcb_connection_t;

// Asks the X11 server directly (xcb, one connection of its own, made at the first
// question): the root window's _NET_ACTIVE_WINDOW, that window's _NET_WM_NAME
// (WM_NAME when it has none), _NET_WM_PID and _NET_WM_STATE, and the process's
// program from /proc. The active window is asked once and then again only when
// the root tells of a change of the property (PropertyNotify), so asking for it
// costs no round trip to the server while the same window stays in front.
// Without an X11 display (a Wayland session) there is no window and no full
// screen, logged once.
class LinuxForegroundWindow : public ForegroundWindow
{
public:
    LinuxForegroundWindow();
    ~LinuxForegroundWindow() override;

    bool isFullScreen() const override;
    quint64 activeWindowId() const override;
    Window window(quint64 id) const override;

    // Parsers of xprop's answers, which the shell's first layer read.
    static QString activeWindowId(const QString& xpropRootOutput);
    static bool stateIsFullScreen(const QString& xpropStateOutput);

private:
    struct Atoms;
    // The connection, made once; null without a display. Callers hold m_mutex.
    xcb_connection_t* connection() const;
    quint32 activeWindowLocked() const;

    mutable QMutex m_mutex;
    mutable xcb_connection_t* m_connection = nullptr;
    mutable Atoms* m_atoms = nullptr;
    mutable bool m_tried = false;
    mutable bool m_activeKnown = false;
    mutable quint32 m_active = 0;
};

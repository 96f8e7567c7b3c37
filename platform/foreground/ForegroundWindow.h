#pragma once

#include <QString>
#include <QtGlobal>

// The window that has the keyboard focus on the desktop: the switch tip must not
// disturb a full-screen program (a game, a video), and the per-application
// profiles follow the program it belongs to. Both queries may come from any
// thread.
class ForegroundWindow
{
public:
    struct Window
    {
        // 0: no window is in front (or the desktop cannot be asked).
        quint64 id = 0;
        QString title;
        // The process that owns the window; 0 when the window does not name it.
        qint64 pid = 0;
        // The program the process runs: its executable, or for a Windows program
        // run through a compatibility layer the .exe of its command line. Empty
        // when the process cannot be read.
        QString executable;
    };

    virtual ~ForegroundWindow();
    virtual bool isFullScreen() const = 0;
    // The window in front, 0 for none: cheap, as a watcher asks it all the time.
    virtual quint64 activeWindowId() const = 0;
    // What a window shows of itself and its program; a window that is gone
    // shows no title and no process.
    virtual Window window(quint64 id) const = 0;
    Window activeWindow() const;
    // Whether a watcher should follow this window at all: the desktop's always;
    // a test's fake only when the test moves it (a watcher's polls would move
    // a fake clock).
    virtual bool followable() const;
};

#pragma once

#include "ForegroundWindow.h"

#include <QMutex>

// A foreground window a test sets; safe to set from the test while a watcher
// thread asks.
class FakeForegroundWindow : public ForegroundWindow
{
public:
    bool isFullScreen() const override;
    quint64 activeWindowId() const override;
    Window window(quint64 id) const override;

    void setWindow(const Window& window);
    // Brings a window of `executable` to the front under a new id.
    void bringToFront(const QString& executable, const QString& title = QString());
    // Questions for the window in front, and for a window's details.
    int windowQueries() const;
    int detailQueries() const;

    bool followable() const override;

    bool fullScreen = false;
    // Set by a test that brings windows to the front for a watcher.
    bool followed = false;
    mutable int queries = 0;

private:
    mutable QMutex m_mutex;
    Window m_window;
    quint64 m_nextId = 0x400001;
    mutable int m_windowQueries = 0;
    mutable int m_detailQueries = 0;
};

#pragma once

#include "ForegroundWindow.h"

#include <QMutex>

// A foreground window a test sets; safe to set from the test while a watcher
// thread asks.
class FakeForegroundWindow : public ForegroundWindow
{
public:
    bool isFullScreen() const override;
    Window activeWindow() const override;

    void setWindow(const Window& window);
    // Brings a window of `executable` to the front under a new id.
    void bringToFront(const QString& executable, const QString& title = QString());
    int windowQueries() const;

    bool fullScreen = false;
    mutable int queries = 0;

private:
    mutable QMutex m_mutex;
    Window m_window;
    quint64 m_nextId = 0x400001;
    mutable int m_windowQueries = 0;
};

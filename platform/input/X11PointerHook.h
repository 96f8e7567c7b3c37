#pragma once

#include "PointerHook.h"

#include <QMutex>

class XInputEventSource;

// The desktop's pointer on X11: XInput2 raw motion of the root window (it arrives
// also while the pointer is held at the screen's edge), the cursor position from
// the same connection, and the monitors as Qt's screens give them (read on the GUI
// thread, at construction and whenever a screen is added or removed or the primary
// one changes). Create it on the GUI thread; install, remove and the reads belong
// to the thread it lives on, which opens the connection. Without X11 nothing is
// delivered and install returns false.
class X11PointerHook : public PointerHook
{
    Q_OBJECT
public:
    explicit X11PointerHook(QObject* parent = nullptr);
    ~X11PointerHook() override;

    bool install() override;
    void remove() override;
    bool isInstalled() const override;
    QPoint cursorPosition() const override;
    QList<Monitor> monitors() const override;

private:
    void readScreens();
    void moved();

    XInputEventSource* m_source = nullptr;
    bool m_installed = false;
    mutable QMutex m_monitorsLock;
    QList<Monitor> m_monitors;
    QList<QMetaObject::Connection> m_screenWatch;
};

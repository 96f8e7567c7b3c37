#pragma once

#include "PointerHook.h"

// The pointer of the tests: they lay out the monitors and move the pointer; a
// movement is delivered only while the hook is installed.
class FakePointerHook : public PointerHook
{
    Q_OBJECT
public:
    using PointerHook::PointerHook;

    bool install() override;
    void remove() override;
    bool isInstalled() const override;
    QPoint cursorPosition() const override;
    QList<Monitor> monitors() const override;

    // Replaces the monitors and announces the change.
    void setMonitors(const QList<Monitor>& monitors);
    // Replaces the monitors without announcing it (a change the watcher finds only
    // when it reads them again).
    void setMonitorsQuietly(const QList<Monitor>& monitors);
    // Puts the pointer there and reports the movement.
    void moveTo(int x, int y);

    int installs = 0;
    mutable int monitorReads = 0;

private:
    bool m_installed = false;
    QPoint m_cursor;
    QList<Monitor> m_monitors;
};

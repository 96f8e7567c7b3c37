/*
 * Keeps the pointer, the monitors and the installed flag as plain fields, and counts installs and
 * monitor reads. Only moveTo and setMonitors emit signals.
 */
#include "FakePointerHook.h"

bool FakePointerHook::install()
{
    m_installed = true;
    ++installs;
    return true;
}

void FakePointerHook::remove()
{
    m_installed = false;
}

bool FakePointerHook::isInstalled() const
{
    return m_installed;
}

QPoint FakePointerHook::cursorPosition() const
{
    return m_cursor;
}

QList<PointerHook::Monitor> FakePointerHook::monitors() const
{
    ++monitorReads;
    return m_monitors;
}

void FakePointerHook::setMonitors(const QList<Monitor>& monitors)
{
    m_monitors = monitors;
    emit monitorsChanged();
}

void FakePointerHook::setMonitorsQuietly(const QList<Monitor>& monitors)
{
    m_monitors = monitors;
}

void FakePointerHook::moveTo(int x, int y)
{
    // The position is stored even while not installed; only the signal depends on that.
    m_cursor = QPoint(x, y);
    if (m_installed)
        emit pointerMoved(short(x), short(y));
}

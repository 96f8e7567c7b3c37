#include "FakeForegroundWindow.h"

#include <QMutexLocker>

bool FakeForegroundWindow::isFullScreen() const
{
    ++queries;
    return fullScreen;
}

ForegroundWindow::Window FakeForegroundWindow::activeWindow() const
{
    QMutexLocker lock(&m_mutex);
    ++m_windowQueries;
    return m_window;
}

void FakeForegroundWindow::setWindow(const Window& window)
{
    QMutexLocker lock(&m_mutex);
    m_window = window;
}

void FakeForegroundWindow::bringToFront(const QString& executable, const QString& title)
{
    QMutexLocker lock(&m_mutex);
    m_window.id = m_nextId++;
    m_window.title = title;
    m_window.pid = 4242;
    m_window.executable = executable;
}

int FakeForegroundWindow::windowQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_windowQueries;
}

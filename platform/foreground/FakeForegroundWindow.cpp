/*
 * Plays the foreground window from values a test sets and counts the questions asked. The mutex
 * guards the window, its next id and the two window counters, so a watcher thread never reads a
 * half-changed window.
 */
#include "FakeForegroundWindow.h"

#include <QMutexLocker>

bool FakeForegroundWindow::isFullScreen() const
{
    ++queries;
    return fullScreen;
}

quint64 FakeForegroundWindow::activeWindowId() const
{
    QMutexLocker lock(&m_mutex);
    ++m_windowQueries;
    return m_window.id;
}

ForegroundWindow::Window FakeForegroundWindow::window(quint64 id) const
{
    QMutexLocker lock(&m_mutex);
    ++m_detailQueries;
    // Any id but the current one gets an empty window, as if it had closed; the question is
    // counted either way.
    return id == m_window.id ? m_window : Window();
}

void FakeForegroundWindow::setWindow(const Window& window)
{
    QMutexLocker lock(&m_mutex);
    m_window = window;
}

void FakeForegroundWindow::bringToFront(const QString& executable, const QString& title)
{
    QMutexLocker lock(&m_mutex);
    // A fresh id each time, even for the same program, lets a watcher that compares ids notice the
    // change.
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

int FakeForegroundWindow::detailQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_detailQueries;
}

bool FakeForegroundWindow::followable() const
{
    return followed;
}

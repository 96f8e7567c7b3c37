/*
 * Passes messages between instances through the peer object and, when activation is switched on,
 * brings the registered window to the front for each message received. The peer's signal is
 * repeated as this object's own, and setActivation() connects that one to activateWindow().
 */
#include "SingleInstanceApp.h"

#include "InstanceLock.h"
#include "InstancePeer.h"

#include <QDebug>
#include <QWidget>
#include <QWindow>

SingleInstanceApp::SingleInstanceApp(int mode, const QString& applicationId, int& argc, char** argv,
                                     const QString& folder, std::unique_ptr<InstanceLock> lock)
    : QApplication(argc, argv)
    , m_peer(new InstancePeer(this, applicationId, folder, std::move(lock)))
    , m_mode(mode)
{
    connect(m_peer, &InstancePeer::messageReceived, this, &SingleInstanceApp::messageReceived);
}

SingleInstanceApp::~SingleInstanceApp() = default;

bool SingleInstanceApp::isInstanceRunning()
{
    return m_peer->isSecondInstance();
}

InstancePeer* SingleInstanceApp::peer() const
{
    return m_peer;
}

bool SingleInstanceApp::sendMessage(const QString& message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

bool SingleInstanceApp::sendMessage(const QString& message)
{
    return sendMessage(message, 5000);
}

void SingleInstanceApp::setActivation(bool activateOnMessage)
{
    // The unique connection keeps repeated registrations from activating the window several times
    // per message.
    if (activateOnMessage)
        connect(this, &SingleInstanceApp::messageReceived, this, &SingleInstanceApp::activateWindow,
                Qt::UniqueConnection);
    else
        disconnect(this, &SingleInstanceApp::messageReceived, this, &SingleInstanceApp::activateWindow);
}

void SingleInstanceApp::setWindowToActivate(QWindow* window, bool activateOnMessage)
{
    // Held as a QPointer: once the window is destroyed it reads null and activateWindow() does
    // nothing.
    m_window = window;
    setActivation(activateOnMessage);
}

void SingleInstanceApp::setWindowToActivate(QWidget* window, bool activateOnMessage)
{
    m_window = window;
    setActivation(activateOnMessage);
}

void SingleInstanceApp::activateWindow()
{
    if (!m_window)
        return;
    // The mode must fit the kind of window registered; with the other kind the cast gives null and
    // nothing happens.
    if (m_mode != 0) {
        auto* window = qobject_cast<QWindow*>(m_window.data());
        if (!window)
            return;
        qInfo() << "active" << window->visibility();
        // Other states are left alone, so a maximized window stays maximized.
        if (window->visibility() == QWindow::Minimized || window->visibility() == QWindow::Hidden) {
            window->showNormal();
            window->setVisibility(QWindow::AutomaticVisibility);
            qInfo() << "active" << window->visibility();
        }
        window->raise();
        window->requestActivate();
    } else if (auto* widget = qobject_cast<QWidget*>(m_window.data())) {
        // Only the minimized bit is cleared: minimized plus maximized comes back as maximized.
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->raise();
        widget->activateWindow();
    }
}

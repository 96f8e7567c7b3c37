#pragma once

#include <QApplication>
#include <QPointer>

#include <memory>

#include "InstanceLock.h"
class InstancePeer;
class QWidget;
class QWindow;

// The program's application object: it knows whether another instance of this
// user already runs and carries text messages between instances.
class SingleInstanceApp : public QApplication
{
    Q_OBJECT
public:
    // `mode` non-zero: the activation window is a Qt Quick window.
    SingleInstanceApp(int mode, const QString& applicationId, int& argc, char** argv,
                      const QString& folder = QString(), std::unique_ptr<InstanceLock> lock = nullptr);
    ~SingleInstanceApp() override;

    bool isInstanceRunning();
    void setWindowToActivate(QWindow* window, bool activateOnMessage);
    void setWindowToActivate(QWidget* window, bool activateOnMessage);
    InstancePeer* peer() const;

public slots:
    bool sendMessage(const QString& message, int timeout);
    bool sendMessage(const QString& message);
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    void setActivation(bool activateOnMessage);

    InstancePeer* m_peer;
    QPointer<QObject> m_window;
    int m_mode;
};

#pragma once

// A sound server of the test's own: pulseaudio with a null sink and source in
// a private runtime folder, reached through PULSE_SERVER while the object
// lives, so that no test touches the desktop's sound. available() is false
// when the server or its client is not installed (the test then skips).

#include "TestWait.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class PrivateSoundServer
{
public:
    PrivateSoundServer()
        : m_server(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")))
        , m_client(QStandardPaths::findExecutable(QStringLiteral("pactl")))
    {
    }
    ~PrivateSoundServer()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(TestWait::Ms))
                m_daemon.kill();
            m_daemon.waitForFinished(TestWait::Ms);
        }
        qunsetenv("PULSE_SERVER");
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool available() const { return !m_server.isEmpty() && !m_client.isEmpty(); }
    QString client() const { return m_client; }
    QByteArray address() const { return m_address; }

    // Starts the server and waits for its socket; PULSE_SERVER then names it.
    bool start()
    {
        const QString socket = m_runtime.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("HOME"), m_runtime.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(m_server,
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                        "--log-level=error", "-L",
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket), "-L",
                        "module-null-sink sink_name=kbay_null", "-L", "module-null-source source_name=kbay_mic"});
        if (!m_daemon.waitForStarted(TestWait::Ms))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket)) {
            if (waited.elapsed() > TestWait::Ms || m_daemon.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        m_address = QByteArray("unix:") + socket.toUtf8();
        qputenv("PULSE_SERVER", m_address);
        return true;
    }

private:
    QString m_server;
    QString m_client;
    QTemporaryDir m_runtime;
    QProcess m_daemon;
    QByteArray m_address;
};

// The audio endpoint layer: the fake's notification thread, and the sound
// server implementation against a real server that the test starts for itself
// (a null sink and source in a private runtime folder), skipped when the
// server is not installed.

#include "FakeAudioEndpoints.h"
#include "PulseAudioEndpoints.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

int levelOf(float scalar)
{
    return std::min(100, int(std::floor(double(scalar) * 100.0 + 0.5)));
}

// Collects what a listener is told. Entries arrive on the notification thread while the test
// thread looks on, so both lists grow under one lock, and the same index in each belongs to the
// same call.
struct Heard
{
    QMutex mutex;
    QList<int> levels;
    QList<QThread*> threads;
    void add(float scalar)
    {
        QMutexLocker lock(&mutex);
        levels.append(levelOf(scalar));
        threads.append(QThread::currentThread());
    }
    // Returns a copy taken under the lock, so the caller can compare it at leisure while further
    // notifications are added.
    QList<int> all()
    {
        QMutexLocker lock(&mutex);
        return levels;
    }
};

} // namespace

class tst_AudioEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void fakeNotifiesFromAnotherThread();
    void noServerIsNoEndpoint();
    void realServer();
};

// The results are compared directly after each change without waiting, so the fake has to finish
// its notification before changeFromOutside() returns, even though the listener runs on another
// thread.
void tst_AudioEndpoints::fakeNotifiesFromAnotherThread()
{
    FakeAudioEndpoints endpoints;
    Heard heard;
    const int id = endpoints.addListener(AudioEndpoints::Flow::Render, [&](float scalar, bool) { heard.add(scalar); });
    QVERIFY(id > 0);
    endpoints.changeFromOutside(AudioEndpoints::Flow::Render, 0.25f);
    // Goes to the other flow: a listener that did not keep the flows apart would add 50 to the
    // list, and the comparison with the single 25 would fail.
    endpoints.changeFromOutside(AudioEndpoints::Flow::Capture, 0.5f);
    QCOMPARE(heard.all(), QList<int>{25});
    QVERIFY(heard.threads.first() != QThread::currentThread());
    endpoints.removeListener(id);
    endpoints.changeFromOutside(AudioEndpoints::Flow::Render, 0.75f);
    QCOMPARE(heard.all().size(), 1);
    endpoints.setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status::NoEndpoint);
    // Without an endpoint no listener is registered, and the id is 0. Real ids are above 0, as
    // checked at the first registration.
    QCOMPARE(endpoints.addListener(AudioEndpoints::Flow::Render, [](float, bool) {}), 0);
}

// Fault caught: a client that waits for, or spawns, a server that is not there.
void tst_AudioEndpoints::noServerIsNoEndpoint()
{
    QTemporaryDir dir;
    // Points into a new, empty folder, so there is no socket to connect to. It is set before the
    // endpoints object is made.
    qputenv("PULSE_SERVER", QByteArray("unix:") + dir.filePath("none").toUtf8());
    {
        PulseAudioEndpoints endpoints;
        // A value outside the level range, so that the comparison below shows a failed read
        // leaving the caller's variable alone.
        float scalar = -1.0f;
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::NoEndpoint);
        QCOMPARE(scalar, -1.0f);
        QCOMPARE(endpoints.setMuted(AudioEndpoints::Flow::Capture, true), AudioEndpoints::Status::NoEndpoint);
        QCOMPARE(endpoints.addListener(AudioEndpoints::Flow::Render, [](float, bool) {}), 0);
    }
    qunsetenv("PULSE_SERVER");
}

// Starts a private daemon, waits for its socket, then checks three things through one client:
// levels and mute states read back as written, a change by another program reaches the listener,
// and a removed listener hears nothing more.
void tst_AudioEndpoints::realServer()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString client = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (server.isEmpty() || client.isEmpty())
        QSKIP("the sound server (pulseaudio, pactl) is not installed");
    QTemporaryDir runtime;
    const QString socket = runtime.filePath(QStringLiteral("native"));
    QProcess daemon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runtime and home folders lie in the temporary folder, which keeps the daemon apart from
    // the user's own sound session and settings. An inherited PULSE_SERVER is dropped from its
    // environment as well.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("HOME"), runtime.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    daemon.setProcessEnvironment(environment);
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -n the default startup script is not read, so the modules given by -L are the only ones
    // asked for: the socket, one null sink and one null source.
    daemon.start(server, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                          "--log-level=error", "-L",
                          QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket), "-L",
                          "module-null-sink sink_name=kbay_null", "-L", "module-null-source source_name=kbay_mic"});
    QVERIFY(daemon.waitForStarted(TestWait::Ms));
    // Ends the daemon on every way out, since a failed QVERIFY or QCOMPARE returns from the
    // function at once. It is declared after the process and so destroyed before it. The last wait
    // collects a daemon that had to be killed.
    struct End
    {
        QProcess& process;
        ~End()
        {
            process.terminate();
            if (!process.waitForFinished(TestWait::Ms))
                process.kill();
            process.waitForFinished(TestWait::Ms);
        }
    } end{daemon};
    // A started process does not listen yet; the socket file appears when the protocol module has
    // set it up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), TestWait::Ms);
    const QByteArray address = QByteArray("unix:") + socket.toUtf8();
    qputenv("PULSE_SERVER", address);
    {
        PulseAudioEndpoints endpoints;
        float scalar = 0.0f;
        // Polled until the first Ok, after which the calls below are compared without retries.
        QTRY_COMPARE_WITH_TIMEOUT(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar),
                                  AudioEndpoints::Status::Ok, TestWait::Ms);
        // Covers all 101 whole percentages, since an error in converting to the server's volume
        // and back may show at a few of them only.
        for (int volume = 0; volume <= 100; ++volume) {
            QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Render, float(volume / 100.0)),
                     AudioEndpoints::Status::Ok);
            QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok);
            QCOMPARE(levelOf(scalar), volume);
        }
        // A level above 1.0 is reported as Failed, not cut down to full volume.
        QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Render, 1.5f), AudioEndpoints::Status::Failed);
        QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f), AudioEndpoints::Status::Ok);
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Capture, &scalar), AudioEndpoints::Status::Ok);
        QCOMPARE(levelOf(scalar), 40);
        bool muted = false;
        // On first and then off: muted starts as false, so neither comparison can pass on a value
        // left over from before.
        for (bool wanted : {true, false}) {
            QCOMPARE(endpoints.setMuted(AudioEndpoints::Flow::Capture, wanted), AudioEndpoints::Status::Ok);
            QCOMPARE(endpoints.isMuted(AudioEndpoints::Flow::Capture, &muted), AudioEndpoints::Status::Ok);
            QCOMPARE(muted, wanted);
        }

        // Another client changes the level: the listener hears of it on the
        // client library's thread.
        Heard heard;
        const int id = endpoints.addListener(AudioEndpoints::Flow::Render, [&](float s, bool) { heard.add(s); });
        QVERIFY(id > 0);
        // execute() waits for the program and returns its exit code, so 0 means that the server
        // took the change. The notification comes in its own time, hence the retry below.
        QCOMPARE(QProcess::execute(client, {"-s", QString::fromUtf8(address), "set-sink-volume", "@DEFAULT_SINK@",
                                            "25%"}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(heard.all().contains(25), TestWait::Ms);
        QVERIFY(heard.threads.first() != QThread::currentThread());
        endpoints.removeListener(id);
        // Counted after the removal, so notifications that came in earlier do not matter.
        const int count = heard.all().size();
        QCOMPARE(QProcess::execute(client, {"-s", QString::fromUtf8(address), "set-sink-volume", "@DEFAULT_SINK@",
                                            "60%"}),
                 0);
        // Reading 60 back shows that the change has reached this client, which gives meaning to
        // the unchanged count below.
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok);
        QCOMPARE(levelOf(scalar), 60);
        QCOMPARE(heard.all().size(), count);
    }
    qunsetenv("PULSE_SERVER");
}

KBAY_TEST_GUILESS_MAIN(tst_AudioEndpoints)
#include "tst_AudioEndpoints.moc"

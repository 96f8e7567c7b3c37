// The audio endpoint layer: the fake's notification thread, and the sound
// server implementation against a real server that the test starts for itself
// (a null sink and source in a private runtime folder), skipped when the
// server is not installed.

#include "FakeAudioEndpoints.h"
#include "PrivateSoundServer.h"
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

// Rounds to the nearest whole percent rather than truncating: 0.29f is stored slightly below 0.29,
// so times 100 it is just under 29, and adding 0.5 before the floor gives 29, not 28. Scalars
// above 1 are capped at 100; negative ones are not raised to 0.
int levelOf(float scalar)
{
    return std::min(100, int(std::floor(double(scalar) * 100.0 + 0.5)));
}

// Listeners append here from a thread other than the test's, so one mutex covers both lists. Each
// call adds to both, so equal indexes describe the same notification.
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
    // Returns a copy made under the lock, so the test can compare it while more notifications
    // arrive.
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

void tst_AudioEndpoints::fakeNotifiesFromAnotherThread()
{
    FakeAudioEndpoints endpoints;
    Heard heard;
    const int id = endpoints.addListener(AudioEndpoints::Flow::Render, [&](float scalar, bool) { heard.add(scalar); });
    QVERIFY(id > 0);
    endpoints.changeFromOutside(AudioEndpoints::Flow::Render, 0.25f);
    // A change of the other flow must not reach the Render listener: the list stays {25} and does
    // not become {25, 50}.
    endpoints.changeFromOutside(AudioEndpoints::Flow::Capture, 0.5f);
    QCOMPARE(heard.all(), QList<int>{25});
    // A callback run directly inside changeFromOutside would record the test's own thread here.
    QVERIFY(heard.threads.first() != QThread::currentThread());
    endpoints.removeListener(id);
    endpoints.changeFromOutside(AudioEndpoints::Flow::Render, 0.75f);
    QCOMPARE(heard.all().size(), 1);
    endpoints.setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status::NoEndpoint);
    // Id 0 means that no listener was registered; successful registrations are positive.
    QCOMPARE(endpoints.addListener(AudioEndpoints::Flow::Render, [](float, bool) {}), 0);
}

// Fault caught: a client that waits for, or spawns, a server that is not there.
void tst_AudioEndpoints::noServerIsNoEndpoint()
{
    QTemporaryDir dir;
    // The folder is new and empty, so no socket exists at this path. The variable is set before
    // the endpoints are constructed and stays set until they are destroyed.
    qputenv("PULSE_SERVER", QByteArray("unix:") + dir.filePath("none").toUtf8());
    {
        PulseAudioEndpoints endpoints;
        // -1 is no valid level, so finding it unchanged shows that the failed read left the output
        // alone.
        float scalar = -1.0f;
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::NoEndpoint);
        QCOMPARE(scalar, -1.0f);
        QCOMPARE(endpoints.setMuted(AudioEndpoints::Flow::Capture, true), AudioEndpoints::Status::NoEndpoint);
        QCOMPARE(endpoints.addListener(AudioEndpoints::Flow::Render, [](float, bool) {}), 0);
    }
    qunsetenv("PULSE_SERVER");
}

void tst_AudioEndpoints::realServer()
{
    PrivateSoundServer sound;
    if (!sound.available())
        QSKIP("the sound server (pulseaudio, pactl) is not installed");
    QVERIFY(sound.start());
    const QString client = sound.client();
    const QByteArray address = sound.address();
    {
        PulseAudioEndpoints endpoints;
        float scalar = 0.0f;
        // Retried because the first calls may come before the connection is ready; once this
        // succeeds, the calls below must succeed at the first attempt.
        QTRY_COMPARE_WITH_TIMEOUT(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar),
                                  AudioEndpoints::Status::Ok, TestWait::Ms);
        // Each whole percent must survive the trip through the server's own volume scale and back
        // without slipping to a neighbour.
        for (int volume = 0; volume <= 100; ++volume) {
            QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Render, float(volume / 100.0)),
                     AudioEndpoints::Status::Ok);
            QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok);
            QCOMPARE(levelOf(scalar), volume);
        }
        QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Render, 1.5f), AudioEndpoints::Status::Failed);
        QCOMPARE(endpoints.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f), AudioEndpoints::Status::Ok);
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Capture, &scalar), AudioEndpoints::Status::Ok);
        QCOMPARE(levelOf(scalar), 40);
        bool muted = false;
        // Muting comes first because the variable starts as false: a call that never filled it
        // would fail at once.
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
        // The loop left the sink at 100, so 25% is a real change. The call blocks until the other
        // client exits and returns its exit code.
        QCOMPARE(QProcess::execute(client, {"-s", QString::fromUtf8(address), "set-sink-volume", "@DEFAULT_SINK@",
                                            "25%"}),
                 0);
        // The notification may arrive after the command has ended, and others may come with it, so
        // this waits for 25 to appear instead of comparing the whole list.
        QTRY_VERIFY_WITH_TIMEOUT(heard.all().contains(25), TestWait::Ms);
        QVERIFY(heard.threads.first() != QThread::currentThread());
        endpoints.removeListener(id);
        // Counted only after removal, so notifications received before it do not matter.
        const int count = heard.all().size();
        QCOMPARE(QProcess::execute(client, {"-s", QString::fromUtf8(address), "set-sink-volume", "@DEFAULT_SINK@",
                                            "60%"}),
                 0);
        // Reading 60 proves that the second change took effect, so an unchanged count means the
        // removed listener stayed silent.
        QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok);
        QCOMPARE(levelOf(scalar), 60);
        QCOMPARE(heard.all().size(), count);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_AudioEndpoints)
#include "tst_AudioEndpoints.moc"

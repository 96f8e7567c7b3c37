// The kit library's endpoint volume and mute exports: the percent scale and its
// truncation, the defaults without an endpoint, on the fake endpoints and once
// on a sound server of the test's own.

#include "FakeAudioEndpoints.h"
#include "PrivateSoundServer.h"
#include "PulseAudioEndpoints.h"
#include "TestMain.h"
#include "VuqEcdApi.h"

#include <QtTest>

class tst_VuqVolumeExports : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void percentScale_data();
    void percentScale();
    void settersAndMute();
    void noEndpoint();
    void soundServer();
};

void tst_VuqVolumeExports::cleanup()
{
    AudioEndpoints::install(nullptr);
}

void tst_VuqVolumeExports::percentScale_data()
{
    QTest::addColumn<float>("scalar");
    QTest::addColumn<int>("volume");
    QTest::newRow("0.55") << 0.55f << 55;
    QTest::newRow("just below 0.55") << 0.5499999f << 54;
    QTest::newRow("full") << 1.0f << 100;
    QTest::newRow("silent") << 0.0f << 0;
}

// Fault caught: a reading rounded instead of truncated, or above 100.
void tst_VuqVolumeExports::percentScale()
{
    QFETCH(float, scalar);
    QFETCH(int, volume);
    FakeAudioEndpoints endpoints;
    AudioEndpoints::install(&endpoints);
    endpoints.setMasterLevel(AudioEndpoints::Flow::Capture, scalar);
    QCOMPARE(_getVolum(1, 0), volume);
}

// Fault caught: the wrong endpoint set, a level not divided by 100, or the
// playback mute lost.
void tst_VuqVolumeExports::settersAndMute()
{
    FakeAudioEndpoints endpoints;
    AudioEndpoints::install(&endpoints);
    endpoints.setMasterLevel(AudioEndpoints::Flow::Capture, 0.3f);
    QCOMPARE(_SetVolum(55, 0, 0), 1);
    float scalar = 0;
    endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar);
    QCOMPARE(scalar, 0.55f);
    QCOMPARE(_getVolum(0, 0), 55);
    QCOMPARE(_getVolum(1, 0), 30);
    for (const int flow : {0, 1}) {
        QCOMPARE(_SetMasterMute(1, flow), 1);
        QCOMPARE(_GetMasterMute(flow), 1);
        QCOMPARE(_SetMasterMute(0, flow), 1);
        QCOMPARE(_GetMasterMute(flow), 0);
    }
    QCOMPARE(_SetMasterMute(1, 0), 1);
    bool muted = false;
    endpoints.isMuted(AudioEndpoints::Flow::Render, &muted);
    QVERIFY(muted);
    endpoints.isMuted(AudioEndpoints::Flow::Capture, &muted);
    QVERIFY(!muted);
    // A data flow that is neither is no endpoint.
    QCOMPARE(_SetVolum(20, 2, 0), 0);
    QCOMPARE(_getVolum(-1, 0), 50);
}

// Fault caught: a missing endpoint answered with a level or a mute state.
void tst_VuqVolumeExports::noEndpoint()
{
    FakeAudioEndpoints endpoints;
    AudioEndpoints::install(&endpoints);
    endpoints.setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status::NoEndpoint);
    QCOMPARE(_getVolum(0, 0), 50);
    QCOMPARE(_GetMasterMute(0), 0);
    QCOMPARE(_SetVolum(10, 0, 0), 0);
    QCOMPARE(_SetMasterMute(1, 0), 0);
}

// Fault caught: exports that work on the fake but not through the sound
// server's client library.
void tst_VuqVolumeExports::soundServer()
{
    PrivateSoundServer sound;
    if (!sound.available())
        QSKIP("the sound server (pulseaudio, pactl) is not installed");
    QVERIFY(sound.start());
    PulseAudioEndpoints endpoints;
    AudioEndpoints::install(&endpoints);
    float scalar = 0;
    QTRY_COMPARE_WITH_TIMEOUT(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok,
                              TestWait::Ms);
    QCOMPARE(_SetVolum(55, 0, 0), 1);
    QCOMPARE(endpoints.masterLevel(AudioEndpoints::Flow::Render, &scalar), AudioEndpoints::Status::Ok);
    // The server keeps its own steps: the export truncates what it gives back.
    QCOMPARE(_getVolum(0, 0), int(double(scalar) * 100.0));
    QVERIFY(qAbs(_getVolum(0, 0) - 55) <= 1);
    QCOMPARE(_SetVolum(100, 1, 0), 1);
    QCOMPARE(_getVolum(1, 0), 100);
    for (const int flow : {0, 1}) {
        QCOMPARE(_SetMasterMute(1, flow), 1);
        QCOMPARE(_GetMasterMute(flow), 1);
        QCOMPARE(_SetMasterMute(0, flow), 1);
        QCOMPARE(_GetMasterMute(flow), 0);
    }
    AudioEndpoints::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_VuqVolumeExports)
#include "tst_VuqVolumeExports.moc"

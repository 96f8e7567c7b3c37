// The screen-edge watcher on the fake pointer: monitor layouts and pointer tracks
// give the strip rectangles and the report at the 80th further movement at a free
// edge; blocked edges, leaving and coming back, a position outside every monitor;
// the strip hidden 200 ms after unHookMove and the monitor refresh 1000 ms after
// resetDesktopDatas, on the fake clock.

#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakePointerHook.h"
#include "MouseMoveWatcher.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Monitor = PointerHook::Monitor;

// "l,t,r,b[,p];..." with p marking the primary monitor.
QList<Monitor> layout(const QString& text)
{
    QList<Monitor> monitors;
    int index = 0;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList v = part.split(QLatin1Char(','));
        Monitor monitor;
        monitor.left = v.at(0).toInt();
        monitor.top = v.at(1).toInt();
        monitor.right = v.at(2).toInt();
        monitor.bottom = v.at(3).toInt();
        monitor.primary = v.size() > 4;
        monitor.name = QStringLiteral("DISPLAY%1").arg(++index);
        monitors.append(monitor);
    }
    return monitors;
}

// Records the watcher's signals with the number of the movement that caused them.
struct Recorder
{
    explicit Recorder(MouseMoveWatcher* watcher)
    {
        QObject::connect(watcher, &MouseMoveWatcher::sig_dialogState, watcher,
                         [this](bool state, short x, short y, int width, int height) {
                             log << (state ? QStringLiteral("strip(%1,%2,%3,%4)@%5")
                                                 .arg(x).arg(y).arg(width).arg(height).arg(event)
                                           : QStringLiteral("hide@%1").arg(event));
                         });
        QObject::connect(watcher, &MouseMoveWatcher::sig_setDeviceID, watcher,
                         [this](MouseMoveWatcher::Direction edge, int x, int y) {
                             log << QStringLiteral("report(%1,%2,%3)@%4").arg(int(edge)).arg(x).arg(y).arg(event);
                         });
    }
    QStringList log;
    int event = 0;
};

// "x,y*count;..." moves the pointer there `count` times.
void play(FakePointerHook* pointer, Recorder* recorder, const QString& track)
{
    for (const QString& part : track.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pointAndCount = part.split(QLatin1Char('*'));
        const QStringList point = pointAndCount.at(0).split(QLatin1Char(','));
        const int count = pointAndCount.size() > 1 ? pointAndCount.at(1).toInt() : 1;
        for (int i = 0; i < count; ++i) {
            ++recorder->event;
            pointer->moveTo(point.at(0).toInt(), point.at(1).toInt());
        }
    }
}

const char* const oneMonitor = "0,0,1920,1080,p";
const char* const sideBySide = "0,0,1920,1080,p;1920,0,3840,1080";
const char* const stacked = "0,0,2560,1440,p;320,1440,2240,2520";

} // namespace

class tst_MouseMoveWatcher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void edges_data();
    void edges();
    void screensAsReported();
    void stripHiddenAfterReportAndUnhook();
    void monitorRefresh();

private:
    FakeClock m_clock;
};

void tst_MouseMoveWatcher::init()
{
    Clock::install(&m_clock);
}

void tst_MouseMoveWatcher::cleanup()
{
    Clock::install(nullptr);
}

void tst_MouseMoveWatcher::edges_data()
{
    QTest::addColumn<QString>("monitors");
    QTest::addColumn<bool>("leftBlocked");
    QTest::addColumn<bool>("rightBlocked");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("expected");

    // Catches: a report one movement early or late, a strip off the edge.
    QTest::newRow("one monitor, right edge") << oneMonitor << true << false << "1919,500*81"
                                             << "strip(1900,0,20,1080)@1 report(3,1919,500)@81";
    QTest::newRow("one monitor, left edge") << oneMonitor << false << true << "0,500*81"
                                            << "strip(0,0,20,1080)@1 report(2,0,500)@81";
    // Catches: a pointer inside the strip but off the edge column still counted.
    QTest::newRow("stepping off the edge column") << oneMonitor << true << false << "1919,500;1918,500;1919,500"
                                                  << "strip(1900,0,20,1080)@1 hide@2 strip(1900,0,20,1080)@3";
    // Catches: the boundary between two monitors taken for a desktop edge.
    QTest::newRow("side by side, shared boundary") << sideBySide << false << false << "1919,500*90;1920,500*90"
                                                   << "";
    QTest::newRow("side by side, outer right edge") << sideBySide << true << false << "3839,500*81"
                                                    << "strip(3820,0,20,1080)@1 report(3,3839,500)@81";
    // Catches: a blocked edge shown or reported.
    QTest::newRow("right edge blocked") << sideBySide << false << true << "3839,500*100" << "";
    QTest::newRow("left edge blocked") << oneMonitor << true << false << "0,500*100" << "";
    // Catches: a report after the pointer left the edge, or samples kept after a
    // movement away from every edge.
    QTest::newRow("leaving after 79") << oneMonitor << true << false << "1919,500*80;1000,500*2;1919,500*80"
                                      << "strip(1900,0,20,1080)@1 hide@81 strip(1900,0,20,1080)@83";
    // Catches: samples cleared when the strip is hidden and shown again.
    QTest::newRow("coming back keeps the samples") << oneMonitor << true << false
                                                   << "1919,500*41;1000,500;1919,500*41"
                                                   << "strip(1900,0,20,1080)@1 hide@42 strip(1900,0,20,1080)@43 "
                                                      "report(3,1919,500)@83";
    QTest::newRow("left then right edge") << oneMonitor << false << false << "0,500;1919,500"
                                          << "strip(0,0,20,1080)@1 strip(1900,0,20,1080)@2";
    // Catches: the free edge judged by the monitor's column rather than by the
    // pixel beyond it.
    QTest::newRow("stacked, wide monitor's left edge") << stacked << false << false << "0,1000*81"
                                                       << "strip(0,0,20,1440)@1 report(2,0,1000)@81";
    QTest::newRow("stacked, narrow monitor's right edge") << stacked << false << false << "2239,2000*81"
                                                          << "strip(2220,1440,20,1080)@1 report(3,2239,2000)@81";
    QTest::newRow("stacked, wide monitor's right edge") << stacked << false << false << "2559,100"
                                                        << "strip(2540,0,20,1440)@1";
    // Catches: a crash or a stale strip when the pointer is outside every monitor.
    QTest::newRow("outside every monitor") << stacked << false << false << "100,2000*3;2559,100;100,2000*2"
                                           << "strip(2540,0,20,1440)@4 hide@5";
    QTest::newRow("no monitors") << "" << false << false << "0,0*100" << "";
}

void tst_MouseMoveWatcher::edges()
{
    QFETCH(QString, monitors);
    QFETCH(bool, leftBlocked);
    QFETCH(bool, rightBlocked);
    QFETCH(QString, track);
    QFETCH(QString, expected);

    FakePointerHook pointer;
    pointer.setMonitorsQuietly(layout(monitors));
    MouseMoveWatcher watcher(nullptr, &pointer);
    Recorder recorder(&watcher);
    watcher.setCurrentPosition(leftBlocked, rightBlocked);
    watcher.hookMove();
    QVERIFY(pointer.isInstalled());
    play(&pointer, &recorder, track);
    QCOMPARE(recorder.log.join(QLatin1Char(' ')), expected);
}

// Catches: rectangles off by one, the secondary flag set on a single monitor.
void tst_MouseMoveWatcher::screensAsReported()
{
    FakePointerHook pointer;
    pointer.setMonitorsQuietly(layout(QString::fromLatin1(oneMonitor)));
    MouseMoveWatcher watcher(nullptr, &pointer);
    QCOMPARE(watcher.screens().size(), 1);
    QCOMPARE(watcher.screens().at(0).rect, QRect(0, 0, 1920, 1080));
    QVERIFY(!watcher.screens().at(0).secondary);

    pointer.setMonitors(layout(QString::fromLatin1(stacked)));
    const QList<ScreenInfo> screens = watcher.screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(1).rect, QRect(QPoint(320, 1440), QPoint(2239, 2519)));
    QCOMPARE(screens.at(1).width, 1920);
    QCOMPARE(screens.at(1).height, 1080);
    QVERIFY(screens.at(0).primary && !screens.at(0).secondary);
    QVERIFY(!screens.at(1).primary && screens.at(1).secondary);
}

// Catches: the strip left on screen, a pointer counted without the hook, or the
// strip hidden before its 200 ms.
void tst_MouseMoveWatcher::stripHiddenAfterReportAndUnhook()
{
    FakePointerHook pointer;
    pointer.setMonitorsQuietly(layout(QString::fromLatin1(oneMonitor)));
    MouseMoveWatcher watcher(nullptr, &pointer);
    Recorder recorder(&watcher);
    watcher.setCurrentPosition(true, false);

    play(&pointer, &recorder, QStringLiteral("1919,500*100"));
    QVERIFY(recorder.log.isEmpty());

    watcher.hookMove();
    play(&pointer, &recorder, QStringLiteral("1919,500*81"));
    QCOMPARE(recorder.log.size(), 2);
    // The strip stays after the report until 200 ms have passed.
    m_clock.advanceUs(199000);
    ClockTimer::processDue();
    QCOMPARE(recorder.log.size(), 2);
    m_clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(recorder.log.last(), QStringLiteral("hide@181"));
    // Pressing on shows the strip again and needs another 80 movements.
    play(&pointer, &recorder, QStringLiteral("1919,500*81"));
    QCOMPARE(recorder.log.mid(3), (QStringList{"strip(1900,0,20,1080)@182", "report(3,1919,500)@262"}));

    m_clock.advanceUs(200000);
    ClockTimer::processDue();
    play(&pointer, &recorder, QStringLiteral("1919,500"));
    QCOMPARE(recorder.log.last(), QStringLiteral("strip(1900,0,20,1080)@263"));
    watcher.unHookMove();
    QVERIFY(!pointer.isInstalled());
    const int shown = recorder.log.size();
    m_clock.advanceUs(199000);
    ClockTimer::processDue();
    QCOMPARE(recorder.log.size(), shown);
    m_clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(recorder.log.last(), QStringLiteral("hide@263"));
    play(&pointer, &recorder, QStringLiteral("1919,500*100"));
    QCOMPARE(recorder.log.size(), shown + 1);
}

// Catches: the monitors read again at once, never, or at every call of a run of
// resets (the timer is started anew each time).
void tst_MouseMoveWatcher::monitorRefresh()
{
    FakePointerHook pointer;
    pointer.setMonitorsQuietly(layout(QString::fromLatin1(oneMonitor)));
    MouseMoveWatcher watcher(nullptr, &pointer);
    pointer.setMonitorsQuietly(layout(QString::fromLatin1(sideBySide)));
    watcher.resetDesktopDatas();
    m_clock.advanceUs(600000);
    ClockTimer::processDue();
    watcher.resetDesktopDatas();
    m_clock.advanceUs(999000);
    ClockTimer::processDue();
    QCOMPARE(watcher.screens().size(), 1);
    m_clock.advanceUs(1000);
    ClockTimer::processDue();
    QCOMPARE(watcher.screens().size(), 2);
    QCOMPARE(pointer.monitorReads, 2);
}

KBAY_TEST_MAIN(tst_MouseMoveWatcher)
#include "tst_MouseMoveWatcher.moc"

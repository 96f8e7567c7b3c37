/*
 * Feeds made-up input to the Linux desktop queries and checks the answers, then checks locks and
 * clock waits. The text parsers get their strings directly, the theme reads an environment
 * variable, and the driver list reads a folder tree built for each row, so the result does not
 * depend on the desktop or graphics card of the machine. The real clock is tested with a second
 * thread that has to be woken, the fake one on a single thread by the time it counts.
 */
#include "FakeClock.h"
#include "FakeInstanceLock.h"
#include "LinuxAppIdentity.h"
#include "LinuxDisplayDrivers.h"
#include "LinuxForegroundWindow.h"
#include "LinuxSystemTheme.h"
#include "SystemClock.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <atomic>

// The Linux answers to the desktop facilities the shell asks about, and the
// waits of the clocks.
class tst_ShellPlatform : public QObject
{
    Q_OBJECT

private slots:
    void desktopFileName_data();
    void desktopFileName();
    void activeWindowId_data();
    void activeWindowId();
    void fullScreenState();
    void colourScheme_data();
    void colourScheme();
    void displayDrivers_data();
    void displayDrivers();
    void fakeLocksBehaveLikeProcesses();
    void clockWaitEndsWhenWoken();
    void fakeClockWaitPassesItsTime();
};

void tst_ShellPlatform::desktopFileName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("game") << "K BAY" << "k-bay";
    QTest::newRow("office") << "K BAY Office" << "k-bay-office";
    // Letters become lower case, a run of other characters becomes one hyphen, and none is left at
    // either end: the two dots give a single hyphen and the outer spaces vanish.
    QTest::newRow("odd characters") << " K/BAY..x " << "k-bay-x";
}

void tst_ShellPlatform::desktopFileName()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(LinuxAppIdentity::desktopFileName(id), name);
}

void tst_ShellPlatform::activeWindowId_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("id");
    QTest::newRow("window") << "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1a00003\n" << "0x1a00003";
    // Window id 0 means that no window is active, so it gives an empty id, as a missing property
    // does.
    QTest::newRow("none") << "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x0\n" << "";
    QTest::newRow("no property") << "_NET_ACTIVE_WINDOW:  not found.\n" << "";
    // An id followed by further text is refused as a whole; the leading 0x1 is not passed on.
    QTest::newRow("injection refused") << "window id # 0x1; rm -rf /" << "";
}

void tst_ShellPlatform::activeWindowId()
{
    QFETCH(QString, output);
    QFETCH(QString, id);
    QCOMPARE(LinuxForegroundWindow::activeWindowId(output), id);
}

void tst_ShellPlatform::fullScreenState()
{
    QVERIFY(LinuxForegroundWindow::stateIsFullScreen("_NET_WM_STATE(ATOM) = _NET_WM_STATE_FULLSCREEN"));
    // The property's own name begins both texts, so the answer has to depend on the full-screen
    // state itself.
    QVERIFY(!LinuxForegroundWindow::stateIsFullScreen("_NET_WM_STATE(ATOM) = _NET_WM_STATE_MAXIMIZED_VERT"));
}

void tst_ShellPlatform::colourScheme_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<bool>("light");
    QTest::newRow("dark") << QByteArray("prefer-dark") << false;
    QTest::newRow("light") << QByteArray("prefer-light") << true;
    // Without a stated preference for dark, applications count as light.
    QTest::newRow("default") << QByteArray("default") << true;
}

void tst_ShellPlatform::colourScheme()
{
    QFETCH(QByteArray, scheme);
    QFETCH(bool, light);
    qputenv("KBAY_COLOR_SCHEME", scheme);
    LinuxSystemTheme theme;
    QCOMPARE(theme.appsUseLightTheme(), light);
    qunsetenv("KBAY_COLOR_SCHEME");
}

void tst_ShellPlatform::displayDrivers_data()
{
    // Each entry of the DRM class folder, "name>driver" where its device links a
    // driver, "name" where it has none.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("drivers");
    QTest::newRow("no card") << QStringList() << QStringList();
    // The connectors card0-HDMI-A-1 and card0-eDP-1 begin like a card but are none, and renderD128
    // has a driver yet is no card either. That leaves card0 with i915.
    QTest::newRow("one card and its connectors")
        << QStringList{"card0>i915", "card0-HDMI-A-1", "card0-eDP-1", "renderD128>i915"} << QStringList{"i915"};
    // Ordered by number, 1, 2, 10; sorting the names as text would put card10 before card2.
    QTest::newRow("two cards in number order")
        << QStringList{"card10>nouveau", "card2>amdgpu", "card1>i915"} << QStringList{"i915", "amdgpu", "nouveau"};
    QTest::newRow("a driver once")
        << QStringList{"card0>amdgpu", "card1>amdgpu"} << QStringList{"amdgpu"};
    QTest::newRow("a card without a driver") << QStringList{"card0", "card1>vboxvideo"} << QStringList{"vboxvideo"};
    QTest::newRow("render node only") << QStringList{"renderD128>nouveau", "version"} << QStringList();
}

// Faults caught: a connector or render node taken for a card; a card without a
// driver listed with an empty name; card10 before card2; a driver twice.
void tst_ShellPlatform::displayDrivers()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, drivers);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir tree(root.path());
    QVERIFY(tree.mkpath(QStringLiteral("bus/pci/drivers")));
    QVERIFY(tree.mkpath(QStringLiteral("class/drm")));
    for (const QString& entry : entries) {
        // "card0>i915" splits into card0 and i915. An entry without the sign leaves the driver
        // empty, and its device folder then gets no link.
        const QString name = entry.section(QLatin1Char('>'), 0, 0);
        const QString driver = entry.section(QLatin1Char('>'), 1);
        QVERIFY(tree.mkpath(QStringLiteral("class/drm/%1/device").arg(name)));
        if (driver.isEmpty())
            continue;
        // mkpath() also succeeds for a folder that exists, so two cards may name the same driver.
        QVERIFY(tree.mkpath(QStringLiteral("bus/pci/drivers/") + driver));
        // As in the kernel's tree, the driver's name is not stored in a file: it is the last part
        // of the path that the link points to.
        QVERIFY(QFile::link(tree.filePath(QStringLiteral("bus/pci/drivers/") + driver),
                            tree.filePath(QStringLiteral("class/drm/%1/device/driver").arg(name))));
    }
    QCOMPARE(LinuxDisplayDrivers(tree.filePath(QStringLiteral("class/drm"))).kernelDrivers(), drivers);
    // A class folder that does not exist gives an empty list.
    QCOMPARE(LinuxDisplayDrivers(tree.filePath(QStringLiteral("missing"))).kernelDrivers(), QStringList());
}

void tst_ShellPlatform::fakeLocksBehaveLikeProcesses()
{
    // Two objects in this one process stand for two programs, so the fake has to share its held
    // paths between them.
    FakeInstanceLock first, second;
    QCOMPARE(first.tryLock("/x"), InstanceLock::Result::Locked);
    QCOMPARE(second.tryLock("/x"), InstanceLock::Result::HeldElsewhere);
    first.unlock();
    QCOMPARE(second.tryLock("/x"), InstanceLock::Result::Locked);
}

void tst_ShellPlatform::clockWaitEndsWhenWoken()
{
    SystemClock clock;
    QMutex mutex;
    QWaitCondition condition;
    // Atomic because the test thread polls it without the mutex. The plain woken flag is read only
    // after the thread has ended.
    std::atomic<bool> waiting{false};
    bool woken = false;
    std::unique_ptr<QThread> waiter(QThread::create([&] {
        QMutexLocker lock(&mutex);
        // Set while the mutex is held, and the mutex is given up only inside the wait. So once the
        // test thread has seen the flag and got the mutex, the waiter is really waiting, and the
        // wake-up cannot come too early and be lost.
        waiting = true;
        woken = clock.waitMs(condition, mutex, 60000);
    }));
    waiter->start();
    QTRY_VERIFY_WITH_TIMEOUT(waiting.load(), TestWait::Ms);
    {
        // Taken once the waiter has released it in its wait.
        QMutexLocker lock(&mutex);
        condition.wakeAll();
    }
    QVERIFY(waiter->wait(TestWait::Ms));
    // True means woken, false means that the time ran out, as in the wait of 0 ms below.
    QVERIFY(woken);
    QMutexLocker lock(&mutex);
    QVERIFY(!clock.waitMs(condition, mutex, 0));
}

void tst_ShellPlatform::fakeClockWaitPassesItsTime()
{
    // A clock that cannot be woken sleeps with the mutex released and takes it back.
    FakeClock clock;
    QMutex mutex;
    QWaitCondition condition;
    // The wait expects the mutex to be locked by its caller.
    QMutexLocker lock(&mutex);
    QVERIFY(!clock.waitMs(condition, mutex, 250));
    // The fake counts exactly the time asked for: 250 ms are 250000000 ns here and 250000 µs in
    // the next line.
    QCOMPARE(clock.elapsedNs(), qint64(250) * 1000000);
    QCOMPARE(clock.waitedUs(), qint64(250) * 1000);
    // A QMutex is not recursive, so tryLock() fails even on the thread that holds it; this shows
    // that the wait took the mutex back.
    QVERIFY(!mutex.tryLock());
}

KBAY_TEST_GUILESS_MAIN(tst_ShellPlatform)
#include "tst_ShellPlatform.moc"

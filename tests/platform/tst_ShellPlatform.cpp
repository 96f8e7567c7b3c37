#include "FakeInstanceLock.h"
#include "LinuxAppIdentity.h"
#include "LinuxForegroundWindow.h"
#include "LinuxSystemTheme.h"

#include <QtTest>

// The Linux answers to the desktop facilities the shell asks about.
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
    void fakeLocksBehaveLikeProcesses();
};

void tst_ShellPlatform::desktopFileName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("game") << "K BAY" << "k-bay";
    QTest::newRow("office") << "K BAY Office" << "k-bay-office";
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
    QTest::newRow("none") << "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x0\n" << "";
    QTest::newRow("no property") << "_NET_ACTIVE_WINDOW:  not found.\n" << "";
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
    QVERIFY(!LinuxForegroundWindow::stateIsFullScreen("_NET_WM_STATE(ATOM) = _NET_WM_STATE_MAXIMIZED_VERT"));
}

void tst_ShellPlatform::colourScheme_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<bool>("light");
    QTest::newRow("dark") << QByteArray("prefer-dark") << false;
    QTest::newRow("light") << QByteArray("prefer-light") << true;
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

void tst_ShellPlatform::fakeLocksBehaveLikeProcesses()
{
    FakeInstanceLock first, second;
    QCOMPARE(first.tryLock("/x"), InstanceLock::Result::Locked);
    QCOMPARE(second.tryLock("/x"), InstanceLock::Result::HeldElsewhere);
    first.unlock();
    QCOMPARE(second.tryLock("/x"), InstanceLock::Result::Locked);
}

QTEST_GUILESS_MAIN(tst_ShellPlatform)
#include "tst_ShellPlatform.moc"

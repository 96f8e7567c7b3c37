#include "AppGameManager.h"
#include "FakeClock.h"
#include "FakeForegroundWindow.h"
#include "PeImageFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The foreground watcher on the fake foreground window: which window is
// reported how, once, and its poll on the clock seam.
class tst_AppGameManager : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void productNameRidesAlong();
    void sameWindowIsExaminedOnce();
    void reusedWindowIdIsExaminedAgain();
    void pollWaitsOnTheClock();
    void stillFakeIsNotFollowed();
    void applicationsForThePage();
};

namespace {
using Window = ForegroundWindow::Window;

// A step: a window (id, title, pid, executable) brought to the front.
struct FrontStep
{
    quint64 id;
    QString title;
    qint64 pid;
    QString executable;
};
} // namespace
Q_DECLARE_METATYPE(QList<FrontStep>)

void tst_AppGameManager::reports_data()
{
    QTest::addColumn<QList<FrontStep>>("steps");
    QTest::addColumn<QStringList>("reports");
    // Fault caught: a report per window rather than per program, or no report on
    // coming back after another program.
    QTest::newRow("A, A, B, A: three reports")
        << QList<FrontStep>{{1, "a one", 10, "/opt/a/alpha"}, {2, "a two", 10, "/opt/a/alpha"},
                            {3, "b", 11, "/usr/bin/beta"}, {4, "a three", 10, "/opt/a/alpha"}}
        << QStringList{"path|alpha|", "path|beta|", "path|alpha|"};
    QTest::newRow("base name ends at the first dot") << QList<FrontStep>{{1, "x", 10, "/games/My.App.exe"}}
                                                     << QStringList{"path|My|"};
    QTest::newRow("known game keeps its blanks") << QList<FrontStep>{{1, " VALORANT ", 10, "/g/v.exe"}}
                                                 << QStringList{"title| VALORANT "};
    QTest::newRow("lower-case title is no game") << QList<FrontStep>{{1, "valorant", 10, "/g/VALORANT.exe"}}
                                                 << QStringList{"path|VALORANT|"};
    QTest::newRow("contained title") << QList<FrontStep>{{1, "英雄联盟 客户端", 10, "/g/c.exe"},
                                                         {2, "Honkai: Star Rail", 11, "/g/s.exe"}}
                                     << QStringList{"title|英雄联盟 客户端", "title|Honkai: Star Rail"};
    // Fault caught: a browser tab about a game taken for the game.
    QTest::newRow("browser about a game") << QList<FrontStep>{{1, "League of Legends - Google Chrome", 10, "/usr/bin/chrome"}}
                                          << QStringList{};
    QTest::newRow("browser otherwise a program") << QList<FrontStep>{{1, "News - Chrome", 10, "/opt/google/chrome/chrome"}}
                                                 << QStringList{"path|chrome|"};
    QTest::newRow("no process named") << QList<FrontStep>{{1, "panel", 0, ""}} << QStringList{};
    QTest::newRow("hidden process once per title")
        << QList<FrontStep>{{1, "guarded", 10, ""}, {2, "guarded", 10, ""}, {3, "guarded 2", 10, ""}}
        << QStringList{"path||", "path||"};
    QTest::newRow("no window in between") << QList<FrontStep>{{1, "a", 10, "/a"}, {0, "", 0, ""}, {1, "a", 10, "/a"}}
                                          << QStringList{"path|a|"};
}

void tst_AppGameManager::reports()
{
    QFETCH(QList<FrontStep>, steps);
    QFETCH(QStringList, reports);
    FakeForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList());
    QStringList seen;
    connect(&watcher, &AppGameManager::sendPath, this,
            [&seen](const QString& name, const QString& title) { seen << "path|" + name + "|" + title; });
    connect(&watcher, &AppGameManager::sendTitle, this, [&seen](const QString& title) { seen << "title|" + title; });
    for (const FrontStep& step : steps) {
        Window window;
        window.id = step.id;
        window.title = step.title;
        window.pid = step.pid;
        window.executable = step.executable;
        foreground.setWindow(window);
        watcher.pollOnce();
    }
    QCOMPARE(seen, reports);
}

void tst_AppGameManager::productNameRidesAlong()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tool.Main.exe");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PeImageFixture::image(PeImageFixture::versionBlock({{"040904B0", "Zorvi Tool"}}, {{0x0409, 0x04B0}})));
    file.close();
    FakeForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList());
    QSignalSpy paths(&watcher, &AppGameManager::sendPath);
    foreground.bringToFront(path, "Tool");
    watcher.pollOnce();
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.at(0).at(0).toString(), QString("Tool"));
    QCOMPARE(paths.at(0).at(1).toString(), QString("Zorvi Tool"));
}

void tst_AppGameManager::sameWindowIsExaminedOnce()
{
    FakeForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList());
    QSignalSpy paths(&watcher, &AppGameManager::sendPath);
    QSignalSpy titles(&watcher, &AppGameManager::sendTitle);
    Window window;
    window.id = 7;
    window.title = "editor";
    window.pid = 5;
    window.executable = "/usr/bin/editor";
    foreground.setWindow(window);
    watcher.pollOnce();
    // The title changes to a game's while the window stays in front.
    window.title = "VALORANT";
    foreground.setWindow(window);
    watcher.pollOnce();
    QCOMPARE(paths.size(), 1);
    QCOMPARE(titles.size(), 0);
}

// Faults caught: a window id the display hands to a new window taken as the
// window already examined, after a window without a process (one gone) or after
// no window in front, so that the new program is never reported.
void tst_AppGameManager::reusedWindowIdIsExaminedAgain()
{
    FakeForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList());
    QSignalSpy paths(&watcher, &AppGameManager::sendPath);
    // Window 7 of process `pid` running `executable` in front, one cycle.
    const auto front = [&](qint64 pid, const QString& executable) {
        Window window;
        window.id = 7;
        window.pid = pid;
        window.executable = executable;
        foreground.setWindow(window);
        watcher.pollOnce();
    };
    front(0, QString());
    QCOMPARE(paths.size(), 0);
    front(5, "/usr/bin/editor");
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.at(0).at(0).toString(), QString("editor"));

    foreground.setWindow(Window());
    watcher.pollOnce();
    front(6, "/usr/bin/player");
    QCOMPARE(paths.size(), 2);
    QCOMPARE(paths.at(1).at(0).toString(), QString("player"));
}

void tst_AppGameManager::pollWaitsOnTheClock()
{
    FakeClock clock;
    Clock::install(&clock);
    FakeForegroundWindow foreground;
    foreground.followed = true;
    {
        AppGameManager watcher(&foreground, QStringList());
        QSignalSpy paths(&watcher, &AppGameManager::sendPath);
        foreground.bringToFront("/usr/bin/alpha", "alpha");
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(paths.size(), 1, TestWait::Ms);
        QTRY_VERIFY_WITH_TIMEOUT(clock.waitCount() >= 3, TestWait::Ms);
        foreground.bringToFront("/usr/bin/beta", "beta");
        QTRY_COMPARE_WITH_TIMEOUT(paths.size(), 2, TestWait::Ms);
        QCOMPARE(paths.at(1).at(0).toString(), QString("beta"));
    }
    Clock::install(nullptr);
    // Fault caught: a poll that sleeps beside the clock, or at another period.
    QVERIFY(clock.waitCount() > 0);
    QCOMPARE(clock.waitedUs(), qint64(clock.waitCount()) * AppGameManager::pollIntervalMs * 1000);
    // One question of the desktop per cycle.
    const int extraQueries = foreground.windowQueries() - clock.waitCount();
    QVERIFY2(extraQueries == 0 || extraQueries == 1, qPrintable(QString::number(extraQueries)));
    // Fault caught: the details of a window that stays in front asked every cycle.
    QCOMPARE(foreground.detailQueries(), 2);
}

// Fault caught: a watcher polling a window no test moves, which moves the fake
// clock of every test of the program's windows.
void tst_AppGameManager::stillFakeIsNotFollowed()
{
    FakeClock clock;
    Clock::install(&clock);
    FakeForegroundWindow foreground;
    {
        AppGameManager watcher(&foreground, QStringList());
        watcher.start();
        QVERIFY(watcher.wait(TestWait::Ms));
    }
    Clock::install(nullptr);
    QCOMPARE(clock.waitCount(), 0);
    QCOMPARE(foreground.windowQueries(), 0);
}

void tst_AppGameManager::applicationsForThePage()
{
    QTemporaryDir root;
    QFile entry(root.filePath("shell.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Shell\nExec=sh\n");
    entry.close();
    FakeForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList{root.path()});
    const QVariantList list = watcher.getApplications();
    QCOMPARE(list.size(), 1);
    const QVariantMap map = list.first().toMap();
    QCOMPARE(map.keys(), QStringList({"icon", "name", "path"}));
    QCOMPARE(map.value("name").toString(), QString("sh"));
    QCOMPARE(map.value("path").toString(), QStandardPaths::findExecutable("sh"));
    QCOMPARE(map.value("icon").toString(), QString());

    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QByteArray png = QByteArray::fromBase64(AppGameManager::iconToBase64(QIcon(QPixmap::fromImage(picture))).toLatin1());
    QImage back;
    QVERIFY(back.loadFromData(png, "PNG"));
    QCOMPARE(back.size(), QSize(32, 32));
    QVERIFY(AppGameManager::getFileIcon(root.filePath("missing.exe")).isNull());
}

KBAY_TEST_MAIN(tst_AppGameManager)
#include "tst_AppGameManager.moc"

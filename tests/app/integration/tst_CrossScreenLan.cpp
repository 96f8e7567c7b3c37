// Two PCs of one cross-screen mouse as two running programs (crossscreen_pc),
// each on an X display of its own (xvfb-run) with its simulated LW760 and its
// own LAN address on loopback (KBAY_LAN_ADDRESS 127.0.0.2 and 127.0.0.3), in
// the LAN tests' network namespace: discovery makes each row name the other PC,
// the user approves on both, the pointer pushed against the free edge switches
// the mouse (2018) and takes the copied text to the other PC's clipboard. A
// third PC announcing the same mouse and receiver, never approved, gets
// nothing.
#include "LanTestDiscovery.h"
#include "LineProgram.h"
#include "TestMain.h"

#include <QDebug>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>


namespace {

// One PC's program: its output lines as they come.
class Pc : public LineProgram
{
public:
    void start(const QString& scenario, const QString& hostName, const QString& address)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KBAY_LAN_ADDRESS"), address);
        // The three programs share the test's standard error: each line says whose it is.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QLatin1Char('[') + hostName + QStringLiteral("] %{message}"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        process.setProcessEnvironment(environment);
        name = hostName;
        process.start(QStringLiteral("xvfb-run"),
                      {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                       QStringLiteral(KBAY_CROSS_SCREEN_PC), scenario, hostName});
    }
    // The first line that starts with prefix and ends with suffix; empty when
    // none came within the wait or the program ended.
    QString waitFor(const QString& prefix, const QString& suffix = QString())
    {
        return waitForLine([&](const QString& l) { return l.startsWith(prefix) && l.endsWith(suffix); });
    }
    void stop() { LineProgram::stop(QStringLiteral("quit")); }

    QString name;

private:
    QTemporaryDir m_runtime;
};

QString scenario(const char* name)
{
    return QStringLiteral(KBAY_SOURCE_DIR "/sim/scenarios/") + QLatin1String(name);
}
} // namespace

class tst_CrossScreenLan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString why = LanTestDiscovery::whyNotInNamespace();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("needs xvfb-run");
    }
    void twoPcsShareMouseAndClipboard();
};

// Faults caught: kbay not sending from the address it was given (the rows stay
// empty or name this PC), the other PC not named in the row, pairing not
// reaching the other program or the two showing different codes, the clipboard
// client connecting from another address than the paired one (the peer's
// message server refuses it), the edge push not switching the mouse in the
// running program, and a PC that only announces the same mouse and receiver
// getting the clipboard or taking the approved PC's row.
void tst_CrossScreenLan::twoPcsShareMouseAndClipboard()
{
    Pc a;
    Pc b;
    Pc c;
    const auto stop = qScopeGuard([&] {
        // What each PC said, to read why a check failed.
        if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("KBAY_CROSS_SCREEN_LINES")) {
            for (const Pc* pc : {&a, &b, &c})
                qInfo().noquote() << pc->name << pc->lines;
        }
        a.stop();
        b.stop();
        c.stop();
    });
    a.start(scenario("crossscreen-pc1.json"), QStringLiteral("PC-A"), QStringLiteral("127.0.0.2"));
    b.start(scenario("crossscreen-pc2.json"), QStringLiteral("PC-B"), QStringLiteral("127.0.0.3"));
    QVERIFY(!a.waitFor(QStringLiteral("ready")).isEmpty());
    QVERIFY(!b.waitFor(QStringLiteral("ready")).isEmpty());

    // Each row names the other PC, which offers pairing.
    const QString rowOfB = a.waitFor(QStringLiteral("pairable ")).section(QLatin1Char(' '), 1);
    QVERIFY2(!rowOfB.isEmpty(), qPrintable(a.lines.join(QLatin1Char('\n'))));
    QVERIFY(!a.waitFor(QStringLiteral("row ") + rowOfB + QLatin1Char(' '), QStringLiteral("name:PC-B")).isEmpty());
    QVERIFY(!b.waitFor(QStringLiteral("pairable ")).isEmpty());
    QVERIFY(!b.waitFor(QStringLiteral("row "), QStringLiteral("name:PC-A")).isEmpty());

    // Approved on both: the same code, then each pairs with the other.
    a.send(QStringLiteral("pair ") + rowOfB);
    const QString codeOnA = a.waitFor(QStringLiteral("question "));
    const QString codeOnB = b.waitFor(QStringLiteral("question "));
    QVERIFY(!codeOnA.isEmpty());
    QCOMPARE(codeOnB, codeOnA);
    a.send(QStringLiteral("accept"));
    b.send(QStringLiteral("accept"));
    QCOMPARE(a.waitFor(QStringLiteral("paired ")), QStringLiteral("paired 127.0.0.3"));
    QCOMPARE(b.waitFor(QStringLiteral("paired ")), QStringLiteral("paired 127.0.0.2"));

    // A third PC with the second PC's mouse and receiver, heard by the first.
    c.start(scenario("crossscreen-pc2.json"), QStringLiteral("PC-C"), QStringLiteral("127.0.0.4"));
    QVERIFY(!c.waitFor(QStringLiteral("ready")).isEmpty());
    QVERIFY(!c.waitFor(QStringLiteral("row "), QStringLiteral("name:PC-A")).isEmpty());
    QVERIFY(!a.waitFor(QStringLiteral("heard 127.0.0.4")).isEmpty());

    // The text copied on the first PC goes with the mouse to the second.
    a.send(QStringLiteral("copy words across the desk"));
    QVERIFY(!a.waitFor(QStringLiteral("clipboard words across the desk")).isEmpty());
    a.send(QStringLiteral("push"));
    QCOMPARE(a.waitFor(QStringLiteral("switch ")), QStringLiteral("switch 1"));
    QCOMPARE(b.waitFor(QStringLiteral("clipboard ")), QStringLiteral("clipboard words across the desk"));
    QCOMPARE(c.count(QStringLiteral("clipboard ")), 0);
    QCOMPARE(c.count(QStringLiteral("paired ")), 0);
    // The unapproved PC, heard by the first, never took the approved one's row.
    QCOMPARE(a.count(QStringLiteral("row ") + rowOfB + QStringLiteral(" name:PC-C")), 0);
}

KBAY_TEST_MAIN(tst_CrossScreenLan)
#include "tst_CrossScreenLan.moc"

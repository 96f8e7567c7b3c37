/*
 * Runs real helper processes under chosen names and ties X11 windows to them by pid, so the
 * foreground layer and the watcher above it are tested against a live display without a window
 * manager. The test writes the root's active window property itself over its own xcb connection,
 * then waits until the object under test reports the change. Helpers, their program directory and
 * the connection belong to the test object and are shared by both tests. They are released only in
 * cleanupTestCase, so windows from the first test still exist during the second.
 */
#include "AppGameManager.h"
#include "LinuxForegroundWindow.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The X11 layer under the watcher: helper windows of known programs on the
// display, the root's active window set as a window manager sets it, and the
// watcher naming each program as it comes to the front.
class tst_ForegroundWatcherX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void watcherNamesEachProgram();
    void fullScreenWindow();

private:
    xcb_atom_t atom(const char* name);
    // A window as a program puts it up: its name and its process.
    xcb_window_t helperWindow(const QByteArray& title, qint64 pid, bool fullScreen = false);
    void activate(xcb_window_t window);
    QProcess* startHelper(const QString& copyOf, const QString& name, const QStringList& arguments);

    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = 0;
    QTemporaryDir m_programs;
    QList<QProcess*> m_helpers;
};

xcb_atom_t tst_ForegroundWatcherX11::atom(const char* name)
{
    // The reply is allocated with malloc by xcb, hence std::free as deleter. The 0 passed as
    // only_if_exists makes the server create an atom it does not know yet.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, quint16(qstrlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void tst_ForegroundWatcherX11::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X11 display (run under xvfb-run)");
    m_x = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so a null check would not catch
    // an unreachable display.
    QVERIFY(!xcb_connection_has_error(m_x));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
}

void tst_ForegroundWatcherX11::cleanupTestCase()
{
    // Runs after a skipped initTestCase too, when the list is empty and m_x is still null. The
    // processes end here, before the destructor of m_programs removes their executables.
    for (QProcess* helper : m_helpers) {
        helper->kill();
        helper->waitForFinished(TestWait::Ms);
        delete helper;
    }
    if (m_x)
        xcb_disconnect(m_x);
}

// Returns null if the copy, the start or the wait for the new image fails. The program is copied
// rather than linked because /proc/<pid>/exe resolves links and would name the original.
QProcess* tst_ForegroundWatcherX11::startHelper(const QString& copyOf, const QString& name,
                                                const QStringList& arguments)
{
    const QString program = m_programs.filePath(name);
    // Both tests ask for alpha-tool. The second reuses the file, as QFile::copy refuses to
    // overwrite an existing one.
    if (!QFile::exists(program)) {
        if (!QFile::copy(QStandardPaths::findExecutable(copyOf), program))
            return nullptr;
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto* helper = new QProcess;
    helper->start(program, arguments);
    // Listed before the start is confirmed, so a helper that fails below is still killed and
    // deleted at the end.
    m_helpers << helper;
    if (!helper->waitForStarted(TestWait::Ms))
        return nullptr;
    // The copy's name shows in /proc once it runs its own image.
    const QString exe = QStringLiteral("/proc/%1/exe").arg(helper->processId());
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(exe).symLinkTarget() != program && waited.elapsed() < TestWait::Ms)
        QTest::qWait(10);
    return QFileInfo(exe).symLinkTarget() == program ? helper : nullptr;
}

xcb_window_t tst_ForegroundWatcherX11::helperWindow(const QByteArray& title, qint64 pid, bool fullScreen)
{
    const xcb_window_t window = xcb_generate_id(m_x);
    xcb_create_window(m_x, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        quint32(title.size()), title.constData());
    const quint32 pid32 = quint32(pid);
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid32);
    // The window stays 200 by 100 in either case, so the full-screen answer rests on this property
    // and not on the size.
    if (fullScreen) {
        const xcb_atom_t state = atom("_NET_WM_STATE_FULLSCREEN");
        xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &state);
    }
    xcb_map_window(m_x, window);
    xcb_flush(m_x);
    return window;
}

void tst_ForegroundWatcherX11::activate(xcb_window_t window)
{
    xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    // xcb buffers requests; without the flush the server might not see the change while the test
    // waits for its effect.
    xcb_flush(m_x);
}

void tst_ForegroundWatcherX11::watcherNamesEachProgram()
{
    QProcess* alpha = startHelper("sleep", "alpha-tool", {"600"});
    QProcess* beta = startHelper("sleep", "beta.tool", {"600"});
    // A Windows program through the compatibility layer: the loader runs, its
    // command line names the program.
    QProcess* windows = startHelper("bash", "wine64-preloader", {"-c", "read line", "C:\\Games\\My.App.exe"});
    // startHelper may return null, so this must come before the processId calls.
    QVERIFY(alpha && beta && windows);
    const xcb_window_t alphaWindow = helperWindow("Alpha document", alpha->processId());
    const xcb_window_t betaWindow = helperWindow("Beta", beta->processId());
    const xcb_window_t windowsWindow = helperWindow("My App", windows->processId());

    LinuxForegroundWindow foreground;
    AppGameManager watcher(&foreground, QStringList());
    QStringList names;
    connect(&watcher, &AppGameManager::sendPath, this,
            [&names](const QString& name, const QString&) { names << name; });
    watcher.start();
    activate(alphaWindow);
    // The whole list is compared, so a repeated or stray report fails as well. Waiting here also
    // keeps the next activation from overtaking this one.
    QTRY_COMPARE_WITH_TIMEOUT(names, QStringList{"alpha-tool"}, TestWait::Ms);
    activate(betaWindow);
    // The name ends at the first dot: beta.tool gives beta, and C:\Games\My.App.exe below gives
    // My, not My.App.
    QTRY_COMPARE_WITH_TIMEOUT(names, QStringList({"alpha-tool", "beta"}), TestWait::Ms);
    activate(windowsWindow);
    QTRY_COMPARE_WITH_TIMEOUT(names, QStringList({"alpha-tool", "beta", "My"}), TestWait::Ms);
    // Returning to a program named earlier must be reported again.
    activate(alphaWindow);
    QTRY_COMPARE_WITH_TIMEOUT(names, QStringList({"alpha-tool", "beta", "My", "alpha-tool"}), TestWait::Ms);

    const ForegroundWindow::Window front = foreground.activeWindow();
    QCOMPARE(front.id, quint64(alphaWindow));
    QCOMPARE(front.title, QString("Alpha document"));
    QCOMPARE(front.pid, alpha->processId());
}

void tst_ForegroundWatcherX11::fullScreenWindow()
{
    QProcess* alpha = startHelper("sleep", "alpha-tool", {"600"});
    QVERIFY(alpha);
    const xcb_window_t plain = helperWindow("plain", alpha->processId());
    const xcb_window_t full = helperWindow("video", alpha->processId(), true);
    LinuxForegroundWindow foreground;
    // The layer hears of each activation from the server's change notice.
    activate(full);
    QTRY_COMPARE_WITH_TIMEOUT(foreground.activeWindowId(), quint64(full), TestWait::Ms);
    QVERIFY(foreground.isFullScreen());
    activate(plain);
    QTRY_COMPARE_WITH_TIMEOUT(foreground.activeWindowId(), quint64(plain), TestWait::Ms);
    QVERIFY(!foreground.isFullScreen());
    QCOMPARE(foreground.activeWindow().title, QString("plain"));
    // A window that went away while it was still named active.
    xcb_destroy_window(m_x, full);
    // The id is still reported, but title, pid and state must come back empty, although this same
    // window counted as full screen before.
    activate(full);
    QTRY_COMPARE_WITH_TIMEOUT(foreground.activeWindowId(), quint64(full), TestWait::Ms);
    QVERIFY(!foreground.isFullScreen());
    QCOMPARE(foreground.activeWindow().title, QString());
    QCOMPARE(foreground.activeWindow().pid, qint64(0));
}

KBAY_TEST_MAIN(tst_ForegroundWatcherX11)
#include "tst_ForegroundWatcherX11.moc"

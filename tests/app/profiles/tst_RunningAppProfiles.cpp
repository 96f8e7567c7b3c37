// The per-application profiles as a user runs them: the program built by the
// construction path of main with the X11 foreground window on an Xvfb display; a
// configuration of the simulated mouse bound to a helper program, and the mouse
// switched when the helper's window is made the active one; a program is told
// by the file it resolves to (a link to it, the script an interpreter runs), and
// the profiles manager on show follows the switch.
#include "AppProfilesRig.h"
#include "LinuxForegroundWindow.h"
#include "TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>

class tst_RunningAppProfiles : public QObject
{
    Q_OBJECT

private slots:
    void boundHelperBroughtToTheFront();
    void linksAndScriptsAreToldByTheirFiles();
};

namespace {
xcb_atom_t runningAtom(xcb_connection_t* x, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, quint16(qstrlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The rig with the X11 layer in place of the fake foreground window.
class X11ProfilesRig : public AppProfilesRig
{
public:
    void startOnX11()
    {
        KbayProgram::Platform platform = testPlatform(m_translations.path());
        delete platform.foregroundWindow;
        platform.foregroundWindow = new LinuxForegroundWindow;
        program = std::make_unique<KbayProgram>(platform);
    }
};
// Windows of other processes made the active one, as a window manager does
// when the user clicks them.
class FrontWindows
{
public:
    FrontWindows() : m_x(xcb_connect(nullptr, nullptr)) {}
    ~FrontWindows()
    {
        bringToFront(0);
        xcb_disconnect(m_x);
    }
    bool ok() const { return !xcb_connection_has_error(m_x); }
    // A window of process `pid` made the active one; 0: no window in front.
    void bringToFront(qint64 pid)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        xcb_window_t window = XCB_NONE;
        if (pid > 0) {
            window = xcb_generate_id(m_x);
            xcb_create_window(m_x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 300, 200, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            const quint32 id = quint32(pid);
            xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, runningAtom(m_x, "_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &id);
            xcb_map_window(m_x, window);
        }
        xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, root, runningAtom(m_x, "_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(m_x);
    }

private:
    xcb_connection_t* m_x;
};

// A process started and seen running its program (its /proc entry read).
bool startSeen(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    return process.waitForStarted(TestWait::Ms)
        && QTest::qWaitFor([&] { return QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(process.processId())); },
                           TestWait::Ms);
}
} // namespace

// Faults caught: the watcher not made by the program, or made on another
// foreground window than the program's; a report not reaching the manager; the
// binding not applied to the device.
void tst_RunningAppProfiles::boundHelperBroughtToTheFront()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X11 display (run under xvfb-run)");
    QTemporaryDir programs;
    const QString helperPath = programs.filePath("kbay-helper-game");
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), helperPath));
    QFile::setPermissions(helperPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess helper;
    helper.start(helperPath, {"600"});
    QVERIFY(helper.waitForStarted(TestWait::Ms));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(QStringLiteral("/proc/%1/exe").arg(helper.processId())).symLinkTarget(),
                              helperPath, TestWait::Ms);

    X11ProfilesRig rig;
    rig.startOnX11();
    QVERIFY(dynamic_cast<LinuxForegroundWindow*>(PointerCenter::getInstance()->foregroundWindow()));
    auto mouse = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 0, 0);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    profiles->addGameConfiguration("kbay-helper-game", helperPath, "", "", false);
    profiles->updateGameAppConfigure(0, 2, "Game");

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(x));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const quint32 pid = quint32(helper.processId());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, runningAtom(x, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    xcb_map_window(x, window);
    // What a window manager does when the user clicks the helper's window.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, runningAtom(x, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(x);
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 2, TestWait::Ms);

    // No window in front of the desktop: nothing changes.
    const xcb_window_t none = XCB_NONE;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, runningAtom(x, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &none);
    xcb_flush(x);
    xcb_disconnect(x);
    helper.kill();
    helper.waitForFinished(TestWait::Ms);
    QCOMPARE(mouse->currentConfiguration(), 2);
}

// Faults caught: a program started through a link never matched (the process
// runs the link's target); every program of an interpreter matched as the
// interpreter, so that one binding fired for all of them; the profiles manager
// on show (the title's profile name and the profiles page) left on the
// configuration the device was switched away from.
void tst_RunningAppProfiles::linksAndScriptsAreToldByTheirFiles()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X11 display (run under xvfb-run)");
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("needs python3");
    QTemporaryDir programs;
    const QString target = programs.filePath("kbay-pause");
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString link = programs.filePath("mysleep");
    QVERIFY(QFile::link(target, link));
    QStringList scripts;
    for (const char* name : {"one.py", "two.py"}) {
        QFile script(programs.filePath(QString::fromLatin1(name)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("import time\ntime.sleep(600)\n");
        scripts << script.fileName();
    }
    QProcess linked, one, two;
    QVERIFY(startSeen(linked, link, {"600"}));
    QVERIFY(startSeen(one, python, {scripts.at(0)}));
    two.setWorkingDirectory(programs.path());
    QVERIFY(startSeen(two, python, {"two.py"}));

    X11ProfilesRig rig;
    rig.startOnX11();
    auto mouse = rig.plugMouse(ProfilesRig::Kx9MaxV2Wired, "MOUSE", 0, 0);
    QVERIFY(rig.select(ProfilesRig::pathOf(mouse)));
    ConfigureManager* profiles = rig.profiles();
    const QString first = profiles->curConfigName();
    QVERIFY(!first.isEmpty());
    // What the user picked: the link, and the first script.
    profiles->addGameConfiguration("mysleep", link, "", "", false);
    profiles->updateGameAppConfigure(0, 2, "Game");
    profiles->addGameConfiguration("one", scripts.at(0), "", "", false);
    profiles->updateGameAppConfigure(1, 1, "Office");

    FrontWindows windows;
    QVERIFY(windows.ok());
    windows.bringToFront(linked.processId());
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 2, TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QString("Game"), TestWait::Ms);
    QCOMPARE(profiles->currentConfigId(), 2);
    QQuickItem* pill = rig.shown(QStringLiteral("profileName"));
    if (pill)
        QCOMPARE(pill->property("text").toString(), QString("Game"));

    // Another script of the same interpreter: nothing bound, the defaults come back.
    windows.bringToFront(two.processId());
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 0, TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), first, TestWait::Ms);

    windows.bringToFront(one.processId());
    QTRY_COMPARE_WITH_TIMEOUT(mouse->currentConfiguration(), 1, TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QString("Office"), TestWait::Ms);
    QCOMPARE(profiles->currentConfigId(), 1);

    for (QProcess* process : {&linked, &one, &two}) {
        process->kill();
        process->waitForFinished(TestWait::Ms);
    }
}

KBAY_TEST_MAIN(tst_RunningAppProfiles)
#include "tst_RunningAppProfiles.moc"

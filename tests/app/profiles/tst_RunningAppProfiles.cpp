// The per-application profiles as a user runs them: the program built by the
// construction path of main with the X11 foreground window on an Xvfb display; a
// configuration of the simulated mouse bound to a helper program, and the mouse
// switched when the helper's window is made the active one.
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

KBAY_TEST_MAIN(tst_RunningAppProfiles)
#include "tst_RunningAppProfiles.moc"

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <thread>

// Loads the OpenGL driver on a thread of its own while the window thread makes
// the main page, instead of on the window thread before it.
//
// When the first window is made, Qt decides whether Qt Quick draws on a render
// thread of its own by making an OpenGL context and reading what renders with
// it. With Mesa that loads the driver there and then (LLVM with it: about 50 ms
// of a start), and the main page is made only after it. Where that check can
// only answer "a render thread", the program leaves it out (with Qt's own switch,
// QT_OPENGL_NO_SANITY_CHECK, under which Qt takes the render thread) and makes a
// context here once the page's types are loaded: the render thread finds the
// driver loaded when it makes the window's context.
//
// The check stays in where it could answer otherwise or where the user chose:
// on a display driver with which Qt draws on the window thread (nouveau; and
// vboxvideo, a VirtualBox guest's, whose old guest OpenGL Qt refuses threads
// too), away from X11 and OpenGL, or when the environment chooses the render
// loop, the OpenGL integration or the graphics interface itself.
class GraphicsDriverWarmUp
{
public:
    // Whether Qt's check can be left out on this platform ("xcb"), with this scene
    // graph backend (empty: Qt Quick's default, OpenGL), on these display drivers
    // and in this environment.
    static bool checkCanBeLeftOut(const QString& platformName, const QString& sceneGraphBackend,
                                  const QStringList& kernelDrivers, const QProcessEnvironment& environment);

    // Before the program's first window: leaves Qt's check out where it can
    // (for the running program, its display and its environment).
    GraphicsDriverWarmUp();
    // Waits for the thread when it still loads the driver.
    ~GraphicsDriverWarmUp();

    GraphicsDriverWarmUp(const GraphicsDriverWarmUp&) = delete;
    GraphicsDriverWarmUp& operator=(const GraphicsDriverWarmUp&) = delete;

    // Makes a context on the thread where Qt's check is left out: called once
    // the main page's types are loaded, since the libraries they load would
    // otherwise wait for the driver's (one library loads at a time). Nothing
    // when the check stays in, or the second time.
    void start();

    // The contexts the warm-ups of this process made.
    static int contextsMade();

private:
    bool m_leavesCheckOut = false;
    std::thread m_thread;
};

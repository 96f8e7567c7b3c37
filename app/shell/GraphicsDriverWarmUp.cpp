#include "GraphicsDriverWarmUp.h"

#include "DisplayDrivers.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>

#include <atomic>

namespace {
// Qt's switch that leaves its check out and takes the render thread.
const char* const checkSwitch = "QT_OPENGL_NO_SANITY_CHECK";

std::atomic<int> madeCount{0};

// The display drivers with which Qt's check keeps Qt Quick on the window thread.
bool drawsOnWindowThread(const QString& kernelDriver)
{
    return kernelDriver == QLatin1String("nouveau") || kernelDriver == QLatin1String("vboxvideo");
}

// The backend the scene graph takes: the program's choice, else the environment's.
QString chosenBackend(const QString& sceneGraphBackend, const QProcessEnvironment& environment)
{
    if (!sceneGraphBackend.isEmpty())
        return sceneGraphBackend;
    const QString backend = environment.value(QStringLiteral("QT_QUICK_BACKEND"));
    return backend.isEmpty() ? environment.value(QStringLiteral("QMLSCENE_DEVICE")) : backend;
}
} // namespace

bool GraphicsDriverWarmUp::checkCanBeLeftOut(const QString& platformName, const QString& sceneGraphBackend,
                                             const QStringList& kernelDrivers,
                                             const QProcessEnvironment& environment)
{
    if (platformName != QLatin1String("xcb"))
        return false;
    const QString backend = chosenBackend(sceneGraphBackend, environment);
    if (!backend.isEmpty() && backend != QLatin1String("opengl"))
        return false;
    // What the user chose stays as chosen.
    static const char* const choices[] = {"QSG_RENDER_LOOP", "QT_XCB_NO_THREADED_OPENGL", "QT_XCB_GL_INTEGRATION",
                                          "QSG_RHI", "QSG_RHI_BACKEND"};
    for (const char* choice : choices) {
        if (environment.contains(QString::fromLatin1(choice)))
            return false;
    }
    for (const QString& driver : kernelDrivers) {
        if (drawsOnWindowThread(driver))
            return false;
    }
    return true;
}

GraphicsDriverWarmUp::GraphicsDriverWarmUp()
{
    // A switch the user set stays as set (the driver loads beside the page all the same).
    m_leavesCheckOut = checkCanBeLeftOut(QGuiApplication::platformName(), QQuickWindow::sceneGraphBackend(),
                                         DisplayDrivers::current().kernelDrivers(),
                                         QProcessEnvironment::systemEnvironment());
    if (!m_leavesCheckOut)
        return;
    if (!qEnvironmentVariableIsSet(checkSwitch))
        qputenv(checkSwitch, "1");
    qInfo("Qt's OpenGL check left out: the driver loads while the main page is made");
}

GraphicsDriverWarmUp::~GraphicsDriverWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

void GraphicsDriverWarmUp::start()
{
    if (!m_leavesCheckOut || m_thread.joinable())
        return;
    m_thread = std::thread([] {
        // Made and deleted here: what stays is the driver, loaded for the
        // display's every later context.
        QOpenGLContext context;
        if (!context.create()) {
            qInfo("The OpenGL driver did not make a context ahead of the window");
            return;
        }
        madeCount.fetch_add(1);
    });
}

int GraphicsDriverWarmUp::contextsMade()
{
    return madeCount.load();
}

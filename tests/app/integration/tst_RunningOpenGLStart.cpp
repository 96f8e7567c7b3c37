// The start of the program as a user runs it, on the demo's simulated devices,
// with Qt Quick drawing through OpenGL (the X server's software renderer): the
// main window's context, the switch tip's and the cross-screen strip's are put
// in their later frames' vertex array form before their first frames draw, and
// the frames still draw what they show. The OpenGL driver loads on a thread of
// its own while the main page is made, where Qt's check of it can only take the
// render thread.
#include "CrossScreenLanPairing.h"
#include "DemoProgramRig.h"
#include "FakeDisplayDrivers.h"
#include "GraphicsDriverWarmUp.h"
#include "TestMain.h"
#include "VertexArrayWarmUp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

class tst_RunningOpenGLStart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_rig.reset();
        m_crossScreenRig.reset();
        DisplayDrivers::install(nullptr);
        // The switch the program sets is the process's: each case starts without it.
        qunsetenv("QT_OPENGL_NO_SANITY_CHECK");
    }

    void checkLeftOutOnlyWhereItTakesTheRenderThread_data();
    void checkLeftOutOnlyWhereItTakesTheRenderThread();
    void driverLoadsBesideTheMainPage_data();
    void driverLoadsBesideTheMainPage();

    void vertexArraysArePreparedBeforeTheFirstFrame();
    void switchTipIsPreparedToo();
    void crossScreenStripIsPreparedToo();

private:
    std::unique_ptr<DemoProgramRig> m_rig;
    std::unique_ptr<ProgramRig> m_crossScreenRig;
    QTemporaryDir m_translations;
    FakeDisplayDrivers m_displayDrivers;
};

namespace {
// What the render thread finds on the window's context right after the scene
// graph made it and the program's own work on it ran.
struct ContextState
{
    std::atomic<bool> seen{false};
    bool openGl = false;
    int prepared = 0;
    GLenum error = GL_NO_ERROR;
    GLint attributeEnabled = -1;
    GLint arrayBuffer = -1;
    GLint program = -1;
};

// Reads the state of `window`'s context on the render thread right after the
// scene graph made it; connected after the program's own connection, so it
// runs after it.
std::shared_ptr<ContextState> watchContext(QQuickWindow* window)
{
    auto state = std::make_shared<ContextState>();
    QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, [window, state] {
        const QSGRendererInterface* renderer = window->rendererInterface();
        QOpenGLContext* context = QOpenGLContext::currentContext();
        state->openGl = renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL && context;
        if (state->openGl) {
            QOpenGLFunctions* gl = context->functions();
            state->prepared = VertexArrayWarmUp::preparedContexts();
            state->error = gl->glGetError();
            gl->glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &state->attributeEnabled);
            gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &state->arrayBuffer);
            gl->glGetIntegerv(GL_CURRENT_PROGRAM, &state->program);
        }
        state->seen = true;
    }, Qt::DirectConnection);
    return state;
}

// The context was prepared (the count of prepared contexts past `before`) and
// left as the renderer expects it.
void verifyPrepared(const ContextState& state, int before)
{
    QVERIFY2(state.prepared > before, "the window's context was not prepared before its first frame");
    QCOMPARE(state.error, GLenum(GL_NO_ERROR));
    QCOMPARE(state.attributeEnabled, GLint(GL_FALSE));
    QCOMPARE(state.arrayBuffer, 0);
    QCOMPARE(state.program, 0);
}

// Whether Qt Quick draws with OpenGL here: its default scene graph backend and
// a display that makes OpenGL contexts (the sanitizer phase turns the X
// server's GLX integration off, and then no window's scene graph starts).
bool drawsWithOpenGL()
{
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (!backend.isEmpty() && backend != QLatin1String("opengl"))
        return false;
    QOpenGLContext context;
    return context.create();
}

// Whether two colours are the same but for rounding.
bool closeColours(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// The window draws its frame: the frame's colour inside its border, beside the
// bottom left corner, where nothing lies over it.
void verifyFrameDrawn(ProgramRig& rig, QQuickWindow* window)
{
    QQuickItem* frame = rig.item("frame");
    QVERIFY(frame);
    const QImage picture = window->grabWindow();
    QVERIFY(!picture.isNull());
    const qreal inset = frame->property("radius").toReal() + 4;
    const QPointF point = frame->mapToScene(QPointF(inset, frame->height() - inset));
    const qreal ratio = picture.width() / qreal(window->width());
    const QColor drawn = picture.pixelColor((point * ratio).toPoint());
    const QColor expected = frame->property("color").value<QColor>();
    QVERIFY2(closeColours(drawn, expected),
             qPrintable(QStringLiteral("drawn %1, the frame's colour %2").arg(drawn.name(), expected.name())));
}
} // namespace

void tst_RunningOpenGLStart::checkLeftOutOnlyWhereItTakesTheRenderThread_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("drivers");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("leftOut");

    const QStringList none;
    QTest::newRow("X11, OpenGL, no card listed") << "xcb" << "" << none << none << true;
    QTest::newRow("Intel and AMD cards") << "xcb" << "" << QStringList{"i915", "amdgpu"} << none << true;
    QTest::newRow("OpenGL backend chosen") << "xcb" << "opengl" << none << none << true;
    QTest::newRow("proprietary NVIDIA driver") << "xcb" << "" << QStringList{"nvidia"} << none << true;
    QTest::newRow("nouveau") << "xcb" << "" << QStringList{"nouveau"} << none << false;
    QTest::newRow("Intel beside nouveau") << "xcb" << "" << QStringList{"i915", "nouveau"} << none << false;
    QTest::newRow("VirtualBox guest") << "xcb" << "" << QStringList{"vboxvideo"} << none << false;
    QTest::newRow("Wayland") << "wayland" << "" << none << none << false;
    QTest::newRow("offscreen") << "offscreen" << "" << none << none << false;
    QTest::newRow("software backend by the program") << "xcb" << "software" << none << none << false;
    QTest::newRow("software backend by the user") << "xcb" << "" << none << QStringList{"QT_QUICK_BACKEND=software"}
                                                  << false;
    QTest::newRow("old backend variable") << "xcb" << "" << none << QStringList{"QMLSCENE_DEVICE=softwarecontext"}
                                          << false;
    QTest::newRow("OpenGL backend by the user") << "xcb" << "" << none << QStringList{"QT_QUICK_BACKEND=opengl"}
                                                << true;
    QTest::newRow("render loop chosen") << "xcb" << "" << none << QStringList{"QSG_RENDER_LOOP=threaded"} << false;
    QTest::newRow("threads refused") << "xcb" << "" << none << QStringList{"QT_XCB_NO_THREADED_OPENGL=1"} << false;
    QTest::newRow("EGL chosen") << "xcb" << "" << none << QStringList{"QT_XCB_GL_INTEGRATION=xcb_egl"} << false;
    QTest::newRow("no OpenGL integration") << "xcb" << "" << none << QStringList{"QT_XCB_GL_INTEGRATION=none"}
                                           << false;
    QTest::newRow("graphics interface chosen") << "xcb" << "" << none << QStringList{"QSG_RHI=1"} << false;
    QTest::newRow("unrelated variables") << "xcb" << "" << none << QStringList{"LANG=C", "QT_SCALE_FACTOR=2"} << true;
}

// Faults caught: Qt's check left out where it could keep Qt Quick on the
// window thread (a display driver Qt refuses threads for, another platform or
// backend) or where the user chose the render loop, the OpenGL integration or
// the graphics interface; or kept in where it can only take the render thread.
void tst_RunningOpenGLStart::checkLeftOutOnlyWhereItTakesTheRenderThread()
{
    QFETCH(QString, platform);
    QFETCH(QString, backend);
    QFETCH(QStringList, drivers);
    QFETCH(QStringList, environment);
    QFETCH(bool, leftOut);
    QProcessEnvironment variables;
    for (const QString& variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QCOMPARE(GraphicsDriverWarmUp::checkCanBeLeftOut(platform, backend, drivers, variables), leftOut);
}

void tst_RunningOpenGLStart::driverLoadsBesideTheMainPage_data()
{
    QTest::addColumn<QStringList>("drivers");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("Intel card") << QStringList{"i915"} << true;
    QTest::newRow("nouveau beside Intel") << QStringList{"i915", "nouveau"} << false;
}

// Faults caught: the program's start not reaching the warm-up (the driver then
// loads on the window thread, in Qt's check, before the main page is made); the
// check left out on a machine whose display driver Qt keeps Qt Quick on the
// window thread for; Qt Quick no longer drawing on a render thread of its own,
// or the window's first frame not drawing its frame, after either.
void tst_RunningOpenGLStart::driverLoadsBesideTheMainPage()
{
    QFETCH(QStringList, drivers);
    QFETCH(bool, leftOut);
    if (!drawsWithOpenGL())
        QSKIP("Qt Quick does not draw with OpenGL here (no GLX on this display)");
    if (qEnvironmentVariableIsSet("QSG_RENDER_LOOP") || qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        QSKIP("the environment chooses how Qt Quick draws");
    m_displayDrivers.drivers = drivers;
    DisplayDrivers::install(&m_displayDrivers);
    m_rig = std::make_unique<DemoProgramRig>();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    const int madeBefore = GraphicsDriverWarmUp::contextsMade();
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")));
    QCOMPARE(qEnvironmentVariableIsSet("QT_OPENGL_NO_SANITY_CHECK"), leftOut);
    ViewHandler* window = m_rig->window();
    auto renderThread = std::make_shared<std::atomic<QThread*>>(nullptr);
    QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window,
                     [renderThread] { renderThread->store(QThread::currentThread()); }, Qt::DirectConnection);
    const int made = madeBefore + (leftOut ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(GraphicsDriverWarmUp::contextsMade(), made, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QCOMPARE(GraphicsDriverWarmUp::contextsMade(), made);
    QVERIFY(renderThread->load());
    QVERIFY2(renderThread->load() != window->thread(), "Qt Quick draws on the window thread");
    verifyFrameDrawn(*m_rig, window);
}

// Faults caught: the window's first frame drawn before the vertex arrays' switch
// (its rounded frame and first text then compile their vertex shaders twice
// in it); the empty draws leaving an enabled attribute array pointing into
// client memory, a bound buffer or program, or an OpenGL error that Qt's own
// checks would take for theirs (a layer's framebuffer refused); a frame that no
// longer draws the window's frame after them.
void tst_RunningOpenGLStart::vertexArraysArePreparedBeforeTheFirstFrame()
{
    if (!drawsWithOpenGL())
        QSKIP("Qt Quick does not draw with OpenGL here (no GLX on this display)");
    m_rig = std::make_unique<DemoProgramRig>();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    const int preparedBefore = VertexArrayWarmUp::preparedContexts();
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")));
    ViewHandler* window = m_rig->window();
    QVERIFY(window->isVisible());
    const std::shared_ptr<ContextState> state = watchContext(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QVERIFY(state->seen);
    if (!state->openGl)
        QSKIP("the window does not draw with OpenGL here (no GLX on this display)");
    verifyPrepared(*state, preparedBefore);
    verifyFrameDrawn(*m_rig, window);
}

// Fault caught: the switch tip, a window of its own made at its first showing,
// drawing its first frame before its context's switch (its texts and picture
// then compile their vertex shaders twice as it appears), or left with an
// attribute array, a binding or an error by it.
void tst_RunningOpenGLStart::switchTipIsPreparedToo()
{
    if (!drawsWithOpenGL())
        QSKIP("Qt Quick does not draw with OpenGL here (no GLX on this display)");
    m_rig = std::make_unique<DemoProgramRig>();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")));
    ViewHandler* window = m_rig->window();
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->tipComponent()->isReady(), ProgramRig::WaitMs);
    const int preparedBefore = VertexArrayWarmUp::preparedContexts();
    window->showSwitchTip(3, {{"DeviceName", "LW760"}, {"DpiX", 800}, {"DpiY", 1600}});
    // The tip comes a moment after the switch, on the program's clock: made and
    // shown when that timer is due; its scene graph comes with its exposure, in
    // a later turn.
    RunningProgramView::passClockMs(1000);
    QQuickWindow* tip = window->tipWindow();
    QVERIFY(tip);
    const std::shared_ptr<ContextState> state = watchContext(tip);
    QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(state->seen, ProgramRig::WaitMs);
    if (!state->openGl)
        QSKIP("the tip does not draw with OpenGL here (no GLX on this display)");
    verifyPrepared(*state, preparedBefore);
}

// Fault caught: the strip along the screen edge, a QML window of the
// Cross-device page, drawing its first frame before its context's switch (its
// batches then compile their vertex shaders again in a later frame), or left
// with an attribute array, a binding or an error by it.
void tst_RunningOpenGLStart::crossScreenStripIsPreparedToo()
{
    if (!drawsWithOpenGL())
        QSKIP("Qt Quick does not draw with OpenGL here (no GLX on this display)");
    m_crossScreenRig = std::make_unique<ProgramRig>();
    ProgramRig& rig = *m_crossScreenRig;
    rig.start();
    const std::shared_ptr<SimTelinkMouse> mouse = CrossScreenLanPairing::plug(rig);
    QVERIFY(CrossScreenLanPairing::openPage(rig, QString::fromUtf8(mouse->commandPath())));
    auto* manager = rig.page<MsCrossScreenManager>("ms_crossScreen_manager");
    QVERIFY(manager);
    QQuickWindow* strip = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("crossScreenHighlight"))
            strip = qobject_cast<QQuickWindow*>(window);
    }
    QVERIFY(strip);
    QVERIFY(!strip->isVisible());
    const int preparedBefore = VertexArrayWarmUp::preparedContexts();
    const std::shared_ptr<ContextState> state = watchContext(strip);
    // The pointer pushed against the left edge: the manager shows the strip there.
    emit manager->sig_showDialog(0, 100, 4, 300);
    QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(state->seen, ProgramRig::WaitMs);
    if (!state->openGl)
        QSKIP("the strip does not draw with OpenGL here (no GLX on this display)");
    verifyPrepared(*state, preparedBefore);
    emit manager->sig_hideDialog();
    QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_RunningOpenGLStart)
#include "tst_RunningOpenGLStart.moc"

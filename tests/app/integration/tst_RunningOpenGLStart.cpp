// The start of the program as a user runs it, on the demo's simulated devices,
// with Qt Quick drawing through OpenGL (the X server's software renderer): the
// main window's context, the switch tip's and the cross-screen strip's are put
// in their later frames' vertex array form before their first frames draw, and
// the frames still draw what they show.
#include "CrossScreenLanPairing.h"
#include "DemoProgramRig.h"
#include "TestMain.h"
#include "VertexArrayWarmUp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <atomic>

class tst_RunningOpenGLStart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_rig.reset();
        m_crossScreenRig.reset();
    }

    void vertexArraysArePreparedBeforeTheFirstFrame();
    void switchTipIsPreparedToo();
    void crossScreenStripIsPreparedToo();

private:
    std::unique_ptr<DemoProgramRig> m_rig;
    std::unique_ptr<ProgramRig> m_crossScreenRig;
    QTemporaryDir m_translations;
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
} // namespace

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

    // The frame draws the window's frame: its colour inside its border, beside
    // the bottom left corner, where nothing lies over it.
    QQuickItem* frame = m_rig->item("frame");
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

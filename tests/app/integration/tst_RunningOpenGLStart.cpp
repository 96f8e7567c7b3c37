// The start of the program as a user runs it, on the demo's simulated devices,
// with Qt Quick drawing through OpenGL (the X server's software renderer): the
// window's context is put in its later frames' vertex array form before the
// first frame draws, and the frame still draws what it shows.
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
    void cleanup() { m_rig.reset(); }

    void vertexArraysArePreparedBeforeTheFirstFrame();

private:
    std::unique_ptr<DemoProgramRig> m_rig;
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
} // namespace

// Faults caught: the window's first frame drawn before the vertex arrays' switch
// (its rounded frame and first text then compile their vertex shaders twice
// in it); the empty draws leaving an enabled attribute array pointing into
// client memory, a bound buffer or program, or an OpenGL error that Qt's own
// checks would take for theirs (a layer's framebuffer refused); a frame that no
// longer draws the window's frame after them.
void tst_RunningOpenGLStart::vertexArraysArePreparedBeforeTheFirstFrame()
{
    m_rig = std::make_unique<DemoProgramRig>();
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), m_rig->backend, &error), qPrintable(error));
    const int preparedBefore = VertexArrayWarmUp::preparedContexts();
    m_rig->program = std::make_unique<KbayProgram>(RunningProgramView::testPlatform(m_translations.filePath("tr")));
    ViewHandler* window = m_rig->window();
    QVERIFY(window->isVisible());
    auto state = std::make_shared<ContextState>();
    // Connected after the program's own connection, so it runs after it.
    connect(window, &QQuickWindow::sceneGraphInitialized, window, [window, state] {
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
    QTRY_VERIFY_WITH_TIMEOUT(window->property("firstFrameDone").toBool(), ProgramRig::WaitMs);
    QVERIFY(state->seen);
    if (!state->openGl)
        QSKIP("the window does not draw with OpenGL here (no GLX on this display)");
    QVERIFY2(state->prepared > preparedBefore, "the window's context was not prepared before its first frame");
    QCOMPARE(state->error, GLenum(GL_NO_ERROR));
    QCOMPARE(state->attributeEnabled, GLint(GL_FALSE));
    QCOMPARE(state->arrayBuffer, 0);
    QCOMPARE(state->program, 0);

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
    QVERIFY2(qAbs(drawn.red() - expected.red()) <= 2 && qAbs(drawn.green() - expected.green()) <= 2
                 && qAbs(drawn.blue() - expected.blue()) <= 2,
             qPrintable(QStringLiteral("drawn %1, the frame's colour %2").arg(drawn.name(), expected.name())));
}

KBAY_TEST_MAIN(tst_RunningOpenGLStart)
#include "tst_RunningOpenGLStart.moc"

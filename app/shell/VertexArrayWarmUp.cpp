#include "VertexArrayWarmUp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>

namespace {
std::atomic<int> preparedCount{0};
} // namespace

void VertexArrayWarmUp::attachTo(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::sceneGraphInitialized, window,
        [window] {
            const QSGRendererInterface* renderer = window->rendererInterface();
            if (renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL)
                prepare();
        },
        Qt::DirectConnection);
}

void VertexArrayWarmUp::prepare()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // An empty draw without a program is no error on a compatibility profile only.
    if (!context || context->isOpenGLES() || context->format().profile() == QSurfaceFormat::CoreProfile)
        return;
    QOpenGLFunctions* gl = context->functions();
    // Client memory: no buffer of the renderer's is touched. The draws read none of it.
    static const GLfloat position[2] = {};
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    for (int i = 0; i < Changes; ++i) {
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, (i % 2 + 1) * int(sizeof(GLfloat)), position);
        gl->glDrawArrays(GL_POINTS, 0, 0);
    }
    gl->glDisableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    preparedCount.fetch_add(1);
}

int VertexArrayWarmUp::preparedContexts()
{
    return preparedCount.load();
}

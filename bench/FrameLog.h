#pragma once

// The times of every frame a window puts on screen, taken on whichever thread
// renders, and the name of the renderer that draws them.

#include <QElapsedTimer>
#include <QMutex>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <vector>

class FrameLog
{
public:
    explicit FrameLog(QQuickWindow* window)
    {
        m_clock.start();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            QMutexLocker lock(&m_mutex);
            m_frames.push_back(m_clock.nsecsElapsed() / 1e6);
        }, Qt::DirectConnection);
    }
    double now() const { return m_clock.nsecsElapsed() / 1e6; }
    // The first frame put on screen after `ms`; -1 when none yet.
    double frameAfter(double ms)
    {
        QMutexLocker lock(&m_mutex);
        for (double frame : m_frames) {
            if (frame > ms)
                return frame;
        }
        return -1;
    }
    // The longest time without a frame between `from` and `to`.
    double longestGap(double from, double to)
    {
        QMutexLocker lock(&m_mutex);
        double last = from;
        double longest = 0;
        for (double frame : m_frames) {
            if (frame <= from)
                continue;
            if (frame > to)
                break;
            longest = std::max(longest, frame - last);
            last = frame;
        }
        return std::max(longest, to - last);
    }

    static QString rendererName(QQuickWindow* window)
    {
        QSGRendererInterface* renderer = window->rendererInterface();
        const QSGRendererInterface::GraphicsApi api = renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown;
        QString name = api == QSGRendererInterface::Software ? QStringLiteral("software")
            : api == QSGRendererInterface::OpenGL            ? QStringLiteral("OpenGL")
                                                             : QStringLiteral("other (%1)").arg(int(api));
        const QByteArray loop = qgetenv("QSG_RENDER_LOOP");
        return name + QStringLiteral(", render loop ") + (loop.isEmpty() ? QStringLiteral("Qt's default") : QString::fromUtf8(loop));
    }

private:
    QElapsedTimer m_clock;
    QMutex m_mutex;
    std::vector<double> m_frames;
};

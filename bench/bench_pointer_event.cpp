// One pointer movement through the screen-edge watcher (cursor query, monitor
// scan, edge tracking) with 1, 2, 4 and 8 monitors side by side, against the same
// movement delivered to an empty callback: microseconds per event and the ratio.
// It runs on every pointer movement of the desktop while the cross-screen mouse
// is watched. On an X11 display (e.g. under xvfb-run) the cursor is asked of the
// real server; without one it is a stored point.
#include "MouseMoveWatcher.h"
#include "PointerHook.h"
#include "XInputEventSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr int events = 20000;

// N monitors of 1920x1080 side by side; the cursor pressed against the outer
// right edge, so that every event tracks the edge and every 80th reports it.
class BenchPointer : public PointerHook
{
public:
    explicit BenchPointer(int count)
    {
        for (int i = 0; i < count; ++i) {
            Monitor monitor;
            monitor.left = i * 1920;
            monitor.right = (i + 1) * 1920;
            monitor.bottom = 1080;
            monitor.primary = i == 0;
            m_monitors.append(monitor);
        }
        m_cursor = QPoint(count * 1920 - 1, 540);
        if (m_source.open())
            m_x11 = true;
    }
    bool install() override { return m_installed = true; }
    void remove() override { m_installed = false; }
    bool isInstalled() const override { return m_installed; }
    QPoint cursorPosition() const override
    {
        QPoint asked;
        if (m_x11)
            m_source.cursorPosition(&asked);
        return m_cursor;
    }
    QList<Monitor> monitors() const override { return m_monitors; }
    void move() { emit pointerMoved(short(m_cursor.x()), short(m_cursor.y())); }
    bool x11() const { return m_x11; }

private:
    QList<Monitor> m_monitors;
    QPoint m_cursor;
    bool m_installed = false;
    bool m_x11 = false;
    XInputEventSource m_source;
};

double perEventUs(BenchPointer* pointer)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < events; ++i)
        pointer->move();
    return timer.nsecsElapsed() / 1000.0 / events;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (int count : {1, 2, 4, 8}) {
        BenchPointer empty(count);
        QObject::connect(&empty, &PointerHook::pointerMoved, &empty, [](short, short) {});
        const double baseline = perEventUs(&empty);

        BenchPointer pointer(count);
        MouseMoveWatcher watcher(nullptr, &pointer);
        watcher.setCurrentPosition(true, false);
        watcher.hookMove();
        const double watched = perEventUs(&pointer);
        std::printf("%d monitor(s)%s: %.3f us per event, empty callback %.3f us, ratio %.1f\n", count,
                    pointer.x11() ? " (X11 cursor)" : "", watched, baseline, baseline > 0 ? watched / baseline : 0.0);
    }
    return 0;
}

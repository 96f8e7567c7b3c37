#include "MouseMoveWatcher.h"

#include "ClockTimer.h"
#include "HookMouseMove.h"
#include "PointerHook.h"

#include <QDebug>
#include <QThread>

MouseMoveWatcher::MouseMoveWatcher(QObject* parent, PointerHook* layer)
    : QObject(parent)
{
    qDebug() << "MouseMoveWatcher Current thread ID: " << QThread::currentThreadId();
    qRegisterMetaType<MouseMoveWatcher::Direction>("Direction");
    qRegisterMetaType<MouseMoveWatcher::Direction>("MouseMoveWatcher::Direction");

    m_highlightTimer = new ClockTimer(this);
    m_highlightTimer->setSingleShot(true);
    connect(m_highlightTimer, &ClockTimer::timeout, this, &MouseMoveWatcher::resetHighlight);

    // A child, so that it moves with the watcher to the worker thread.
    m_hook = new HookMouseMove(layer);
    m_hook->setParent(this);
    m_hook->setCallback([this](short x, short y) { slot_mouseMove(x, y); });
    if (layer)
        connect(layer, &PointerHook::monitorsChanged, this, &MouseMoveWatcher::readScreens);
    readScreens();

    m_refreshTimer = new ClockTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &ClockTimer::timeout, this, &MouseMoveWatcher::readScreens);
}

MouseMoveWatcher::~MouseMoveWatcher()
{
    unHookMove();
    delete m_hook;
}

QList<ScreenInfo> MouseMoveWatcher::screens() const
{
    return m_screens;
}

int MouseMoveWatcher::sampleCount() const
{
    return m_samples.size();
}

int MouseMoveWatcher::edgeState() const
{
    return m_edgeState;
}

void MouseMoveWatcher::hookMove()
{
    m_hook->install();
}

void MouseMoveWatcher::unHookMove()
{
    m_samples.clear();
    m_edgeState = -1;
    m_highlightTimer->start(HighlightResetMs);
    m_hook->remove();
}

void MouseMoveWatcher::setCurrentPosition(bool left, bool right)
{
    m_leftBlocked = left;
    m_rightBlocked = right;
}

void MouseMoveWatcher::resetDesktopDatas()
{
    m_refreshTimer->stop();
    m_refreshTimer->start(MonitorRefreshMs);
}

void MouseMoveWatcher::resetHighlight()
{
    m_samples.clear();
    m_edgeState = -1;
    m_highlightTimer->stop();
    emit sig_dialogState(false, 0, 0, 0, 0);
}

void MouseMoveWatcher::readScreens()
{
    m_screens.clear();
    const PointerHook* layer = m_hook->layer();
    if (!layer)
        return;
    for (const PointerHook::Monitor& monitor : layer->monitors()) {
        ScreenInfo screen;
        screen.left = qint16(monitor.left);
        screen.top = qint16(monitor.top);
        screen.right = qint16(monitor.right);
        screen.bottom = qint16(monitor.bottom);
        screen.width = screen.right - screen.left;
        screen.height = screen.bottom - screen.top;
        screen.rect = QRect(QPoint(screen.left, screen.top), QPoint(screen.right - 1, screen.bottom - 1));
        screen.name = monitor.name;
        screen.primary = monitor.primary;
        m_screens.append(screen);
    }
    for (ScreenInfo& screen : m_screens) {
        screen.secondary = m_screens.size() >= 2 && !screen.primary;
        auto flag = [](bool on) { return on ? "true" : "false"; };
        qDebug().nospace() << "Screen info: " << screen.name << " rect=" << screen.rect
                           << " primary=" << flag(screen.primary) << " secondary=" << flag(screen.secondary)
                           << " internal=" << flag(screen.internal) << " external=" << flag(screen.external);
    }
}

bool MouseMoveWatcher::anyScreenContains(int x, int y) const
{
    for (const ScreenInfo& screen : m_screens) {
        if (screen.rect.contains(x, y))
            return true;
    }
    return false;
}

void MouseMoveWatcher::slot_mouseMove(short, short)
{
    const PointerHook* layer = m_hook->layer();
    if (!layer || m_screens.isEmpty())
        return;
    const QPoint cursor = layer->cursorPosition();
    const int x = cursor.x();
    const int y = cursor.y();

    const ScreenInfo* found = nullptr;
    for (const ScreenInfo& screen : m_screens) {
        if (screen.rect.contains(x, y)) {
            found = &screen;
            break;
        }
    }
    if (!found) {
        // Outside every monitor, as during a monitor change: no edge.
        if (m_edgeState == -1) {
            m_samples.clear();
            return;
        }
        trackEdge(x, y, m_screens.first(), -1);
        return;
    }
    const ScreenInfo& screen = *found;
    const bool rightFree = x >= screen.rect.right() && !anyScreenContains(x + 1, y);
    const bool leftFree = x <= screen.rect.left() + 1 && !anyScreenContains(x - 1, y);
    int edge = -1;
    if (x >= screen.rect.right() - 1 && rightFree) {
        if (m_rightBlocked)
            return;
        edge = Right;
    } else if (x <= screen.rect.left() + 1 && leftFree) {
        if (m_leftBlocked)
            return;
        edge = Left;
    }
    trackEdge(x, y, screen, edge);
}

void MouseMoveWatcher::trackEdge(int x, int y, const ScreenInfo& screen, int edge)
{
    if (edge != m_edgeState) {
        m_edgeState = edge;
        if (edge == Left)
            emit sig_dialogState(true, screen.left, screen.top, StripWidth, screen.height);
        else if (edge == Right)
            emit sig_dialogState(true, short(screen.right - StripWidth), screen.top, StripWidth, screen.height);
        else
            emit sig_dialogState(false, 0, 0, 0, 0);
        return;
    }
    // Still pressing: within 5 pixels of the left edge column, 4 of the right one.
    const bool pressing = (edge == Left && x <= screen.rect.left() + 5)
        || (edge == Right && x >= screen.rect.right() - 4);
    if (!pressing) {
        m_samples.clear();
        return;
    }
    m_samples.append('\0');
    if (m_samples.size() >= SamplesToReport) {
        m_samples.clear();
        emit sig_setDeviceID(Direction(edge), x, y);
        m_highlightTimer->start(HighlightResetMs);
    }
}

#pragma once

#include "ScreenInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class ClockTimer;
class HookMouseMove;
class PointerHook;

// Decides when the pointer has been pushed against the free left or right edge of
// the desktop long enough to move on to the neighbouring PC. The first movement at
// such an edge (one beyond which no monitor continues, and not blocked because this
// PC has no neighbour there) shows a strip 20 pixels wide along it
// (sig_dialogState); 80 further movements at that edge report it (sig_setDeviceID),
// and 200 ms later the strip is hidden and counting begins again. Both edges are
// blocked until setCurrentPosition says otherwise. It runs on the cross-screen
// manager's worker thread, which installs the pointer hook with hookMove.
class MouseMoveWatcher : public QObject
{
    Q_OBJECT
public:
    enum Direction { Top = 0, Bottom = 1, Left = 2, Right = 3 };
    Q_ENUM(Direction)

    static constexpr int SamplesToReport = 80;
    static constexpr int StripWidth = 20;
    static constexpr int HighlightResetMs = 200;
    static constexpr int MonitorRefreshMs = 1000;

    // `layer` is the desktop's pointer; without one the hook cannot be installed.
    explicit MouseMoveWatcher(QObject* parent = nullptr, PointerHook* layer = nullptr);
    ~MouseMoveWatcher() override;

    QList<ScreenInfo> screens() const;
    int sampleCount() const;
    int edgeState() const;

signals:
    void sig_setDeviceID(MouseMoveWatcher::Direction index, int x, int y);
    void sig_dialogState(bool state, short x, short y, int width, int height);

public slots:
    void hookMove();
    void unHookMove();
    void setCurrentPosition(bool left, bool right);
    void resetDesktopDatas();
    void slot_mouseMove(short x, short y);

private:
    void readScreens();
    void resetHighlight();
    void trackEdge(int x, int y, const ScreenInfo& screen, int edge);
    bool anyScreenContains(int x, int y) const;

    QByteArray m_samples;
    int m_edgeState = -1;
    ClockTimer* m_highlightTimer = nullptr;
    bool m_rightBlocked = true;
    bool m_leftBlocked = true;
    HookMouseMove* m_hook = nullptr;
    ClockTimer* m_refreshTimer = nullptr;
    QList<ScreenInfo> m_screens;
};

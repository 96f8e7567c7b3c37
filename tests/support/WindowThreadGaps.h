#pragma once

// The longest the window's thread went without handling its events while one
// of these counts: a 1 ms timer on that thread notes the time between its turns.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class WindowThreadGaps
{
public:
    WindowThreadGaps()
    {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { m_longestMs = std::max(m_longestMs, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }
    qint64 longestMs() const { return m_longestMs; }

private:
    QElapsedTimer m_sinceTick;
    QTimer m_ticker;
    qint64 m_longestMs = 0;
};

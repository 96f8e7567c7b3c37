#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;

// The Qt Quick Controls types that the program's first pages do not use but a
// device page does (the headset's audio page: a box with its list, a text
// field, buttons, switches and sliders) made once each while the window is idle
// after its first frame, one type a turn, so that the first entry of such a
// device does not load and compile them in its click. The made items are kept
// (never shown) for as long as this object lives.
class ControlsWarmUp : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepIntervalMs = 20;

    ControlsWarmUp(QQmlEngine* engine, QObject* parent);

    // Starts the steps; nothing when they are done or running.
    void start();
    bool done() const { return m_next >= m_sources.size(); }
    int madeCount() const { return m_made.size(); }

signals:
    void finished();

private:
    void step();

    QQmlEngine* m_engine = nullptr;
    QStringList m_sources;
    int m_next = 0;
    bool m_started = false;
    QList<QObject*> m_made;
};

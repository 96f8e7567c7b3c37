#pragma once

#include <QObject>
#include <QTimer>

// A single-shot or repeating timer whose deadline is measured on Clock::current(),
// so that the prompt and tip timers follow a FakeClock in tests. A QTimer wakes it
// in real time; processDue() lets a test deliver what the fake time has made due.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setInterval(int ms);
    int interval() const;
    void setSingleShot(bool singleShot);
    bool isSingleShot() const;
    bool isActive() const;
    // Milliseconds until the deadline on the current clock; -1 when stopped.
    qint64 remainingTime() const;

    // Fires every running ClockTimer living in the calling thread whose deadline
    // has passed.
    static void processDue();

public slots:
    void start();
    void start(int ms);
    void stop();

signals:
    void timeout();

private:
    static qint64 nowMs();
    void arm();
    void check();

    QTimer m_wake;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_deadlineMs = 0;
};

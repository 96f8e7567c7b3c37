/*
 * The clock backed by Qt's timer and thread sleeps, whose waitMs, unlike the base version, a
 * condition can end early.
 */
#pragma once

#include "Clock.h"

#include <QElapsedTimer>

class SystemClock : public Clock
{
public:
    SystemClock();

    qint64 elapsedNs() const override;
    void busyWaitUs(qint64 microseconds) override;
    void sleepMs(int milliseconds) override;
    bool waitMs(QWaitCondition& condition, QMutex& mutex, int milliseconds) override;
    QDate currentDate() const override;

private:
    QElapsedTimer m_timer;
};

#include "ClockPause.h"

#include "Clock.h"

#include <QThread>

void ClockPause::after(int milliseconds, QObject* receiver, std::function<void()> then)
{
    QThread* sleeper = QThread::create([milliseconds] { Clock::current().sleepMs(milliseconds); });
    sleeper->setObjectName(QStringLiteral("ClockPause"));
    // Emitted on the sleeping thread: queued to the receiver's thread, and dropped
    // with the connection when the receiver goes first.
    QObject::connect(sleeper, &QThread::finished, receiver, std::move(then));
    QObject::connect(sleeper, &QThread::finished, sleeper, &QObject::deleteLater);
    sleeper->start();
}

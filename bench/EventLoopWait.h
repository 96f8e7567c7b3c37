#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Turns the GUI thread's event loop for `ms`, or until `done` holds (looked at
// every millisecond). Not QTest::qWait or qWaitFor: they sleep up to 10 ms
// between two turns of the loop, which a benchmark would count as the
// program's time, and during which a frame's sync waits.
inline bool runLoop(int ms, const std::function<bool()>& done = {})
{
    if (done && done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done && done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done && done();
}

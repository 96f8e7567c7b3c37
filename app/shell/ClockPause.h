#pragma once

#include <QObject>

#include <functional>

// A pause on the program's clock that the calling thread does not take: a short-
// lived thread sleeps it, then `then` runs on the thread of `receiver` (unless the
// receiver is gone by then). A pause the caller no longer wants is the caller's
// to ignore when `then` comes. The clock is Clock::current(), so tests decide how
// long it lasts.
class ClockPause
{
public:
    static void after(int milliseconds, QObject* receiver, std::function<void()> then);
};

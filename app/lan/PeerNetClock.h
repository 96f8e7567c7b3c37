#pragma once

#include <QtGlobal>

// Where the LAN library takes the time of day from: the send time of a request
// whose reply is awaited, the age checks of the reply time-out, the burst
// throttle of the thread pools. Tests install a PeerNetFakeClock so that a
// 30-second time-out is reached without waiting for it.
class PeerNetClock
{
public:
    virtual ~PeerNetClock();

    // Milliseconds since 1970-01-01 UTC.
    virtual qint64 nowMs() const;
    // Yields the calling thread.
    virtual void sleepMs(int milliseconds);

    static PeerNetClock& current();
    // Installs a clock for the whole process; nullptr restores the system clock.
    // The caller keeps ownership and uninstalls it before destroying it.
    static void install(PeerNetClock* clock);
};

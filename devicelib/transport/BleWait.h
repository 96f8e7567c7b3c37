#pragma once

#include "ZorviDeviceGlobal.h"

#include <functional>

// One local wait of the Bluetooth LE code: the calling thread processes its
// events until a handler ends the wait or the time-out passes. Ending it before
// exec() makes exec() return at once, so an answer that arrives while the
// request is still being made is never missed.
class ZORVIDEVICE_EXPORT BleWait
{
public:
    void quit();
    bool isQuit() const { return m_quit; }
    // True when a handler ended the wait, false when the time-out passed.
    bool exec(int timeoutMs);

    // For the backend that runs the wait: called by quit().
    void setQuitHandler(std::function<void()> handler);

private:
    bool m_quit = false;
    std::function<void()> m_onQuit;
};

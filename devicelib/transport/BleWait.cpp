#include "BleWait.h"

#include "BleBackend.h"

void BleWait::quit()
{
    m_quit = true;
    if (m_onQuit)
        m_onQuit();
}

bool BleWait::exec(int timeoutMs)
{
    return BleBackend::current().exec(*this, timeoutMs);
}

void BleWait::setQuitHandler(std::function<void()> handler)
{
    m_onQuit = std::move(handler);
}

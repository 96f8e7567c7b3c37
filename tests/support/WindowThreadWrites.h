#pragma once

// Counts the reports a simulated device gets from the window's (GUI) thread
// while it watches: what a page sends through the request worker never counts.
// Watches from its making to stop() or its end.

#include "SimDevice.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

class WindowThreadWrites
{
public:
    explicit WindowThreadWrites(SimDevice& device) : m_device(device) { watch(); }
    ~WindowThreadWrites() { stop(); }
    WindowThreadWrites(const WindowThreadWrites&) = delete;
    WindowThreadWrites& operator=(const WindowThreadWrites&) = delete;

    // Watches (again); the count goes on from where it was.
    void watch()
    {
        m_device.setFlashObserver([count = m_count] {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*count;
        });
    }
    void stop() { m_device.setFlashObserver(nullptr); }
    int count() const { return m_count->load(); }

private:
    SimDevice& m_device;
    std::shared_ptr<std::atomic<int>> m_count = std::make_shared<std::atomic<int>>(0);
};

#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of the process can grow past `bytes`, as on a disk
// that fills up: the system takes the first bytes of a write and refuses the
// rest, and the process gets an error instead of being stopped. Output that
// the test itself writes to a file meanwhile is cut short too.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes = 1)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit full = m_limit;
        full.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_limit{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_active = false;
};

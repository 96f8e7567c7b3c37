#pragma once

// Counts what happens to one file on disk, as the kernel sees it: every time the
// file is opened for reading and closed again (a read), and every time its
// content is replaced, by a complete file renamed or linked onto it (an atomic
// save) or by writing it in place (a write). The counts come from the file system, not from
// the program, so a read or write the program does not admit to is counted too.
// The kernel queues each event when the call happens: once the action has
// returned, taking the counts needs no waiting. It merges an event into the one
// queued before it when the two are alike; the opens are watched too, so that the
// closes of two reads in a row have an open between them and stay two.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

class SettingsFileWatch
{
public:
    // Watches the folder of `path`, which must exist.
    explicit SettingsFileWatch(const QString& path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName()))
        , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                          IN_CREATE | IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~SettingsFileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SettingsFileWatch(const SettingsFileWatch&) = delete;
    SettingsFileWatch& operator=(const SettingsFileWatch&) = delete;

    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    // Since the watch began.
    int reads() { return take(), m_reads; }
    int writes() { return take(), m_writes; }
    void reset() { take(), m_reads = 0, m_writes = 0; }

private:
    void take()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break; // EAGAIN: nothing more is queued
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || m_name != QByteArray(event->name))
                    continue;
                // A file that appears complete (linked in from an unnamed
                // temporary file) is a write; one created to be written in place
                // is opened next and counted when it is closed.
                if (m_created && !(event->mask & IN_OPEN))
                    ++m_writes;
                m_created = event->mask & IN_CREATE;
                if (event->mask & IN_CLOSE_NOWRITE)
                    ++m_reads;
                if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                    ++m_writes;
            }
        }
        if (m_created)
            ++m_writes;
        m_created = false;
    }

    QByteArray m_name;
    int m_fd = -1;
    int m_watch = -1;
    int m_reads = 0;
    int m_writes = 0;
    bool m_created = false;
};

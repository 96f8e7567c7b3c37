#include "LinuxFileWriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

qint64 LinuxFileWriter::write(int descriptor, const char* data, qint64 size, QString* error)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, size_t(size - done));
        if (written > 0) {
            done += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (error) {
            // A write that takes nothing without an error: the file system is full.
            *error = QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC));
        }
        break;
    }
    return done;
}

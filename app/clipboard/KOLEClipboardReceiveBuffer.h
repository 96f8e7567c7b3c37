#pragma once

#include <QByteArray>
#include <QMutex>

// The bytes of a requested file that have arrived and not yet been read: the
// file server appends on the LAN library's threads, the stream takes from the
// front on the pasting thread. Every access is one short critical section; no
// one sleeps while holding the lock.
class KOLEClipboardReceiveBuffer
{
public:
    int size() const;
    void append(const QByteArray& bytes);
    // Copies up to `count` bytes from the front into `out` and removes them;
    // the number copied.
    int take(char* out, int count);
    void clear();

private:
    mutable QMutex bufferMutex_;
    QByteArray buffer_;
};

#pragma once

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QWaitCondition>

// The bytes of a requested file that have arrived and not yet been read: the
// file server appends on the LAN library's threads, the stream takes from the
// front on the pasting thread. Every access is one short critical section; no
// one sleeps while holding the lock. The packages are kept as they came, so
// taking from the front never moves the bytes behind it.
class KOLEClipboardReceiveBuffer
{
public:
    int size() const;
    void append(const QByteArray& bytes);
    // Copies up to `count` bytes from the front into `out` and removes them;
    // the number copied.
    int take(char* out, int count);
    // The buffered size once bytes are there: up to `looks` looks, a wait of
    // `waitMs` on the clock between two (an append ends a wait early); 0 when
    // the last look still found none.
    int waitForBytes(int looks, int waitMs);
    void clear();

private:
    mutable QMutex bufferMutex_;
    QWaitCondition arrived_;
    QQueue<QByteArray> chunks_;
    // Bytes of the front chunk already taken.
    int frontTaken_ = 0;
    qint64 size_ = 0;
};

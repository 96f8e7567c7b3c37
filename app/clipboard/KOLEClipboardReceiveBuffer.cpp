/*
 * Queues the arrived packages and reads them through an offset into the front one, with a running
 * total in size_. append adds at the back and wakes a waiting reader, and take removes from the
 * front. Under the mutex, size_ equals the bytes of all chunks less frontTaken_.
 */
#include "KOLEClipboardReceiveBuffer.h"

#include "Clock.h"

#include <algorithm>
#include <cstring>
#include <limits>

int KOLEClipboardReceiveBuffer::size() const
{
    QMutexLocker lock(&bufferMutex_);
    return int(std::min<qint64>(size_, std::numeric_limits<int>::max()));
}

void KOLEClipboardReceiveBuffer::append(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker lock(&bufferMutex_);
    chunks_.enqueue(bytes);
    size_ += bytes.size();
    arrived_.wakeAll();
}

int KOLEClipboardReceiveBuffer::waitForBytes(int looks, int waitMs)
{
    QMutexLocker lock(&bufferMutex_);
    for (int look = 1;; ++look) {
        if (size_ > 0)
            return int(std::min<qint64>(size_, std::numeric_limits<int>::max()));
        // With looks = 3 there are at most two waits; with 1 it returns at once.
        if (look >= looks)
            return 0;
        // The lock is let go while waiting.
        Clock::current().waitMs(arrived_, bufferMutex_, waitMs);
    }
}

int KOLEClipboardReceiveBuffer::take(char* out, int count)
{
    QMutexLocker lock(&bufferMutex_);
    int copied = 0;
    while (copied < count && !chunks_.isEmpty()) {
        const QByteArray& front = chunks_.head();
        // Chunks of 4 and 3 bytes with count 5: 4 are copied and the chunk dropped, then 1,
        // leaving frontTaken_ 1 and size_ 2.
        const int n = std::min(count - copied, front.size() - frontTaken_);
        std::memcpy(out + copied, front.constData() + frontTaken_, size_t(n));
        copied += n;
        frontTaken_ += n;
        if (frontTaken_ == front.size()) {
            chunks_.dequeue();
            frontTaken_ = 0;
        }
    }
    size_ -= copied;
    return copied;
}

void KOLEClipboardReceiveBuffer::clear()
{
    QMutexLocker lock(&bufferMutex_);
    chunks_.clear();
    frontTaken_ = 0;
    size_ = 0;
}

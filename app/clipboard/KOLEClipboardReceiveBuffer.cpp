#include "KOLEClipboardReceiveBuffer.h"

#include <algorithm>
#include <cstring>

int KOLEClipboardReceiveBuffer::size() const
{
    QMutexLocker lock(&bufferMutex_);
    return buffer_.size();
}

void KOLEClipboardReceiveBuffer::append(const QByteArray& bytes)
{
    QMutexLocker lock(&bufferMutex_);
    buffer_.append(bytes);
}

int KOLEClipboardReceiveBuffer::take(char* out, int count)
{
    QMutexLocker lock(&bufferMutex_);
    const int n = std::min(count, buffer_.size());
    if (n <= 0)
        return 0;
    std::memcpy(out, buffer_.constData(), size_t(n));
    buffer_.remove(0, n);
    return n;
}

void KOLEClipboardReceiveBuffer::clear()
{
    QMutexLocker lock(&bufferMutex_);
    buffer_.clear();
}

#include "SharedBlock.h"

#include <algorithm>
#include <cstring>

SharedBlock::~SharedBlock()
{
    close();
}

void SharedBlock::create(unsigned size, const QString& name, bool secured)
{
    Q_UNUSED(secured)
    if (!name.isEmpty())
        m_name = name;
    close();
    if (size < unsigned(SizeWordBytes) || size > unsigned(INT32_MAX))
        return;
    SharedMemory::Status status = SharedMemory::Status::Failed;
    m_mapping = SharedMemory::current().create(m_name, int(size), &status);
    if (!m_mapping || status != SharedMemory::Status::Ok) {
        m_mapping.reset();
        return;
    }
    const quint32 dataSize = size - SizeWordBytes;
    unsigned char* bytes = m_mapping->data();
    for (int i = 0; i < SizeWordBytes; ++i)
        bytes[i] = static_cast<unsigned char>(dataSize >> (8 * i));
    m_size = int(size);
    m_created = true;
}

void SharedBlock::write(const void* data, int offset, int count)
{
    if (!m_created || !m_mapping || !data || count <= 0)
        return;
    const int dataSize = m_size - SizeWordBytes;
    if (offset < 0)
        offset += dataSize;
    if (offset < 0 || offset >= dataSize)
        return;
    count = std::min(count, dataSize - offset);
    std::memcpy(m_mapping->data() + SizeWordBytes + offset, data, size_t(count));
}

void SharedBlock::close()
{
    m_mapping.reset();
    m_created = false;
    m_size = 0;
}

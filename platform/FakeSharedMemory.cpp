#include "FakeSharedMemory.h"

#include <QMutexLocker>

class FakeMapping : public SharedMemory::Mapping
{
public:
    FakeMapping(FakeSharedMemory* owner, QString name, std::shared_ptr<QVector<unsigned char>> bytes)
        : m_owner(owner), m_name(std::move(name)), m_bytes(std::move(bytes))
    {
    }
    ~FakeMapping() override
    {
        if (m_owner)
            m_owner->remove(m_name);
    }
    unsigned char* data() override { return m_bytes->data(); }
    int size() const override { return m_bytes->size(); }
    bool writable() const override { return m_owner != nullptr; }

private:
    FakeSharedMemory* m_owner; // null for an opener
    QString m_name;
    std::shared_ptr<QVector<unsigned char>> m_bytes;
};

std::unique_ptr<SharedMemory::Mapping> FakeSharedMemory::create(const QString& name, int size, Status* status)
{
    QMutexLocker lock(&m_mutex);
    Status result = Status::Failed;
    std::unique_ptr<Mapping> mapping;
    if (m_failCreation || name.isEmpty() || size <= 0) {
        result = Status::Failed;
    } else if (m_blocks.contains(name)) {
        result = Status::Exists;
    } else {
        auto bytes = std::make_shared<QVector<unsigned char>>(size, 0);
        m_blocks.insert(name, bytes);
        mapping = std::make_unique<FakeMapping>(this, name, bytes);
        result = Status::Ok;
    }
    if (status)
        *status = result;
    return mapping;
}

std::unique_ptr<SharedMemory::Mapping> FakeSharedMemory::openReadOnly(const QString& name, Status* status)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_blocks.constFind(name);
    if (status)
        *status = it == m_blocks.constEnd() ? Status::Missing : Status::Ok;
    if (it == m_blocks.constEnd())
        return nullptr;
    return std::make_unique<FakeMapping>(nullptr, name, *it);
}

std::unique_ptr<SharedMemory::Mapping> FakeSharedMemory::adopt(const QString& name, int size, Status* status)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_blocks.constFind(name);
    Status result = Status::Ok;
    if (it == m_blocks.constEnd())
        result = Status::Missing;
    else if (m_foreign.contains(name))
        result = Status::Foreign;
    else if ((*it)->size() != size)
        result = Status::OtherSize;
    if (status)
        *status = result;
    if (result != Status::Ok)
        return nullptr;
    return std::make_unique<FakeMapping>(this, name, *it);
}

void FakeSharedMemory::leaveBlock(const QString& name, int size, bool foreign)
{
    QMutexLocker lock(&m_mutex);
    m_blocks.insert(name, std::make_shared<QVector<unsigned char>>(size, 0));
    if (foreign)
        m_foreign.insert(name);
    else
        m_foreign.remove(name);
}

bool FakeSharedMemory::exists(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_blocks.contains(name);
}

QByteArray FakeSharedMemory::contents(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_blocks.constFind(name);
    if (it == m_blocks.constEnd())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>((*it)->constData()), (*it)->size());
}

void FakeSharedMemory::failCreation(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failCreation = fail;
}

void FakeSharedMemory::remove(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_blocks.remove(name);
    m_foreign.remove(name);
}

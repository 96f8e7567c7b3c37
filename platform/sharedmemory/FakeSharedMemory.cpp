/*
 * Keeps named blocks in a map and hands out mappings that share them through shared_ptr. A mapping
 * from create or adopt is writable and removes the name when it is destroyed; one from
 * openReadOnly leaves the name alone. A block without a name lives on until its last mapping goes.
 * The mutex guards the map, the block records and the failure flag, but not the bytes a caller
 * reaches through data().
 */
#include "FakeSharedMemory.h"

#include "ServedUser.h"

#include <QMutexLocker>

#include <unistd.h>

namespace {

unsigned ownUser()
{
    unsigned served = 0;
    return ServedUser::id(&served) ? served : unsigned(geteuid());
}

// A user other than the one the blocks are served to, whoever runs the test
// (also when that is the unprivileged user 65534 itself).
unsigned otherUser()
{
    const unsigned nobody = 65534;
    // For user 65534 the answer is 65533, for others 65534, so it differs from ownUser in both
    // cases.
    return ownUser() == nobody ? nobody - 1 : nobody;
}

} // namespace

class FakeMapping : public SharedMemory::Mapping
{
public:
    // The owner record is copied here, so a later setMode does not show in an existing mapping. It
    // is read from the member m_block, as the parameter has been moved from; m_block must stay
    // declared before m_info.
    FakeMapping(FakeSharedMemory* owner, QString name, std::shared_ptr<FakeSharedMemory::Block> block, int size)
        : m_owner(owner), m_name(std::move(name)), m_block(std::move(block)), m_size(size), m_info(m_block->owner)
    {
    }
    ~FakeMapping() override
    {
        // Takes the owner's mutex, so a writable mapping must not be destroyed with that mutex
        // held, and the FakeSharedMemory must outlive it.
        if (m_owner)
            m_owner->remove(m_name);
    }
    // Fetch this again after an adopt that grows the block, since resizing can move the bytes.
    unsigned char* data() override { return m_block->bytes.data(); }
    int size() const override { return m_size; }
    bool writable() const override { return m_owner != nullptr; }
    SharedMemory::Owner owner() const override { return m_info; }

private:
    FakeSharedMemory* m_owner; // null for an opener
    QString m_name;
    std::shared_ptr<FakeSharedMemory::Block> m_block;
    int m_size;
    SharedMemory::Owner m_info;
};

std::unique_ptr<SharedMemory::Mapping> FakeSharedMemory::create(const QString& name, int size, Status* status)
{
    QMutexLocker lock(&m_mutex);
    Status result = Status::Failed;
    std::unique_ptr<Mapping> mapping;
    if (m_failCreation || name.isEmpty() || size <= 0) {
        result = Status::Failed;
    } else if (m_blocks.contains(name)) {
        // Also the answer for a block that no mapping holds any more; such a one is taken over
        // with adopt.
        result = Status::Exists;
    } else {
        auto block = std::make_shared<Block>(Block{QVector<unsigned char>(size, 0), Owner{ownUser(), 0600, true}});
        m_blocks.insert(name, block);
        mapping = std::make_unique<FakeMapping>(this, name, block, size);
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
    // The size is the block's own, as the opener names none, and the null owner makes the mapping
    // read-only.
    return std::make_unique<FakeMapping>(nullptr, name, *it, (*it)->bytes.size());
}

std::unique_ptr<SharedMemory::Mapping> FakeSharedMemory::adopt(const QString& name, int size, Status* status)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_blocks.constFind(name);
    Status result = Status::Ok;
    if (it == m_blocks.constEnd() || size <= 0) {
        result = Status::Missing;
    } else {
        const Owner& owner = (*it)->owner;
        // Asks again as if the block were regular with mode 0600. If that passes, the owner is
        // acceptable and only the mode or kind stood in the way: Exposed. Otherwise the owner is
        // the obstacle: Foreign.
        if (!ServedUser::mayUse(owner.userId, owner.mode, owner.regular))
            result = ServedUser::mayUse(owner.userId, 0600, true) ? Status::Exposed : Status::Foreign;
    }
    if (status)
        *status = result;
    if (result != Status::Ok)
        return nullptr;
    Block& block = **it;
    // Grown, never shrunk; the mappings read the bytes through the block.
    if (block.bytes.size() < size)
        block.bytes.resize(size);
    // Set before the mapping is made, because that copies the record and should report the new
    // mode.
    block.owner.mode = 0600;
    return std::make_unique<FakeMapping>(this, name, *it, size);
}

void FakeSharedMemory::leaveBlock(const QString& name, int size, bool foreign)
{
    QMutexLocker lock(&m_mutex);
    // Takes the place of a block of the same name; mappings already open keep the old bytes.
    m_blocks.insert(name, std::make_shared<Block>(Block{QVector<unsigned char>(size, 0),
                                                        Owner{foreign ? otherUser() : ownUser(), 0600, true}}));
}

void FakeSharedMemory::setMode(const QString& name, unsigned mode)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_blocks.constFind(name);
    if (it != m_blocks.constEnd())
        (*it)->owner.mode = mode;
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
    return QByteArray(reinterpret_cast<const char*>((*it)->bytes.constData()), (*it)->bytes.size());
}

void FakeSharedMemory::failCreation(bool fail)
{
    QMutexLocker lock(&m_mutex);
    // Stays in force until it is called with false. Opening and adopting are not affected.
    m_failCreation = fail;
}

void FakeSharedMemory::remove(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    // Only the name goes; openers still hold the block.
    m_blocks.remove(name);
}

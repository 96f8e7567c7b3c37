#pragma once

#include "SharedMemory.h"

#include <QMap>
#include <QMutex>
#include <QVector>

// Named blocks in this process's memory, with the same rules as the system's:
// exclusive creation, read-only openers that see the owner and mode, adoption
// of a block that may be used (ServedUser::mayUse; a smaller one grows, a larger
// one keeps its size), removal with the creator's or adopter's mapping. The
// fake's own blocks belong to the served user (or this process's user when
// there is none).
class FakeSharedMemory : public SharedMemory
{
public:
    std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) override;
    std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) override;
    std::unique_ptr<Mapping> adopt(const QString& name, int size, Status* status) override;

    // A block that no mapping holds (a crashed program's), of this user or,
    // with `foreign`, of another one, with mode 0600.
    void leaveBlock(const QString& name, int size, bool foreign);
    // Changes a block's mode (0666: anybody may write it).
    void setMode(const QString& name, unsigned mode);

    bool exists(const QString& name) const;
    // A copy of the block's bytes; empty when there is none.
    QByteArray contents(const QString& name) const;
    // Makes the next creations fail (a namespace the process may not use).
    void failCreation(bool fail);

    struct Block
    {
        QVector<unsigned char> bytes;
        Owner owner;
    };

private:
    friend class FakeMapping;
    void remove(const QString& name);

    mutable QMutex m_mutex;
    QMap<QString, std::shared_ptr<Block>> m_blocks;
    bool m_failCreation = false;
};

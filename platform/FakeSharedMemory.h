#pragma once

#include "SharedMemory.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QVector>

// Named blocks in this process's memory, with the same rules as the system's:
// exclusive creation, read-only openers, adoption of this user's block of the
// size asked for, removal with the creator's or adopter's mapping.
class FakeSharedMemory : public SharedMemory
{
public:
    std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) override;
    std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) override;
    std::unique_ptr<Mapping> adopt(const QString& name, int size, Status* status) override;

    // A block that no mapping holds (a crashed program's), of this user or,
    // with `foreign`, of another one.
    void leaveBlock(const QString& name, int size, bool foreign);

    bool exists(const QString& name) const;
    // A copy of the block's bytes; empty when there is none.
    QByteArray contents(const QString& name) const;
    // Makes the next creations fail (a namespace the process may not use).
    void failCreation(bool fail);

private:
    friend class FakeMapping;
    void remove(const QString& name);

    mutable QMutex m_mutex;
    QMap<QString, std::shared_ptr<QVector<unsigned char>>> m_blocks;
    QSet<QString> m_foreign;
    bool m_failCreation = false;
};

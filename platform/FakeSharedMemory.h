#pragma once

#include "SharedMemory.h"

#include <QMap>
#include <QMutex>
#include <QVector>

// Named blocks in this process's memory, with the same rules as the system's:
// exclusive creation, read-only openers, removal with the creator's mapping.
class FakeSharedMemory : public SharedMemory
{
public:
    std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) override;
    std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) override;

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
    bool m_failCreation = false;
};

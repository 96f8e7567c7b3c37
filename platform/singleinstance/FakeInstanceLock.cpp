/*
 * Imitates file locks with a process-wide set of held paths, without touching the disk. Each
 * object remembers in m_path the one path it holds, and its destructor gives that path back.
 */
#include "FakeInstanceLock.h"

#include <QSet>

namespace {
QSet<QString>& heldPaths()
{
    static QSet<QString> paths;
    return paths;
}
bool brokenLocks = false;
} // namespace

FakeInstanceLock::~FakeInstanceLock()
{
    unlock();
}

InstanceLock::Result FakeInstanceLock::tryLock(const QString& path, QString* error)
{
    // A holder gets Locked again whatever path it passes, even after setBroken.
    if (!m_path.isEmpty())
        return Result::Locked;
    if (brokenLocks) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return Result::Failed;
    }
    if (heldPaths().contains(path)) {
        if (error)
            *error = QStringLiteral("held by another instance");
        return Result::HeldElsewhere;
    }
    heldPaths().insert(path);
    // Set only on success, so an object that was refused cannot free the holder's path in unlock.
    m_path = path;
    return Result::Locked;
}

void FakeInstanceLock::unlock()
{
    if (m_path.isEmpty())
        return;
    heldPaths().remove(m_path);
    m_path.clear();
}

bool FakeInstanceLock::isLocked() const
{
    return !m_path.isEmpty();
}

void FakeInstanceLock::setBroken(bool broken)
{
    brokenLocks = broken;
}

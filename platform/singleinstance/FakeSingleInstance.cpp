/*
 * Answers probe and claim from three collections of names, all guarded by one mutex. A name set to
 * fail is reported as failed even if it is also held. No method removes a name, so a claim lasts
 * as long as the object.
 */
#include "FakeSingleInstance.h"

#include <QMutexLocker>

SingleInstance::Probe FakeSingleInstance::probe(const QString& name, int* errorCode)
{
    QMutexLocker lock(&m_mutex);
    if (m_failing.contains(name)) {
        if (errorCode)
            *errorCode = m_failing.value(name);
        return Probe::Failed;
    }
    // A name claimed through this object counts as held too, so a second claim of it gets
    // HeldElsewhere.
    return m_here.contains(name) || m_elsewhere.contains(name) ? Probe::Held : Probe::Free;
}

InstanceLock::Result FakeSingleInstance::claim(const QString& name, QString* error)
{
    QMutexLocker lock(&m_mutex);
    if (m_failing.contains(name)) {
        if (error)
            *error = QStringLiteral("cannot use the lock of %1").arg(name);
        return InstanceLock::Result::Failed;
    }
    if (m_here.contains(name) || m_elsewhere.contains(name)) {
        if (error)
            *error = QStringLiteral("held by another instance");
        return InstanceLock::Result::HeldElsewhere;
    }
    m_here.insert(name);
    return InstanceLock::Result::Locked;
}

void FakeSingleInstance::holdElsewhere(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_elsewhere.insert(name);
}

void FakeSingleInstance::failName(const QString& name, int errorCode)
{
    QMutexLocker lock(&m_mutex);
    // A second call for the same name replaces its error code.
    m_failing.insert(name, errorCode);
}

bool FakeSingleInstance::claimedHere(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_here.contains(name);
}

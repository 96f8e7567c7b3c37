/*
 * Turns names into lock files and applies LinuxInstanceLock to them. probe and claim build the
 * path with the same lockPath call, so they agree on the file. Successful claims are collected in
 * m_claims, which keeps their descriptors open; nothing takes one out before the object is
 * destroyed.
 */
#include "LinuxSingleInstance.h"

#include "LinuxInstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cerrno>

namespace {
QString systemUserFolder()
{
    // Qt checks that the runtime folder is the user's own with mode 0700, and
    // makes a private one when the session has none.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString systemMachineFolder()
{
    const QFileInfo lockFolder(QStringLiteral("/run/lock"));
    return lockFolder.isDir() && lockFolder.isWritable() ? lockFolder.filePath() : QDir::tempPath();
}

// The system's error code for an errno: access denied, or not found.
int lockErrorCode(int error)
{
    // Any other errno ends up as 2, for example ELOOP when the lock file is a symbolic link.
    return error == EACCES || error == EPERM ? 5 : 2;
}
} // namespace

LinuxSingleInstance::LinuxSingleInstance(QString userFolder, QString machineFolder)
    : m_userFolder(userFolder.isEmpty() ? systemUserFolder() : std::move(userFolder))
    , m_machineFolder(machineFolder.isEmpty() ? systemMachineFolder() : std::move(machineFolder))
{
}

// Defined here because the header only declares LinuxInstanceLock, and destroying m_claims needs
// the full type.
LinuxSingleInstance::~LinuxSingleInstance() = default;

SingleInstance::Probe LinuxSingleInstance::probe(const QString& name, int* errorCode)
{
    int error = 0;
    switch (LinuxInstanceLock::probe(lockPath(name, m_userFolder, m_machineFolder), &error)) {
    case LinuxInstanceLock::Probe::Held:
        return Probe::Held;
    case LinuxInstanceLock::Probe::Free:
        return Probe::Free;
    case LinuxInstanceLock::Probe::Failed:
        break;
    }
    if (errorCode)
        *errorCode = lockErrorCode(error);
    return Probe::Failed;
}

InstanceLock::Result LinuxSingleInstance::claim(const QString& name, QString* error)
{
    auto lock = std::make_unique<LinuxInstanceLock>();
    // Each claim opens the file anew, so claiming a name twice in this process gives HeldElsewhere
    // the second time.
    const InstanceLock::Result result = lock->tryLock(lockPath(name, m_userFolder, m_machineFolder), error);
    if (result == InstanceLock::Result::Locked) {
        // Guards only the vector; the system has already decided between competing claims. A lock
        // that failed is destroyed on return.
        QMutexLocker guard(&m_mutex);
        m_claims.push_back(std::move(lock));
    }
    return result;
}

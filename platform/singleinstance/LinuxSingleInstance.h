#pragma once

#include "SingleInstance.h"

#include <QMutex>

#include <memory>
#include <vector>

class LinuxInstanceLock;

// Lock files (LinuxInstanceLock): a session's names in the user's runtime folder
// ($XDG_RUNTIME_DIR, which only the user can reach and which the session's end
// empties), machine-wide names in /run/lock (or /tmp without it). A claim keeps
// its lock file open until the process ends.
class LinuxSingleInstance : public SingleInstance
{
public:
    // Empty folders: the system's.
    explicit LinuxSingleInstance(QString userFolder = QString(), QString machineFolder = QString());
    ~LinuxSingleInstance() override;

    Probe probe(const QString& name, int* errorCode = nullptr) override;
    InstanceLock::Result claim(const QString& name, QString* error = nullptr) override;

    QString userFolder() const { return m_userFolder; }
    QString machineFolder() const { return m_machineFolder; }

private:
    QString m_userFolder;
    QString m_machineFolder;
    QMutex m_mutex;
    std::vector<std::unique_ptr<LinuxInstanceLock>> m_claims;
};

#pragma once

#include <QString>

// An exclusive lock that one process of the user holds on a lock file for as long
// as it runs; the system frees it when the process ends, also when it crashes.
class InstanceLock
{
public:
    virtual ~InstanceLock();

    enum class Result { Locked, HeldElsewhere, Failed };

    // Takes the lock without waiting. HeldElsewhere: another process holds it.
    // Failed: the file cannot be used; `error` says why.
    virtual Result tryLock(const QString& path, QString* error = nullptr) = 0;
    virtual void unlock() = 0;
    virtual bool isLocked() const = 0;
};

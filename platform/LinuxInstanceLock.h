#pragma once

#include "InstanceLock.h"

// flock() on a file that only its owner may read or write. The file is opened
// without following a symbolic link and must be a regular file of this user, so
// another account cannot point the lock at a file of its choosing.
class LinuxInstanceLock : public InstanceLock
{
public:
    ~LinuxInstanceLock() override;

    Result tryLock(const QString& path, QString* error = nullptr) override;
    void unlock() override;
    bool isLocked() const override;

private:
    int m_fd = -1;
};

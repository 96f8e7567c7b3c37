#pragma once

#include "InstanceLock.h"

// A write lock of the open file (an open-file-description lock, so two locks in
// one process exclude each other as two processes do) on a file that only its
// owner may read or write. The file is opened without following a symbolic link
// and must be a regular file of this user, so another account cannot point the
// lock at a file of its choosing.
class LinuxInstanceLock : public InstanceLock
{
public:
    ~LinuxInstanceLock() override;

    enum class Probe { Held, Free, Failed };
    // Whether some lock holds the file, without taking one: a missing file is
    // free; Failed gives the system's errno in `error`.
    static Probe probe(const QString& path, int* error = nullptr);

    Result tryLock(const QString& path, QString* error = nullptr) override;
    void unlock() override;
    bool isLocked() const override;

private:
    int m_fd = -1;
};

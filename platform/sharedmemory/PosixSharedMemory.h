#pragma once

#include "SharedMemory.h"

#include <QByteArray>

// POSIX shared memory objects. A name is made an object name of its own: the
// characters other than letters, digits, braces and hyphens become "_" behind
// the prefix "/kbay.", so "Global\{...}" is "/kbay.Global_{...}".
class PosixSharedMemory : public SharedMemory
{
public:
    std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) override;
    std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) override;
    std::unique_ptr<Mapping> adopt(const QString& name, int size, Status* status) override;

    static QByteArray objectName(const QString& name);
};

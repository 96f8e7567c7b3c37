/*
 * Answers for a system without Windows services: connecting succeeds, opening fails for every
 * name, and calls that take a handle report it as invalid, since open gives out none.
 */
#include "LinuxServiceManager.h"

namespace {
// Leaves the caller's state or list of names untouched; error may be null.
bool noServiceHandle(int* error)
{
    if (error)
        *error = ServiceManager::ErrorInvalidHandle;
    return false;
}
} // namespace

bool LinuxServiceManager::openManager(int* error)
{
    if (error)
        *error = 0;
    return true;
}

ServiceManager::Handle LinuxServiceManager::open(const QString& name, int* error)
{
    Q_UNUSED(name)
    if (error)
        *error = ErrorServiceDoesNotExist;
    return 0;
}

bool LinuxServiceManager::queryState(Handle, State*, int* error)
{
    return noServiceHandle(error);
}

bool LinuxServiceManager::stop(Handle, State*, int* error)
{
    return noServiceHandle(error);
}

bool LinuxServiceManager::start(Handle, int* error)
{
    return noServiceHandle(error);
}

bool LinuxServiceManager::activeDependents(Handle, QStringList*, int* error)
{
    return noServiceHandle(error);
}

void LinuxServiceManager::close(Handle)
{
}

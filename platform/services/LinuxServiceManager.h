#pragma once

#include "ServiceManager.h"

// Linux runs no Windows services: the manager answers, every service is unknown.
// The sound server needs no restart to take the kit's settings.
class LinuxServiceManager : public ServiceManager
{
public:
    bool openManager(int* error) override;
    Handle open(const QString& name, int* error) override;
    bool queryState(Handle service, State* state, int* error) override;
    bool stop(Handle service, State* state, int* error) override;
    bool start(Handle service, int* error) override;
    bool activeDependents(Handle service, QStringList* names, int* error) override;
    void close(Handle service) override;
};

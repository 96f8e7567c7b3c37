#pragma once

#include <QString>

// Restarts a service with every running service that depends on it, within one
// time budget of 30 s for both phases (the process clock, polled every 100 ms):
// the dependents are stopped in the manager's order, then the service; the
// service is started first, then the dependents in reverse. Raises
// ServiceException on every failure; services already stopped stay stopped.
class ServiceRestart
{
public:
    static constexpr int BudgetMs = 30000;
    static constexpr int PollMs = 100;

    // false when the service manager does not know the service (on Linux: none
    // of them): there is nothing to restart, which is logged once.
    static bool restartServiceWithDependents(const QString& name);
};

/*
 * Holds the texts of the error codes and the process-wide choice of manager: current returns the
 * one given to install, or else a LinuxServiceManager built on first need.
 */
#include "ServiceManager.h"

#include "LinuxServiceManager.h"

#include <atomic>

ServiceManager::~ServiceManager() = default;

QString ServiceManager::errorText(int code)
{
    switch (code) {
    case ErrorAccessDenied:
        return QStringLiteral("Access is denied.");
    case ErrorInvalidHandle:
        return QStringLiteral("The handle is invalid.");
    case ErrorServiceRequestTimeout:
        return QStringLiteral("The service did not respond to the start or control request in a timely fashion.");
    case ErrorServiceAlreadyRunning:
        return QStringLiteral("An instance of the service is already running.");
    case ErrorServiceDoesNotExist:
        return QStringLiteral("The specified service does not exist as an installed service.");
    case ErrorServiceNotActive:
        return QStringLiteral("The service has not been started.");
    default:
        return QString();
    }
}

namespace {
std::atomic<ServiceManager*> installedServiceManager{nullptr};
}

ServiceManager& ServiceManager::current()
{
    // The acquire matches the release in install, so the object's contents are visible along with
    // its pointer.
    if (ServiceManager* instance = installedServiceManager.load(std::memory_order_acquire))
        return *instance;
    static LinuxServiceManager system;
    return system;
}

void ServiceManager::install(ServiceManager* instance)
{
    // Ownership stays with the caller, who must keep the object alive while it is installed or a
    // reference to it is in use.
    installedServiceManager.store(instance, std::memory_order_release);
}

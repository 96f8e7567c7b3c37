#include "ServiceRestart.h"

#include "Clock.h"
#include "Service.h"
#include "ServiceException.h"

#include <QDebug>

#include <atomic>
#include <memory>
#include <vector>

namespace {
std::atomic<bool> unknownServiceLogged{false};

bool pastBudget(qint64 startNs)
{
    return Clock::current().elapsedNs() - startNs > qint64(ServiceRestart::BudgetMs) * 1000000;
}
} // namespace

bool ServiceRestart::restartServiceWithDependents(const QString& name)
{
    ServiceManager& manager = ServiceManager::current();
    int error = 0;
    if (!manager.openManager(&error))
        throw ServiceException(QStringLiteral("OpenSCManager failed (") + ServiceManager::errorText(error)
                               + QLatin1Char(')'));
    int openError = 0;
    const ServiceManager::Handle known = manager.open(name, &openError);
    manager.close(known);
    if (!known && openError == ServiceManager::ErrorServiceDoesNotExist) {
        if (!unknownServiceLogged.exchange(true))
            qInfo().noquote() << "no service" << name << "to restart on this system";
        return false;
    }
    // Holds every service it opened: all handles close when the restart
    // leaves, also by an exception.
    std::vector<std::shared_ptr<Service>> list;
    list.push_back(std::make_shared<Service>(name));
    if (list.front()->queryState() == Service::State::Running) {
        // Each dependent goes just before the last element: the dependents in
        // the manager's order, then the service.
        for (const QString& dependent : list.front()->listActiveDependents())
            list.insert(list.end() - 1, std::make_shared<Service>(dependent));
    }

    const qint64 startNs = Clock::current().elapsedNs();
    for (const auto& service : list) {
        Service::State state = service->queryState();
        // A pending or paused service gets no stop control; it is only waited for.
        if (state == Service::State::Running)
            state = service->stop();
        while (state != Service::State::Stopped) {
            if (pastBudget(startNs))
                throw ServiceException(QStringLiteral("Service stop timed out on service \"") + service->name()
                                       + QLatin1Char('"'));
            Clock::current().sleepMs(PollMs);
            state = service->queryState();
        }
    }
    for (auto service = list.rbegin(); service != list.rend(); ++service) {
        (*service)->start();
        Service::State state = (*service)->queryState();
        while (state != Service::State::Running) {
            if (pastBudget(startNs))
                throw ServiceException(QStringLiteral("Service start timed out on service \"") + (*service)->name()
                                       + QLatin1Char('"'));
            Clock::current().sleepMs(PollMs);
            state = (*service)->queryState();
        }
    }
    return true;
}

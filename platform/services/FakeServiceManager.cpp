/*
 * Simulates a service manager in memory, with time taken from Clock::current(). A stop or start
 * with a duration leaves the service pending and stores the due time; no timer runs, so the change
 * completes when a later call settles the service. State queries, stops, starts and dependent
 * listings reach their service through callOn. One mutex guards the services, handles, planned
 * failures and log: the public methods take it, the private helpers expect it held, and as it is
 * not recursive a public method must not call another.
 */
#include "FakeServiceManager.h"

#include "Clock.h"

#include <QMutexLocker>

namespace {
qint64 serviceNowNs()
{
    return Clock::current().elapsedNs();
}

void setServiceError(int* error, int code)
{
    if (error)
        *error = code;
}
} // namespace

// Looks up the key that failCall builds, such as "ControlService|AudioSrv". Nothing removes an
// entry, so a planned failure hits the later calls too. The error is written only on a match.
bool FakeServiceManager::failing(const QString& call, const QString& service, int* error) const
{
    const auto found = m_failing.constFind(call + QLatin1Char('|') + service);
    if (found == m_failing.constEnd())
        return false;
    setServiceError(error, *found);
    return true;
}

// Only pending stops and starts move on, and a due time equal to now counts as reached. Other
// states, paused ones included, stay as they are.
void FakeServiceManager::settle(Service& service)
{
    if (service.state == State::StopPending && serviceNowNs() >= service.dueNs)
        service.state = State::Stopped;
    else if (service.state == State::StartPending && serviceNowNs() >= service.dueNs)
        service.state = State::Running;
}

FakeServiceManager::Service* FakeServiceManager::callOn(Handle handle, const QString& call, QString* name, int* error)
{
    const auto found = m_handles.constFind(handle);
    if (found == m_handles.constEnd()) {
        setServiceError(error, ErrorInvalidHandle);
        return nullptr;
    }
    *name = *found;
    // Checked after the handle, so an unknown handle gives ErrorInvalidHandle even when a failure
    // is planned, and before settling, so a failed call changes nothing.
    if (failing(call, *name, error))
        return nullptr;
    // The entry exists, because open hands out handles for known names only and services are not
    // removed. The pointer leads into the map: use it only while the lock is held.
    Service* service = &m_services[*found];
    settle(*service);
    return service;
}

bool FakeServiceManager::openManager(int* error)
{
    QMutexLocker lock(&m_mutex);
    return !failing(QStringLiteral("OpenSCManager"), QString(), error);
}

ServiceManager::Handle FakeServiceManager::open(const QString& name, int* error)
{
    QMutexLocker lock(&m_mutex);
    if (failing(QStringLiteral("OpenService"), name, error))
        return 0;
    if (!m_services.contains(name)) {
        setServiceError(error, ErrorServiceDoesNotExist);
        return 0;
    }
    // Counting starts at 1 and numbers are not reused, so 0 stays free for "none" and a closed
    // handle stays invalid. Opening one service twice gives two handles.
    const Handle handle = m_next++;
    m_handles.insert(handle, name);
    return handle;
}

bool FakeServiceManager::queryState(Handle handle, State* state, int* error)
{
    QMutexLocker lock(&m_mutex);
    QString name;
    Service* service = callOn(handle, QStringLiteral("QueryServiceStatusEx"), &name, error);
    if (!service)
        return false;
    *state = service->state;
    return true;
}

bool FakeServiceManager::stop(Handle handle, State* state, int* error)
{
    QMutexLocker lock(&m_mutex);
    QString name;
    Service* service = callOn(handle, QStringLiteral("ControlService"), &name, error);
    if (!service)
        return false;
    // A paused or still pending service is refused here as well, not just a stopped one.
    if (service->state != State::Running) {
        setServiceError(error, ErrorServiceNotActive);
        return false;
    }
    m_log.append(QStringLiteral("stop ") + name);
    service->stoppedByControl = true;
    service->state = service->stopMs > 0 ? State::StopPending : State::Stopped;
    // Widened before multiplying: 3000 ms is 3000000000 ns, too much for a 32-bit int. With stopMs
    // 0 the service is Stopped at once and the due time is not looked at.
    service->dueNs = serviceNowNs() + qint64(service->stopMs) * 1000000;
    *state = service->state;
    return true;
}

bool FakeServiceManager::start(Handle handle, int* error)
{
    QMutexLocker lock(&m_mutex);
    QString name;
    Service* service = callOn(handle, QStringLiteral("StartService"), &name, error);
    if (!service)
        return false;
    // Stopped by a control, it came back on its own before its start.
    if (service->state == State::Stopped && service->stoppedByControl && service->restartsItself) {
        // Cleared so that it happens once: this start fails with ErrorServiceAlreadyRunning, and
        // after the next stop a start works normally.
        service->restartsItself = false;
        service->state = State::Running;
    }
    if (service->state != State::Stopped) {
        setServiceError(error, ErrorServiceAlreadyRunning);
        return false;
    }
    m_log.append(QStringLiteral("start ") + name);
    service->state = service->startMs > 0 ? State::StartPending : State::Running;
    service->dueNs = serviceNowNs() + qint64(service->startMs) * 1000000;
    return true;
}

bool FakeServiceManager::activeDependents(Handle handle, QStringList* names, int* error)
{
    QMutexLocker lock(&m_mutex);
    QString name;
    Service* service = callOn(handle, QStringLiteral("EnumDependentServices"), &name, error);
    if (!service)
        return false;
    names->clear();
    for (const QString& dependent : service->dependents) {
        auto found = m_services.find(dependent);
        // An unknown dependent is skipped; looking it up with find avoids adding an entry for it.
        if (found == m_services.end())
            continue;
        // A dependent is settled too, or one whose stop time has run out would still be listed.
        // One in the middle of its stop is listed, since only Stopped counts as inactive.
        settle(*found);
        if (found->state != State::Stopped)
            names->append(dependent);
    }
    return true;
}

void FakeServiceManager::close(Handle handle)
{
    QMutexLocker lock(&m_mutex);
    m_handles.remove(handle);
}

void FakeServiceManager::addService(const QString& name, State state, const QStringList& dependents, int stopMs,
                                    int startMs)
{
    QMutexLocker lock(&m_mutex);
    Service service;
    service.state = state;
    service.dependents = dependents;
    service.stopMs = stopMs;
    service.startMs = startMs;
    // Replaces a service of the same name with its flags. Handles hold names, so those already
    // open lead to the new entry.
    m_services.insert(name, service);
}

void FakeServiceManager::setRestartsItself(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_services[name].restartsItself = true;
}

void FakeServiceManager::failCall(const QString& call, const QString& service, int error)
{
    QMutexLocker lock(&m_mutex);
    m_failing.insert(call + QLatin1Char('|') + service, error);
}

ServiceManager::State FakeServiceManager::state(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    // Works on a copy, so the const_cast leaves the stored service unsettled. An unknown name
    // gives a default Service, which reads as Stopped.
    Service service = m_services.value(name);
    const_cast<FakeServiceManager*>(this)->settle(service);
    return service.state;
}

QStringList FakeServiceManager::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

int FakeServiceManager::openHandles() const
{
    QMutexLocker lock(&m_mutex);
    // A count above 0 after the work is done means an open without its close.
    return m_handles.size();
}

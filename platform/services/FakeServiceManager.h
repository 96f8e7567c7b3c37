#pragma once

#include "ServiceManager.h"

#include <QMap>
#include <QMutex>

// A graph of services on the process clock (Clock::current(), the fake clock in
// tests): a stop or start takes the service's duration, pending meanwhile; a
// paused service stays paused; a call can be made to fail; a service that
// restarts itself is running again when its start comes after a stop control. Every stop
// control and start is logged ("stop AudioSrv", "start AudioSrv").
class FakeServiceManager : public ServiceManager
{
public:
    bool openManager(int* error) override;
    Handle open(const QString& name, int* error) override;
    bool queryState(Handle service, State* state, int* error) override;
    bool stop(Handle service, State* state, int* error) override;
    bool start(Handle service, int* error) override;
    bool activeDependents(Handle service, QStringList* names, int* error) override;
    void close(Handle service) override;

    // Dependents are the names of services that depend on this one, in the
    // order the manager lists them (only running ones are listed).
    void addService(const QString& name, State state, const QStringList& dependents = {}, int stopMs = 0,
                    int startMs = 0);
    void setRestartsItself(const QString& name);
    // The call ("OpenSCManager", "OpenService", "QueryServiceStatusEx",
    // "EnumDependentServices", "ControlService", "StartService") fails for the
    // service (any for OpenSCManager) with the error code.
    void failCall(const QString& call, const QString& service, int error);
    State state(const QString& name) const;
    QStringList log() const;
    int openHandles() const;

private:
    struct Service
    {
        State state = State::Stopped;
        QStringList dependents;
        int stopMs = 0;
        int startMs = 0;
        bool restartsItself = false;
        bool stoppedByControl = false;
        qint64 dueNs = 0; // when a pending stop or start completes
    };
    bool failing(const QString& call, const QString& service, int* error) const;
    void settle(Service& service);
    // The opened service of a call that is not made to fail, its pending
    // change settled; null (and the error) otherwise.
    Service* callOn(Handle handle, const QString& call, QString* name, int* error);

    mutable QMutex m_mutex;
    QMap<QString, Service> m_services;
    QMap<QString, int> m_failing; // "call|service" -> error
    QMap<Handle, QString> m_handles;
    Handle m_next = 1;
    QStringList m_log;
};

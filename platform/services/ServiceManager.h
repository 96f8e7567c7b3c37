#pragma once

#include <QString>
#include <QStringList>

// The system's services, as the kit restarts the audio service with the
// services that depend on it: open one by name, ask its state, stop and start
// it, list its running dependents. Every failing call gives the system's error
// code, whose text errorText holds. Linux has no such service manager: there
// every open answers that the service does not exist.
class ServiceManager
{
public:
    // The system's numbers of the states.
    enum class State : quint32 {
        Stopped = 1,
        StartPending = 2,
        StopPending = 3,
        Running = 4,
        ContinuePending = 5,
        PausePending = 6,
        Paused = 7,
    };
    using Handle = int; // 0: none

    static constexpr int ErrorAccessDenied = 5;
    static constexpr int ErrorInvalidHandle = 6;
    static constexpr int ErrorServiceRequestTimeout = 1053;
    static constexpr int ErrorServiceAlreadyRunning = 1056;
    static constexpr int ErrorServiceDoesNotExist = 1060;
    static constexpr int ErrorServiceNotActive = 1062;

    virtual ~ServiceManager();

    // Connects to the service manager; false and the error code when it refuses.
    virtual bool openManager(int* error) = 0;
    // 0 and the error code when the service is unknown or cannot be opened.
    virtual Handle open(const QString& name, int* error) = 0;
    virtual bool queryState(Handle service, State* state, int* error) = 0;
    // Sends the stop control; `state` is what the service reports right after.
    virtual bool stop(Handle service, State* state, int* error) = 0;
    virtual bool start(Handle service, int* error) = 0;
    // The running services that depend on this one, in the manager's order.
    virtual bool activeDependents(Handle service, QStringList* names, int* error) = 0;
    virtual void close(Handle service) = 0;

    // The system's text of an error code, without a line end; empty for one
    // it has no text for.
    static QString errorText(int code);

    // The one the kit uses; nullptr restores the system's.
    static ServiceManager& current();
    static void install(ServiceManager* instance);
};

#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>

class PeerNetConnect;
class PeerNetPackage;
class PeerNetProcessor;
class QThread;

// The processors registered with a server or a client, and the route from
// each action name to the processor that serves it. Written only before the
// owner begins, read afterwards from its socket threads without a lock. The
// log lines begin with the owner's class name.
class PeerNetProcessorRoutes
{
public:
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using Route = std::function<void(const ConnectPointer& connect, const PackagePointer& package)>;

    explicit PeerNetProcessorRoutes(const char* ownerName);

    // The processor's actions, each unless an earlier processor took its name.
    void add(const QPointer<PeerNetProcessor>& processor);
    bool isEmpty() const { return routes_.isEmpty(); }
    bool hasProcessors() const { return !processors_.isEmpty(); }
    // Tells every processor the threads its packages arrive on.
    void setCallbackThreads(const QList<QThread*>& threads);
    // The route of the package's action; empty, with the log line, when the
    // package names none or one nobody registered.
    Route find(const PackagePointer& package) const;

    // Whether the connection's peer may have this package dispatched: an
    // unapproved peer only its pairing request (the connection refuses the
    // rest before it gets here; this closes the connection all the same).
    bool admits(const ConnectPointer& connect, const PackagePointer& package) const;
    // With processors registered, hands the call of the package's route (with
    // a strong reference to the connection) to post and returns true, also
    // when no route is found; false without processors.
    bool dispatch(const ConnectPointer& connect, const PackagePointer& package,
        const std::function<void(const std::function<void()>& task)>& post) const;

private:
    const char* ownerName_;
    QSet<PeerNetProcessor*> processors_;
    QMap<QString, Route> routes_;
};

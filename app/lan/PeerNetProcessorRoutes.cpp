/*
 * Maps action names to the processors that registered them and passes an incoming package to the
 * one its action names. add fills the map with closures, admits decides whether the peer may have
 * the package passed on, and dispatch looks the route up through find and gives the call to the
 * caller's post function, which decides when and where it runs. dispatch does not call admits, so
 * the caller has to ask it first.
 */
#include "PeerNetProcessorRoutes.h"

#include "PeerNetConnect.h"
#include "PeerNetPackage.h"
#include "PeerNetPeerPolicy.h"
#include "PeerNetProcessor.h"

#include <QDebug>
#include <QThread>

// Keeps the pointer, not a copy of the text, so the text must outlive this object; a string
// literal does.
PeerNetProcessorRoutes::PeerNetProcessorRoutes(const char* ownerName)
    : ownerName_(ownerName)
{
}

void PeerNetProcessorRoutes::add(const QPointer<PeerNetProcessor>& processor)
{
    if (!processor)
        return;
    const QString owner = QString::fromLatin1(ownerName_);
    int stored = 0;
    // With ping taken, a processor offering ping and stat gets stat alone.
    for (const QString& name : processor->availableSlots()) {
        if (routes_.contains(name)) {
            qWarning().noquote() << owner + "::registerProcessor: double register:" << name;
            continue;
        }
        // The route holds a QPointer, which turns null when the processor is deleted, so a package
        // that comes later is logged and dropped.
        routes_.insert(name, [processor, owner](const ConnectPointer& connect, const PackagePointer& package) {
            if (!processor) {
                qWarning().noquote() << owner + "::registerProcessor: processor is null";
                return;
            }
            processor->onPackageReceived(connect, package);
        });
        ++stored;
    }
    // Done even when no name was stored: hasProcessors is then true while isEmpty may still be
    // true.
    processors_.insert(processor.data());
    if (stored == 0)
        qWarning().noquote() << owner + "::registerProcessor: no available slots in processor:"
                             << processor->metaObject()->className();
}

void PeerNetProcessorRoutes::setCallbackThreads(const QList<QThread*>& threads)
{
    const QSet<QThread*> callbackThreads(threads.begin(), threads.end());
    for (PeerNetProcessor* processor : qAsConst(processors_))
        processor->setCallbackThreads(callbackThreads);
}

PeerNetProcessorRoutes::Route PeerNetProcessorRoutes::find(const PackagePointer& package) const
{
    const QString owner = QString::fromLatin1(ownerName_);
    const QString action = package->targetActionFlag();
    if (action.isEmpty()) {
        qWarning().noquote() << owner + "::onPackageReceived: processor is enable, but package targetActionFlag is empty";
        return {};
    }
    const auto route = routes_.constFind(action);
    if (route == routes_.constEnd()) {
        qWarning().noquote() << owner + "::onPackageReceived: processor is enable, but package targetActionFlag not match:"
                             << action;
        return {};
    }
    return route.value();
}

bool PeerNetProcessorRoutes::admits(const ConnectPointer& connect, const PackagePointer& package) const
{
    if (!connect)
        return false;
    if (connect->isPeerApproved() || package->targetActionFlag() == PeerNetPeerPolicy::pairingRequestAction())
        return true;
    qWarning().noquote() << QString::fromLatin1(ownerName_) + "::onPackageReceived: the peer at"
                         << connect->peerAddress() << "is not approved; closing its connection";
    connect->close();
    return false;
}

bool PeerNetProcessorRoutes::dispatch(const ConnectPointer& connect, const PackagePointer& package,
    const std::function<void(const std::function<void()>& task)>& post) const
{
    if (routes_.isEmpty())
        return false;
    const Route route = find(package);
    if (!route)
        return true;
    // The QPointer alone would not keep the connection alive until the posted task runs; the
    // captured strong reference does.
    const PeerNetConnect::Pointer hold = connect->strongReference();
    post([hold, connect, package, route] { route(connect, package); });
    return true;
}

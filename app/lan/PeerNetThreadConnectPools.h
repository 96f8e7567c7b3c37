#pragma once

#include "PeerNetConnect.h"

#include <QList>
#include <QSharedPointer>
#include <QWeakPointer>

#include <functional>
#include <map>
#include <vector>

class PeerNetConnectPool;
class PeerNetThreadPool;
class QThread;

// The connect pool of each socket thread of a server or a client. Built one
// thread at a time by the owner's begin (before a server listens); afterwards
// each socket thread reads and releases only its own entry, so no lock is
// needed.
class PeerNetThreadConnectPools
{
public:
    using MakePool = std::function<QSharedPointer<PeerNetConnectPool>()>;

    // Runs makePool on every thread of the socket pool in turn and keeps what
    // it made under that thread.
    void build(const QSharedPointer<PeerNetThreadPool>& socketPool, const MakePool& makePool);
    // Releases each pool on its own thread (closing its connections there).
    void release();
    bool isBuilt() const { return socketPool_ != nullptr; }

    // On a socket thread: that thread's pool, null once released.
    QSharedPointer<PeerNetConnectPool> currentThreadPool();
    // The pools in map order (for lookups from any thread between begin and
    // destruction), the threads in index order, the pools still held.
    QList<QSharedPointer<PeerNetConnectPool>> pools() const;
    QList<QThread*> threads() const;
    int count() const;

    // Hands a callable to the socket thread of that index; what a connection
    // made there is given to run code on its own thread. It does not keep the
    // threads alive.
    PeerNetConnect::RunOnConnectThreadCallback runOnThread(int index) const;

private:
    QSharedPointer<PeerNetThreadPool> socketPool_;
    std::map<QThread*, QSharedPointer<PeerNetConnectPool>> pools_;
    std::vector<QThread*> threads_;
};

/*
 * Counts a server's connections and decides which newcomers get a place. admit() checks the
 * address's cap, then the unapproved share, then the total, and hands out a Ticket; approve()
 * later takes that ticket out of the unapproved share, and its destructor gives the place back.
 * One mutex guards the counters, the list and the tickets' state, and the methods ending in Locked
 * expect it to be held.
 */
#include "PeerNetAdmission.h"

#include "PeerNetConnect.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace {

QString keyOf(const QHostAddress& address)
{
    // An IPv4 peer on a dual-stack listener comes as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

PeerNetAdmission::Ticket::~Ticket()
{
    // The ticket refers to the admission weakly, so it may outlive it, and then there is nothing
    // to give back. release() runs before the members go, so the raw pointer in unapprovedOrder_
    // is removed while the ticket is still whole.
    if (const auto admission = admission_.lock())
        admission->release(*this);
}

void PeerNetAdmission::Ticket::approve()
{
    if (const auto admission = admission_.lock())
        admission->approve(*this);
}

void PeerNetAdmission::Ticket::bind(const QWeakPointer<PeerNetConnect>& connect)
{
    if (const auto admission = admission_.lock()) {
        // evictLocked() reads connect_ during another connection's admission, so it is set under
        // the admission's mutex.
        QMutexLocker locker(&admission->mutex_);
        connect_ = connect;
    }
}

PeerNetAdmission::PeerNetAdmission(const Limits& limits)
    : limits_(limits)
{
}

PeerNetAdmission::TicketPointer PeerNetAdmission::admit(const QHostAddress& address)
{
    const QString key = keyOf(address);
    QSharedPointer<PeerNetConnect> evicted;
    TicketPointer ticket;
    {
        QMutexLocker locker(&mutex_);
        if (unapprovedByAddress_.value(key) >= limits_.unapprovedPerAddress) {
            qWarning().noquote() << "PeerNetServer::incomingConnection: already" << limits_.unapprovedPerAddress
                                 << "unapproved connections from" << key << "; the new one is closed";
            return {};
        }
        if (unapproved_ >= limits_.unapproved) {
            // Eviction lowers total_ too: with the default limits, 64 places taken and 16 of them
            // unapproved, it leaves 63 and 15, and the newcomer passes the total check below.
            evicted = evictLocked(address);
            if (unapproved_ >= limits_.unapproved) {
                qWarning().noquote() << "PeerNetServer::incomingConnection: already" << limits_.unapproved
                                     << "unapproved connections; the new one from" << key << "is closed";
                return {};
            }
        }
        if (total_ >= limits_.total) {
            qWarning().noquote() << "PeerNetServer::incomingConnection: already" << limits_.total << "connections; the new one from" << key
                                 << "is closed";
        } else {
            ticket = std::make_shared<Ticket>();
            ticket->admission_ = shared_from_this();
            ticket->address_ = address;
            ++total_;
            ++unapproved_;
            ++unapprovedByAddress_[key];
            unapprovedOrder_.push_back(ticket.get());
        }
    }
    if (evicted) {
        qWarning().noquote() << "PeerNetServer::incomingConnection: the oldest unapproved connection from" << evicted->peerAddress()
                             << "is closed for a new one from" << key;
        // Closing waits until the mutex is free, because a ticket that goes with its connection
        // calls release(), which locks the same non-recursive mutex.
        evicted->close();
    }
    return ticket;
}

QSharedPointer<PeerNetConnect> PeerNetAdmission::evictLocked(const QHostAddress& newcomer)
{
    const QString newcomerKey = keyOf(newcomer);
    QString busiest;
    int most = 0;
    for (auto it = unapprovedByAddress_.cbegin(); it != unapprovedByAddress_.cend(); ++it) {
        if (it.key() != newcomerKey && it.value() > most) {
            most = it.value();
            busiest = it.key();
        }
    }
    // A newcomer from an address holding as many as any other gains nothing.
    if (most <= unapprovedByAddress_.value(newcomerKey))
        return {};
    for (auto it = unapprovedOrder_.begin(); it != unapprovedOrder_.end(); ++it) {
        Ticket* ticket = *it;
        if (keyOf(ticket->address_) != busiest)
            continue;
        QSharedPointer<PeerNetConnect> connect = ticket->connect_.toStrongRef();
        // A place not yet bound to a live connection is passed over, as there is nothing to close;
        // the next oldest of that address is tried.
        if (!connect)
            continue;
        // Its place is free now; the connection closes after the lock.
        ticket->counted_ = false;
        --total_;
        // This erases the list node that the iterator stands on, so the loop must end here. With
        // counted_ already false, a later approve() or release() of this ticket changes no
        // counter.
        leaveUnapprovedLocked(*ticket);
        return connect;
    }
    return {};
}

void PeerNetAdmission::approve(Ticket& ticket)
{
    QMutexLocker locker(&mutex_);
    if (ticket.approved_ || !ticket.counted_)
        return;
    ticket.approved_ = true;
    leaveUnapprovedLocked(ticket);
}

void PeerNetAdmission::leaveUnapprovedLocked(Ticket& ticket)
{
    unapprovedOrder_.remove(&ticket);
    --unapproved_;
    const QString key = keyOf(ticket.address_);
    if (--unapprovedByAddress_[key] <= 0)
        unapprovedByAddress_.remove(key);
}

void PeerNetAdmission::release(Ticket& ticket)
{
    QMutexLocker locker(&mutex_);
    if (!ticket.counted_)
        return;
    ticket.counted_ = false;
    --total_;
    // An approved ticket has already left the unapproved share, and taking it out again would
    // count it twice.
    if (!ticket.approved_)
        leaveUnapprovedLocked(ticket);
}

int PeerNetAdmission::connectionCount() const
{
    QMutexLocker locker(&mutex_);
    return total_;
}

int PeerNetAdmission::unapprovedCount() const
{
    QMutexLocker locker(&mutex_);
    return unapproved_;
}

#pragma once

#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QWeakPointer>

#include <list>
#include <memory>

class PeerNetConnect;

// The places of a listening server's connections. Until its handshake proves
// an approved certificate a connection is unapproved, and unapproved ones are
// held to a few per address and a share of the whole, so that strangers (or
// sockets that never start a handshake) cannot take the places that approved
// peers need: those keep the rest of the total. When the unapproved share is
// full, a newcomer from another address takes the place of the oldest
// unapproved connection of the address that holds the most; one from an
// address at its own cap is refused. Thread-safe: places are taken on the
// listener's thread and approved or given back on the connections' threads.
class PeerNetAdmission : public std::enable_shared_from_this<PeerNetAdmission>
{
public:
    struct Limits
    {
        int total = 64;
        int unapproved = 16;
        int unapprovedPerAddress = 4;
    };

    // One connection's place, given back when the last copy goes (with the
    // connection that holds it).
    class Ticket
    {
    public:
        ~Ticket();
        // The peer proved an approved certificate: the place leaves the
        // unapproved share. On the connection's thread; once.
        void approve();
        // The connection that holds the place, closed when it is taken back.
        void bind(const QWeakPointer<PeerNetConnect>& connect);

    private:
        friend class PeerNetAdmission;
        std::weak_ptr<PeerNetAdmission> admission_;
        QHostAddress address_;
        bool approved_ = false;
        bool counted_ = true;
        QWeakPointer<PeerNetConnect> connect_;
    };
    using TicketPointer = std::shared_ptr<Ticket>;

    explicit PeerNetAdmission(const Limits& limits);

    // A place for a connection from address; null when it is refused.
    TicketPointer admit(const QHostAddress& address);

    int connectionCount() const;
    int unapprovedCount() const;

private:
    void approve(Ticket& ticket);
    void release(Ticket& ticket);
    // The place no longer counts among the unapproved ones.
    void leaveUnapprovedLocked(Ticket& ticket);
    // Takes the oldest unapproved place of the address holding the most
    // (never newcomer's); the connection to close, null when none is bound.
    QSharedPointer<PeerNetConnect> evictLocked(const QHostAddress& newcomer);

    const Limits limits_;
    mutable QMutex mutex_;
    int total_ = 0;
    int unapproved_ = 0;
    QMap<QString, int> unapprovedByAddress_;
    // The unapproved places, oldest first.
    std::list<Ticket*> unapprovedOrder_;
};

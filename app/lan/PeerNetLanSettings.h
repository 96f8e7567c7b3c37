#pragma once

#include "LanAddressEntry.h"
#include "PeerNetLanNode.h"

#include <QHostAddress>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

class PeerNetTls;

// The settings of one PeerNetLan, held by shared pointer and read for the
// object's whole life.
struct PeerNetLanSettings
{
    using NodeCallback = std::function<void(const PeerNetLanNode& node)>;

    // Sent in every datagram and fed to the node mark.
    QString dutyMark;
    // The multicast group to join and to send to.
    QHostAddress multicastGroup;
    // The UDP port to bind and to send to (multicast, broadcast and unicast).
    quint16 multicastPort = 0;
    // Milliseconds between the end of one check step and the next.
    int checkInterval = 10000;
    // Milliseconds of silence after which a node is dropped.
    int nodeTimeout = 60000;
    NodeCallback lanNodeOnlineCallback;
    NodeCallback lanNodeActiveCallback;
    NodeCallback lanNodeOfflineCallback;
    std::function<void()> lanNodeListChangedCallback;
    // Threads of the processor pool, when this object creates it.
    int processorThreadCount = 1;

    // Where the usable interface addresses come from: empty takes
    // PeerNetLan::collectAddressEntries (a test gives loopback addresses other
    // than 127.0.0.1, which the real collection never lists).
    std::function<QList<LanAddressEntry>()> addressEntryCollection;
    // The identity whose fingerprint every datagram carries and the store that
    // tells trusted nodes; null takes PeerNetTls::current() at begin.
    QSharedPointer<PeerNetTls> tls;
    // What a datagram may make this side hold: a larger datagram is dropped
    // unread, addresses past the count are left out, a node past the count is
    // not recorded.
    int datagramMaximumBytes = 8 * 1024;
    int addressesPerNode = 32;
    int nodesMaximum = 256;
};

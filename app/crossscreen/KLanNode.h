#pragma once

#include "PeerNetLanNode.h"

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// One LAN node as discovery last heard it: another PC running this program, or
// this one (its own announcements come back to it). Travels through queued
// signals by value.
struct KLanNode
{
    // The node's unique mark, the key of the node list.
    QString nodeMarkSummary;
    // What the node's owner announces about itself (the clipboard link's user
    // info: pid, receiver RF address, host name).
    QString dutyMark;
    // The index of the last datagram accepted from the node.
    qint32 dataPackageIndex = 0;
    // When that datagram came, milliseconds since the epoch.
    qint64 lastSeenTime = 0;
    // The addresses the node announced for itself.
    QList<QHostAddress> ipList;
    // The node's app data (a text, perhaps empty).
    QVariant appendData;
    // Where the node is reached: the address its datagrams came from, when it
    // lies on a subnet of this PC; null otherwise.
    QHostAddress reachableAddress;
    bool isSelf = false;
    // The fingerprint of the certificate the node names; its connections must
    // prove it.
    QString fingerprint;
    // This PC's user approved that certificate: only such a node shares the
    // clipboard.
    bool trusted = false;

    static KLanNode fromPeerNetLanNode(const PeerNetLanNode& node);
    // The node's address as the controller uses it (empty when it has none).
    QString address() const;
    // One debug line naming the node.
    void debugPrint() const;
};

Q_DECLARE_METATYPE(KLanNode)

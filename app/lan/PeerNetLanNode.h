#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QVariant>

// One node that LAN node discovery heard: another running copy of the program
// (or this one, whose own datagrams come back to it).
struct PeerNetLanNode
{
    // The node's identity and the key of the node table.
    QString nodeMarkSummary;
    QString dutyMark;
    // The index of the last accepted datagram.
    qint32 dataPackageIndex = 0;
    // Milliseconds since the epoch (UTC) when the last accepted datagram came.
    qint64 lastSeenTime = 0;
    // The addresses the node announced, in its order (at most 32).
    QList<QHostAddress> ipList;
    QVariant appendData;
    // The address the node's datagrams came from, when it announced it and it
    // lies on a subnet of a local interface; null otherwise. A connection to the
    // node goes there.
    QHostAddress reachableAddress;
    bool isSelf = false;
    // The SHA-256 fingerprint of the certificate the node's datagrams name
    // (empty when they name none or a malformed one). Datagrams are not signed:
    // a connection to the node must prove this certificate.
    QString fingerprint;
    // The trust store approves that fingerprint: the user paired with this PC.
    bool trusted = false;
};

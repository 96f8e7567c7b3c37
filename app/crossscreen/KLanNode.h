#pragma once

#include "PeerNetLanNode.h"

#include <QMetaType>
#include <QString>

// One LAN node as discovery last heard it: another PC running this program, or
// this one (its own announcements come back to it). The library's record with
// the controller's reading of it; travels through queued signals by value.
// Fields (the library's): nodeMarkSummary, the key of the node list;
// dutyMark, for this program the clipboard link's user info (pid, receiver RF
// address, host name); dataPackageIndex and lastSeenTime of the last datagram
// accepted; ipList, the announced addresses; appendData, the app data text;
// reachableAddress, where the node is reached; isSelf; fingerprint, the
// certificate its connections must prove; trusted, this PC's user approved it.
struct KLanNode : PeerNetLanNode
{
    static KLanNode fromPeerNetLanNode(const PeerNetLanNode& node);
    // The node's address as the controller uses it (empty when it has none).
    QString address() const;
    // One debug line naming the node.
    void debugPrint() const;
};

Q_DECLARE_METATYPE(KLanNode)

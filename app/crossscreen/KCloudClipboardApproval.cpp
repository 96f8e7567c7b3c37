/*
 * Turns discovery's node list into the pairing's peer list and answers from the pairing whether a
 * node's certificate is approved, so no approval state is kept here.
 */
#include "KCloudClipboardApproval.h"

#include "KCloudClipboardDiscovery.h"
#include "KCloudClipboardNetworkMap.h"
#include "KCloudClipboardPairing.h"

KCloudClipboardApproval::KCloudClipboardApproval(QObject* owner)
    : mPairing(new KCloudClipboardPairing(owner))
{
}

bool KCloudClipboardApproval::isApproved(const KLanNode& node) const
{
    // An empty fingerprint counts as not approved, without asking the pairing.
    return !node.fingerprint.isEmpty() && mPairing->isApproved(node.fingerprint);
}

void KCloudClipboardApproval::publishPeers(const KCloudClipboardDiscovery& discovery,
                                           const KCloudClipboardNetworkMap& map)
{
    QList<KCloudClipboardPairing::Peer> peers;
    QString own;
    for (const KLanNode& node : discovery.nodes()) {
        if (node.isSelf) {
            // The first own node with an address decides; own nodes are never handed on as peers.
            if (own.isEmpty())
                own = node.address();
            continue;
        }
        const QStringList parts = KCloudClipboardDiscovery::dashParts(node.dutyMark);
        if (parts.size() < 3 || node.address().isEmpty())
            continue;
        KCloudClipboardPairing::Peer peer;
        peer.address = node.address();
        peer.hostName = KCloudClipboardDiscovery::deviceNameOf(parts);
        peer.fingerprint = node.fingerprint;
        // A stranger that names this PC's receiver is a candidate too, though
        // its app data is not taken before the approval.
        peer.candidate = parts.at(1).toLower() != map.memberKey() && map.sharesMouse(node, parts) && !isApproved(node);
        peers.append(peer);
    }
    // The restart precedes setPeers, so the list goes to the pairing already begun on the new
    // address. While discovery has no own address, the pairing is left as it is.
    if (!own.isEmpty() && mPairing->localIp() != own) {
        mPairing->end();
        mPairing->begin(own);
    }
    mPairing->setPeers(peers);
}

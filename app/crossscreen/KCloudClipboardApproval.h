#pragma once

#include "KLanNode.h"

class KCloudClipboardDiscovery;
class KCloudClipboardNetworkMap;
class KCloudClipboardPairing;
class QObject;

// Which of the PCs discovery reports this PC's user approved, and which are up
// for approval. Discovery datagrams prove nothing: a PC counts as approved only
// once its certificate is in the trust store (the pairing,
// KCloudClipboardPairing, puts it there); a PC of this mouse that is not
// approved yet is a candidate the page offers to pair with.
class KCloudClipboardApproval
{
public:
    // The pairing is made as a child of owner.
    explicit KCloudClipboardApproval(QObject* owner);

    KCloudClipboardPairing* pairing() const { return mPairing; }
    bool isApproved(const KLanNode& node) const;
    // Hands the pairing the other PCs discovery knows, each marked a candidate
    // when it shares the mouse with this PC and is not approved yet, and
    // begins the pairing again on this PC's address when discovery's changed.
    void publishPeers(const KCloudClipboardDiscovery& discovery, const KCloudClipboardNetworkMap& map);

private:
    KCloudClipboardPairing* mPairing;
};

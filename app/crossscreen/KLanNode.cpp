#include "KLanNode.h"

#include <QDebug>

KLanNode KLanNode::fromPeerNetLanNode(const PeerNetLanNode& node)
{
    KLanNode converted;
    static_cast<PeerNetLanNode&>(converted) = node;
    return converted;
}

QString KLanNode::address() const
{
    return reachableAddress.isNull() ? QString() : reachableAddress.toString();
}

void KLanNode::debugPrint() const
{
    qDebug() << "nodeMarkSummary:" << nodeMarkSummary << "dutyMark:" << dutyMark << "matchAddress:"
             << reachableAddress << "ipList:" << ipList << "lastActiveTime:" << lastSeenTime << "isSelf"
             << isSelf << "trusted" << trusted;
}

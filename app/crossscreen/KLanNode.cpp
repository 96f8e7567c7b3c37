#include "KLanNode.h"

#include <QDebug>

KLanNode KLanNode::fromPeerNetLanNode(const PeerNetLanNode& node)
{
    KLanNode converted;
    converted.nodeMarkSummary = node.nodeMarkSummary;
    converted.dutyMark = node.dutyMark;
    converted.dataPackageIndex = node.dataPackageIndex;
    converted.lastSeenTime = node.lastSeenTime;
    converted.ipList = node.ipList;
    converted.appendData = node.appendData;
    converted.reachableAddress = node.reachableAddress;
    converted.isSelf = node.isSelf;
    converted.fingerprint = node.fingerprint;
    converted.trusted = node.trusted;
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

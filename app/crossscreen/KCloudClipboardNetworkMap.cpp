/*
 * Matches nodes to receivers by comparing 8-character RF pieces with duty mark members, both in
 * lower case. The RF buffer fixes the row numbers, so build() yields nothing until setRfBuffer()
 * or takePeerAppData() has filled it.
 */
#include "KCloudClipboardNetworkMap.h"

#include "KCloudClipboardApproval.h"
#include "KCloudClipboardDiscovery.h"

bool KCloudClipboardNetworkMap::setUserInfo(const QString& text)
{
    const QStringList parts = KCloudClipboardDiscovery::dashParts(text);
    if (parts.size() < 3)
        return false;
    mGroupKey = parts.at(0);
    mMemberKey = parts.at(1).toLower();
    return true;
}

void KCloudClipboardNetworkMap::clear()
{
    // The group and member keys survive.
    mRfBuffer.clear();
    mDeviceMap.clear();
}

bool KCloudClipboardNetworkMap::sharesMouse(const KLanNode& node, const QStringList& parts) const
{
    // Reads parts 0 and 1 unchecked, so callers must verify the length first.
    return parts.at(0) == mGroupKey
        && (mRfBuffer.contains(parts.at(1).toLower())
            || KCloudClipboardDiscovery::announcedRfBuffer(node).contains(mMemberKey));
}

int KCloudClipboardNetworkMap::takePeerAppData(const QString& appData, const QString& peerMemberKey,
                                               QByteArray* array)
{
    if (!appData.isEmpty()) {
        const QStringList parts = KCloudClipboardDiscovery::dashParts(appData);
        if (parts.size() >= 2) {
            const QStringList pieces = KCloudClipboardDiscovery::rfPieces(parts.at(0));
            // The array is written only on this path.
            if (pieces.contains(mMemberKey)) {
                mRfBuffer = pieces;
                *array = QByteArray::fromHex(parts.at(1).toLatin1());
                return 2;
            }
        }
        // Data that is present but does not name this PC ends here; the receiver check below
        // serves empty data only.
        return 0;
    }
    return mRfBuffer.contains(peerMemberKey) ? 1 : 0;
}

bool KCloudClipboardNetworkMap::build(const KCloudClipboardDiscovery& discovery,
                                      const KCloudClipboardApproval& approval)
{
    if (mRfBuffer.isEmpty())
        return false;
    mDeviceMap.clear();
    QMap<int, bool> approvedEntry;
    for (const KLanNode& node : discovery.nodes()) {
        const QStringList parts = KCloudClipboardDiscovery::dashParts(node.dutyMark);
        if (parts.size() < 3 || node.address().isEmpty())
            continue;
        // A receiver listed twice gets only its first row.
        const int index = mRfBuffer.indexOf(parts.at(1).toLower());
        if (index < 0)
            continue;
        const bool approved = node.isSelf || approval.isApproved(node);
        // If an approved node holds row 1, an unapproved one naming the same receiver is skipped;
        // in the reverse order the approved node overwrites it. Between equals the later node
        // wins.
        if (approvedEntry.value(index) && !approved)
            continue;
        mDeviceMap[index] = QStringList{node.address(), KCloudClipboardDiscovery::deviceNameOf(parts)};
        approvedEntry[index] = approved;
    }
    if (mDeviceMap.isEmpty())
        return false;
    const QString local = discovery.localIp();
    // On a false result the new map still stays readable through deviceMap().
    bool named = local.isEmpty();
    for (const QStringList& entry : qAsConst(mDeviceMap))
        named = named || entry.value(0) == local;
    return named;
}

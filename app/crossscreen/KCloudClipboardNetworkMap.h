#pragma once

#include "KLanNode.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class KCloudClipboardApproval;
class KCloudClipboardDiscovery;

// Where the PCs of one cross-screen mouse are: this PC's group and member key
// (the first two parts of its user info), the RF buffer (the receivers of the
// mouse's PCs in their arrangement's order: this PC's own app data, or the one
// an approved peer announced naming this PC's receiver) and the LAN map built
// from it, receiver index to {IP address, host name}.
class KCloudClipboardNetworkMap
{
public:
    // False, nothing changed, when the user info has fewer than three parts.
    bool setUserInfo(const QString& text);
    QString groupKey() const { return mGroupKey; }
    QString memberKey() const { return mMemberKey; }

    QStringList rfBuffer() const { return mRfBuffer; }
    void setRfBuffer(const QStringList& pieces) { mRfBuffer = pieces; }
    QMap<int, QStringList> deviceMap() const { return mDeviceMap; }
    // Forgets the RF buffer and the LAN map.
    void clear();

    // Whether a node of this PC's group shares the mouse with this PC by its
    // receivers: its receiver is in this PC's RF buffer, or the RF buffer its
    // app data announces holds this PC's. parts: its duty mark's.
    bool sharesMouse(const KLanNode& node, const QStringList& parts) const;

    // An approved peer's app data: 2 when its RF buffer names this PC's
    // receiver (it becomes this PC's, array the peer's arrangement), 1 when it
    // announces none and its receiver is in this PC's RF buffer, else 0.
    int takePeerAppData(const QString& appData, const QString& peerMemberKey, QByteArray* array);

    // Builds the LAN map from the nodes discovery knows (unless there is no RF
    // buffer): a node nobody approved may name a free row, never take over the
    // row of an approved PC or this one. True when the map is to be published:
    // it holds a row and one of its rows is this PC's (or this PC's address is
    // not known).
    bool build(const KCloudClipboardDiscovery& discovery, const KCloudClipboardApproval& approval);

private:
    QString mGroupKey;
    QString mMemberKey;
    QStringList mRfBuffer;
    QMap<int, QStringList> mDeviceMap;
};

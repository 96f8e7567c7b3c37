/*
 * Compares addresses as parsed values, not as text, and refuses at the first check that fails.
 */
#include "KOLEClipboardPeer.h"

#include "PeerNetConnect.h"

#include <QHostAddress>

bool KOLEClipboardPeer::sameAddress(const QString& a, const QString& b)
{
    const QHostAddress first(a);
    // An IPv4-mapped IPv6 address equals its plain IPv4 form; text that does not parse matches
    // nothing.
    return !first.isNull() && first.isEqual(QHostAddress(b), QHostAddress::TolerantConversion);
}

bool KOLEClipboardPeer::isPairedPeer(const QPointer<PeerNetConnect>& connect, const KOLEClipboardEndpoints& endpoints)
{
    if (!connect)
        return false;
    if (!sameAddress(connect->peerHostAddress().toString(), endpoints.remoteIp))
        return false;
    return endpoints.remotePeerId.isEmpty() || connect->provedPeerId() == endpoints.remotePeerId;
}

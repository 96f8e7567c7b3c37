#pragma once

#include "KOLEClipboardEndpoints.h"

#include <QPointer>

class PeerNetConnect;

// Whether a connection is the paired peer's: its address is the endpoints'
// remoteIp and, when the endpoints name one, it proved that peer id.
namespace KOLEClipboardPeer {
bool isPairedPeer(const QPointer<PeerNetConnect>& connect, const KOLEClipboardEndpoints& endpoints);
bool sameAddress(const QString& a, const QString& b);
}

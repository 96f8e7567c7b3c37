#pragma once

#include "PeerNetProcessor.h"

#include <QString>
#include <QVariantMap>

// The pairing requests of the other PCs: the one action the LAN library lets a
// PC reach that this PC's user has not approved. Each request names its step
// ("request", "accept" or "refuse"); who sends it is the certificate its
// connection proved, never what the message claims. Runs on the LAN library's
// threads; the step goes on as a signal.
class KCloudClipboardPairingServer : public PeerNetProcessor
{
    Q_OBJECT
public:
    KCloudClipboardPairingServer();

signals:
    void stepReceived(QString fingerprint, QString step);

public slots:
    void peerNetPairingRequest(const QVariantMap& received, QVariantMap& send);
};

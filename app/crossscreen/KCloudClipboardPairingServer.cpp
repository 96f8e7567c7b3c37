#include "KCloudClipboardPairingServer.h"

#include "PeerNetConnect.h"

KCloudClipboardPairingServer::KCloudClipboardPairingServer()
    : PeerNetProcessor(false)
{
}

void KCloudClipboardPairingServer::peerNetPairingRequest(const QVariantMap& received, QVariantMap& send)
{
    const QPointer<PeerNetConnect> connect = currentThreadConnect();
    const QString fingerprint = connect ? connect->provedPeerId() : QString();
    const QString step = received.value(QStringLiteral("step")).toString();
    const bool known = step == QLatin1String("request") || step == QLatin1String("accept")
        || step == QLatin1String("refuse");
    send.insert(QStringLiteral("succeed"), known && !fingerprint.isEmpty());
    send.insert(QStringLiteral("message"), known ? QString() : QStringLiteral("unknown step"));
    if (known && !fingerprint.isEmpty())
        emit stepReceived(fingerprint, step);
}

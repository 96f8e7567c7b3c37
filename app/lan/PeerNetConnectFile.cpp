// File transfer over a connection: serving the peer's requests for the next
// chunk of a file, and writing the chunks of files received.
#include "PeerNetConnect.h"

#include <QDebug>

bool PeerNetConnect::onFileDataRequest(const QSharedPointer<PeerNetPackage>& request)
{
    qWarning() << "PeerNetConnect::onTcpSocketReadyRead: Not contains file, randomFlag:" << request->randomFlag;
    return true;
}

void PeerNetConnect::onFileDataTransportPackageReceived(const QSharedPointer<PeerNetPackage>& package, bool notify)
{
    Q_UNUSED(notify)
    qWarning().noquote() << "PeerNetConnect::onFileDataTransportPackageReceived: this connection receives no files,"
                         << "randomFlag:" << package->randomFlag;
}

#include "ClipboardTestSlots.h"

#include <QFile>

void ClipboardTestSlots::Client::setRemote(const QString& ip, int port)
{
    slots_->remotes.append(QStringLiteral("%1 %2:%3").arg(port_).arg(ip).arg(port));
}

bool ClipboardTestSlots::Client::requireFile(const QString& filePath)
{
    slots_->requests.append(QStringLiteral("%1 %2").arg(port_).arg(filePath));
    KOLEClipboardReceiveBuffer* buffer = slots_->bufferOf(port_);
    if (!slots_->serving || !buffer)
        return true;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        buffer->append(file.readAll());
    buffer->append(slots_->trailingBytes);
    return true;
}

bool ClipboardTestSlots::Client::sendDeviceArray(const QByteArray& array)
{
    slots_->deviceArrays.append(array);
    return true;
}

std::unique_ptr<KOLEClipboardSlotClient> ClipboardTestSlots::createClient(const KOLEClipboardEndpoints& endpoints)
{
    return std::make_unique<Client>(this, endpoints.localFilePort);
}

std::unique_ptr<KOLEClipboardSlotServer> ClipboardTestSlots::createFileServer(const KOLEClipboardEndpoints& endpoints)
{
    auto server = std::make_unique<Server>(!refusedPorts.contains(endpoints.localFilePort));
    servers_.insert(endpoints.localFilePort, &server->receiveBuffer());
    return server;
}

#include "ClipboardTestSlots.h"

#include <QFile>

void ClipboardTestSlots::Client::setRemote(const QString& ip, int port)
{
    slots_->remotes.append(QStringLiteral("%1 %2:%3").arg(port_).arg(ip).arg(port));
}

bool ClipboardTestSlots::Client::requireFile(const QString& filePath)
{
    {
        QMutexLocker lock(&slots_->mutex_);
        slots_->requests.append(QStringLiteral("%1 %2").arg(port_).arg(filePath));
        if (slots_->serving && slots_->holding) {
            slots_->held_.append({port_, filePath});
            return true;
        }
    }
    if (slots_->serving)
        slots_->serve(port_, filePath);
    return true;
}

void ClipboardTestSlots::serve(int port, const QString& filePath)
{
    KOLEClipboardReceiveBuffer* buffer = bufferOf(port);
    if (!buffer)
        return;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        buffer->append(file.readAll());
    buffer->append(trailingBytes);
}

int ClipboardTestSlots::heldCount() const
{
    QMutexLocker lock(&mutex_);
    return held_.size();
}

int ClipboardTestSlots::requestCount() const
{
    QMutexLocker lock(&mutex_);
    return requests.size();
}

void ClipboardTestSlots::releaseHeld()
{
    QList<QPair<int, QString>> held;
    {
        QMutexLocker lock(&mutex_);
        holding = false;
        held.swap(held_);
    }
    for (const auto& request : held)
        serve(request.first, request.second);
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

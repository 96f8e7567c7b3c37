#include "KOLEClipboardClient.h"

#include "KOLEClipboardReceiveFolder.h"
#include "PeerNetClient.h"
#include "PeerNetPackage.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QByteArray compact(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

QSharedPointer<PeerNetClient> newClient(bool fileTransfer, const KOLEClipboardEndpoints& endpoints)
{
    QSharedPointer<PeerNetClient> client = PeerNetClient::createClient(fileTransfer);
    if (!endpoints.sourceIp.isEmpty())
        client->connectSettings()->localAddress = QHostAddress(endpoints.sourceIp);
    // Only the paired peer may answer at its address.
    if (!endpoints.remotePeerId.isEmpty()) {
        const QString peerId = endpoints.remotePeerId;
        client->clientSettings()->expectedPeerIds = [peerId](const QString&, quint16) {
            return QStringList{peerId};
        };
    }
    return client;
}
} // namespace

KOLEClipboardClient::KOLEClipboardClient(const KOLEClipboardEndpoints& endpoints)
    : endpoints_(endpoints)
{
}

// Releasing the LAN clients closes their connections; outstanding callbacks are
// not called.
KOLEClipboardClient::~KOLEClipboardClient()
{
    QSharedPointer<PeerNetClient> message;
    QSharedPointer<PeerNetClient> file;
    {
        QMutexLocker lock(&mutex_);
        message.swap(messageClient_);
        file.swap(fileClient_);
    }
}

KOLEClipboardEndpoints KOLEClipboardClient::endpoints() const
{
    QMutexLocker lock(&mutex_);
    return endpoints_;
}

void KOLEClipboardClient::setRemote(const QString& ip, int port)
{
    QMutexLocker lock(&mutex_);
    endpoints_.remoteIp = ip;
    endpoints_.remoteMsgPort = std::uint16_t(port);
}

bool KOLEClipboardClient::sendPayloadData(const QString& action, const QByteArray& payload)
{
    const KOLEClipboardEndpoints endpoints = this->endpoints();
    QSharedPointer<PeerNetClient> client = newClient(false, endpoints);
    QSharedPointer<PeerNetClient> previous;
    {
        QMutexLocker lock(&mutex_);
        previous = messageClient_;
        messageClient_ = client;
    }
    previous.reset();
    if (!client->begin()) {
        qWarning() << "[Client]" << "client_: begin fail";
        return false;
    }
    const QString ip = endpoints.remoteIp;
    const quint16 port = endpoints.remoteMsgPort;
    client->sendPayloadData(
        ip, port, action, payload, {},
        [ip, port, action](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& reply) {
            const QVariantMap answer = QJsonDocument::fromJson(reply->payloadData).object().toVariantMap();
            qDebug().noquote() << "[Client]" << "[Info] " << ip << port << action
                               << (answer.value(QStringLiteral("succeed")).toBool() ? "true" : "false")
                               << answer.value(QStringLiteral("message")).toString();
        },
        [ip, port, action](const QPointer<PeerNetConnect>&) {
            qWarning().noquote() << "[Client]" << "[Error] " << ip << port << action;
        });
    return true;
}

bool KOLEClipboardClient::sendText(const QString& text)
{
    return sendPayloadData(QStringLiteral("SetClipboardToText"), compact({{QStringLiteral("text"), text}}));
}

bool KOLEClipboardClient::sendImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return sendPayloadData(QStringLiteral("SetClipboardToImage"), png);
}

bool KOLEClipboardClient::sendFiles(const KClipboardFiles& files)
{
    const KOLEClipboardEndpoints endpoints = this->endpoints();
    QJsonObject message;
    message.insert(QStringLiteral("ip"), endpoints.localIp);
    message.insert(QStringLiteral("port"), int(endpoints.localFilePort));
    message.insert(QStringLiteral("filePath"), files.toJson());
    return sendPayloadData(QStringLiteral("SetClipboardToFiles"),
                           QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool KOLEClipboardClient::requireFile(const QString& filePath)
{
    const KOLEClipboardEndpoints endpoints = this->endpoints();
    // The folder holds only what arrived since this slot's last request.
    const QString folder = KOLEClipboardReceiveFolder::prepare(endpoints.localFilePort);
    if (!folder.isEmpty()) {
        QDir receive(folder);
        for (const QString& name : receive.entryList(QDir::Files))
            receive.remove(name);
    }
    return sendPayloadData(QStringLiteral("requireFile"),
                           compact({{QStringLiteral("ip"), endpoints.localIp},
                                    {QStringLiteral("port"), int(endpoints.localFilePort)},
                                    {QStringLiteral("filePath"), filePath}}));
}

bool KOLEClipboardClient::sendDeviceArray(const QByteArray& array)
{
    return sendPayloadData(QStringLiteral("SetDeviceArray"), array);
}

bool KOLEClipboardClient::claimForFile()
{
    bool free = false;
    return sendingFile_.compare_exchange_strong(free, true);
}

bool KOLEClipboardClient::sendFile(const QString& ip, int port, const QString& filePath)
{
    QSharedPointer<PeerNetClient> client = newClient(true, endpoints());
    client->connectSettings()->waitReplyTimeoutMs = fileReplyWaitMs;
    QSharedPointer<PeerNetClient> previous;
    {
        QMutexLocker lock(&mutex_);
        previous = fileClient_;
        fileClient_ = client;
    }
    previous.reset();
    if (!client->begin()) {
        qWarning() << "[Client]" << "client_: begin fail";
        sendingFile_.store(false);
        return false;
    }
    if (!client->waitForCreateConnect(ip, quint16(port), fileConnectWaitMs)) {
        sendingFile_.store(false);
        return false;
    }
    sendingFile_.store(true);
    std::atomic<bool>* sending = &sendingFile_;
    const qint32 request = client->sendFileData(
        ip, quint16(port), QStringLiteral("sendFile"), QFileInfo(filePath), {},
        [sending, ip, port, filePath](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) {
            sending->store(false);
            qDebug().noquote() << "[Client]" << "[Info] sendFileData" << ip << port << filePath;
        },
        [sending, ip, port, filePath](const QPointer<PeerNetConnect>&) {
            sending->store(false);
            qWarning().noquote() << "[Client]" << "[Error] sendFileData fail" << ip << port << filePath;
        });
    qDebug().noquote() << "[Client]" << this << ip << port << filePath << "Client: sendFileData reply:" << request;
    if (request == 0)
        sendingFile_.store(false);
    return true;
}

#pragma once

#include "KClipboardFiles.h"
#include "KOLEClipboardEndpoints.h"
#include "PeerNetProcessor.h"

#include <QImage>
#include <QMutex>
#include <QSet>
#include <QSharedPointer>

class PeerNetServer;

// The receiving side of the clipboard messages: listens on localIp:localMsgPort
// and turns each request of the paired peer into a signal before it replies.
// A request from any other address (or, when the endpoints name one, another
// peer id) has no effect and causes no signal. "requireFile" is served only
// for a path of a list this side offered, that exists, to the requester's own
// address and one of its three file ports.
// The handlers run on the LAN library's threads, several at once.
class KOLEClipboardMsgServer : public PeerNetProcessor
{
    Q_OBJECT
public:
    explicit KOLEClipboardMsgServer(const KOLEClipboardEndpoints& endpoints);
    ~KOLEClipboardMsgServer() override;

    bool begin();
    quint16 listeningPort() const;
    // Adds every entry's full path of the list to the paths the peer may ask for.
    void setSharedFiles(const KClipboardFiles& files);

signals:
    void sigSetClipboardToText(QString text);
    void sigSetClipboardToImage(QImage image);
    void sigSetClipboardToFiles(KClipboardFiles fileList, QString fromIP, int port);
    void sigDeviceArray(QByteArray array);
    void sigSendRequireFile(QString ip, int port, QString filePath);

public slots:
    void SetClipboardToText(QVariantMap received, QVariantMap& send);
    void SetClipboardToImage(QByteArray received, QVariantMap& send);
    void SetClipboardToFiles(QVariantMap received, QVariantMap& send);
    void SetDeviceArray(QByteArray received, QVariantMap& send);
    void requireFile(QVariantMap received, QVariantMap& send);

private:
    // False, with the refusal in send, for anyone but the paired peer.
    bool fromPairedPeer(QVariantMap& send) const;

    KOLEClipboardEndpoints endpoints_;
    QSharedPointer<PeerNetServer> server_;
    QMutex sharedMutex_;
    QSet<QString> sharedPaths_;
};

#pragma once

#include "KClipboardFiles.h"
#include "KOLEClipboardEndpoints.h"

#include <QImage>
#include <QObject>
#include <QVector>

#include <atomic>
#include <memory>

class KOLEClipboardClient;
class KOLEClipboardDll4Qt;
class KOLEClipboardMsgServer;
class KOLEClipboardSlotFactory;

// Keeps this PC's clipboard and the peer's in step: what the user copies here
// goes to the peer (mode 0 at once; any other mode keeps the latest change
// until sendClipboard or sendClipboardTo), what the peer sends is put on the
// clipboard while active, and a file the peer pastes is sent when it asks.
// Owns the message server, five clients and the clipboard facade with its
// receive slots. A text or image just set from the peer is not sent back.
// Lives on the GUI thread; the file requests run on the server's threads.
class KOLEClipboardMgr : public QObject
{
    Q_OBJECT
public:
    static constexpr int clientCount = 5;

    // Without a factory the receive slots are the LAN library's.
    KOLEClipboardMgr(const KOLEClipboardEndpoints& endpoints, int mode, KOLEClipboardSlotFactory* slotFactory = nullptr);
    ~KOLEClipboardMgr() override;

    virtual bool begin();
    virtual void stop();
    virtual int sendClipboard();
    virtual int sendClipboardTo(QString ip, int port);
    virtual int sendDeviceArray(QByteArray array, QString ip);

    bool isActive() const { return active_.load(); }
    KOLEClipboardMsgServer* msgServer() const { return msgServer_.get(); }
    KOLEClipboardDll4Qt* watcher() const { return watcher_.get(); }
    KOLEClipboardClient* client(int index) const { return clients_.value(index); }

signals:
    void sigLog(QString msg);
    void sigLogWithStatus(bool status, QString msg);
    void sigUpdatArray(QByteArray array);

private:
    enum PendingKind { PendingText = 0, PendingImage = 1, PendingFiles = 2 };

    KOLEClipboardClient* freeClient() const;
    void onLocalText(const QString& text);
    void onLocalImage(const QImage& image);
    void onLocalFiles(const KClipboardFiles& files);
    void onPeerText(const QString& text);
    void onPeerImage(const QImage& image);
    void onPeerFiles(const KClipboardFiles& files, const QString& fromIp, int port);
    void onRequireFile(const QString& ip, int port, const QString& filePath);
    void sendPending(KOLEClipboardClient* client);

    KOLEClipboardEndpoints endpoints_;
    std::unique_ptr<KOLEClipboardSlotFactory> ownSlots_;
    std::unique_ptr<KOLEClipboardMsgServer> msgServer_;
    QVector<KOLEClipboardClient*> clients_;
    std::unique_ptr<KOLEClipboardDll4Qt> watcher_;
    std::atomic<bool> active_{false};
    int mode_ = 0;
    bool pendingSent_ = true;
    int pendingKind_ = PendingText;
    QString pendingText_;
    QImage pendingImage_;
    KClipboardFiles pendingFiles_;
    // What the peer last put on this clipboard, until the watcher reports it.
    QString fromPeerText_;
    QImage fromPeerImage_;
};

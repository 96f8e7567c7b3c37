#pragma once

// A clipboard sharing controller of its own over the fake discovery facade: the
// test plays the LAN's nodes; the managers the controller makes are recorded
// (their receive slots play the peer, nothing is put on a clipboard), or, after
// makeRealManagers, are the program's own; the TLS scheme and trust store live
// in a temporary folder.

#include "ClipboardTestSlots.h"
#include "FakeLanNode.h"
#include "KCloudClipboard.h"
#include "KCloudClipboardPairing.h"
#include "KOLEClipboardMgr.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

class RecordingClipboardMgr : public KOLEClipboardMgr
{
    Q_OBJECT
public:
    RecordingClipboardMgr(const KOLEClipboardEndpoints& endpoints, int mode, KOLEClipboardSlotFactory* slotFactory)
        : KOLEClipboardMgr(endpoints, mode, slotFactory)
        , endpoints(endpoints)
    {
    }
    bool begin() override { return true; }
    int sendClipboardTo(QString ip, int port) override
    {
        sentTo << ip + QLatin1Char(':') + QString::number(port);
        return 1;
    }

    KOLEClipboardEndpoints endpoints;
    QStringList sentTo;
};

class CloudClipboardRig
{
public:
    // subnet "127.0.57": this PC is .2 (or ownHost), its peers the others.
    explicit CloudClipboardRig(const QString& subnet, const QString& folderPath = QString(), int ownHost = 2)
        : subnet(subnet)
        , ownHost(ownHost)
    {
        tls = PeerNetTls::fromFolder(folderPath.isEmpty() ? folder.filePath(QStringLiteral("me")) : folderPath);
        PeerNetTls::install(tls);
        controller = std::make_unique<KCloudClipboard>();
        controller->setTls(tls);
        controller->setLanNodeFactory([this] {
            lan = new FakeLanNode;
            lan->failsToStart = lanFailsToStart;
            return static_cast<KLanNodeDll4Qt*>(lan.data());
        });
        controller->setManagerFactory([this](const KOLEClipboardEndpoints& endpoints, int mode) {
            ++managersMade;
            if (realManagers)
                return new KOLEClipboardMgr(endpoints, mode);
            auto* made = new RecordingClipboardMgr(endpoints, mode, &testSlots);
            managers.append(made);
            return static_cast<KOLEClipboardMgr*>(made);
        });
    }
    ~CloudClipboardRig()
    {
        controller.reset();
        PeerNetTls::install(nullptr);
    }

    QString address(int host) const { return subnet + QLatin1Char('.') + QString::number(host); }
    static QString userInfo(const QString& rf, const QString& host = QStringLiteral("DESK"))
    {
        return QStringLiteral("4d2-") + rf + QLatin1Char('-') + host;
    }

    // Started with this PC's receiver (000000ff unless given), its own node heard.
    void start(int mode = 1, const QString& rf = QStringLiteral("000000ff"), const QString& host = QStringLiteral("DESK"))
    {
        controller->setUserInfo(userInfo(rf, host));
        controller->begin(mode);
        KLanNode self = FakeLanNode::node(QStringLiteral("self"), userInfo(rf, host), address(ownHost), QString(), true);
        self.fingerprint = tls->identity().fingerprint();
        lan->arrive(self);
    }
    void approve(const QString& mark, const QString& host = QStringLiteral("PC-2"))
    {
        tls->trustStore()->add(FakeLanNode::fingerprintOf(mark), host, QDateTime::currentDateTimeUtc());
    }
    // The managers are the program's own (the LAN library's receive slots, the
    // desktop's clipboard), and this PC's connections leave from its address,
    // as two PCs on one machine's loopback need.
    void makeRealManagers()
    {
        realManagers = true;
        controller->setLanAddress(QHostAddress(address(ownHost)));
    }
    RecordingClipboardMgr* manager() const { return qobject_cast<RecordingClipboardMgr*>(controller->manager()); }

    QString subnet;
    int ownHost;
    QTemporaryDir folder;
    QSharedPointer<PeerNetTls> tls;
    ClipboardTestSlots testSlots;
    std::unique_ptr<KCloudClipboard> controller;
    QPointer<FakeLanNode> lan;
    bool lanFailsToStart = false;
    bool realManagers = false;
    QList<QPointer<RecordingClipboardMgr>> managers;
    int managersMade = 0;
};

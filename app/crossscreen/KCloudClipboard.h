#pragma once

#include "KCloudClipboardApproval.h"
#include "KCloudClipboardDiscovery.h"
#include "KCloudClipboardNetworkMap.h"
#include "KLanNode.h"
#include "KOLEClipboardEndpoints.h"

#include <QByteArray>
#include <QMap>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class KCloudClipboardPairing;
class KLanNodeDll4Qt;
class KOLEClipboardMgr;
class PeerNetTls;

// The controller of clipboard sharing between the PCs of one cross-screen
// mouse. It announces this PC on the LAN (the user info as discovery's duty
// mark, the app data as its append data), watches the nodes discovery reports,
// and shares the clipboard with one peer: a node of the same mouse (its user
// info's first part equals ours) whose app data names this PC's receiver, or,
// announcing none, whose receiver is in this PC's RF buffer. From the peers'
// data it gives the cross-screen manager the RF buffer and arrangement of a peer
// that knows this PC (sigUpdateRFBuffer) and the LAN map, receiver index to
// {IP address, host name} (sigUpdateDevice).
//
// Discovery datagrams prove nothing, so a qualifying node gets a clipboard
// sharing manager only once this PC's user approved its certificate (the
// pairing, KCloudClipboardPairing); until then it may name a row of the LAN map
// and gets nothing. The clipboard goes only to the approved peer it pairs with.
//
// The discovery (KCloudClipboardDiscovery), the approval
// (KCloudClipboardApproval) and the LAN map (KCloudClipboardNetworkMap) are
// classes of their own; this one decides with them whom to pair with and runs
// the clipboard sharing manager of that peer.
//
// One object per process (getInstance); tests make their own. GUI thread.
class KCloudClipboard : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 MessagePort = 33333;
    static constexpr quint16 FilePort = 34333;

    using LanNodeFactory = KCloudClipboardDiscovery::LanNodeFactory;
    using ManagerFactory = std::function<KOLEClipboardMgr*(const KOLEClipboardEndpoints& endpoints, int mode)>;

    static KCloudClipboard* getInstance();

    explicit KCloudClipboard(QObject* parent = nullptr);
    ~KCloudClipboard() override;

    // Seams of the program's start and of the tests: the discovery facade made
    // at each begin, the manager made for an approved peer, the TLS scheme of
    // discovery and the pairing (null: the process's).
    void setLanNodeFactory(LanNodeFactory factory);
    void setManagerFactory(ManagerFactory factory);
    void setTls(QSharedPointer<PeerNetTls> tls);

    // The variable naming this PC's LAN address (IPv4) where the system's
    // choice will not do: several kbay on one machine, each on a loopback
    // address of its own, or a PC whose LAN is not where its default route
    // goes. Unset: discovery sends on every usable interface and connections
    // start from the system's choice.
    static constexpr const char* LanAddressVariable = "KBAY_LAN_ADDRESS";
    // The address the variable names; null when unset or not an IPv4 address
    // (then logged).
    static QHostAddress configuredLanAddress();
    // Discovery sends only from this address (taken at the next begin), and
    // the pairing and clipboard clients connect from it, so that the peer
    // sees the address discovery announced. Null: the system's. A new
    // controller takes configuredLanAddress().
    void setLanAddress(const QHostAddress& address);
    QHostAddress lanAddress() const { return mLanAddress; }

    void setUserInfo(const QString& text);
    void begin(int mode);
    void stop();
    void setAppData(const QString& text);
    // The clipboard to the PC at ip: only the approved peer this PC pairs with.
    bool sendClipboard(const QString& ip);
    bool sendClipboard();
    bool sendDeviceArray(const QByteArray& array);
    void connectToPeer(const QString& ip);
    void updateFileIP(const QString& ip);
    QString localIp() const;
    QString userInfo() const { return mUserInfo; }
    bool isRunning() const { return mIsBegin; }
    // Whether the LAN discovery of the last begin started (false while idle).
    bool lanStarted() const { return mIsBegin && mLanStarted; }
    bool isConnected() const { return mIsConnected; }
    QString remoteIp() const { return mRemoteIp; }
    KOLEClipboardMgr* manager() const { return mMgr; }
    KLanNodeDll4Qt* lanNode() const { return mDiscovery->lanNode(); }
    KCloudClipboardPairing* pairing() const { return mApproval.pairing(); }
    QMap<int, QStringList> deviceMap() const { return mMap.deviceMap(); }
    QStringList rfBuffer() const { return mMap.rfBuffer(); }

    void beginOleClipboard(const QString& localIp, const QString& remoteIp);
    void closeOleClipboard();

signals:
    void sigConnectChanged(bool isConnected, QString remoteIp);
    void sigMsg(QString msg);
    void sigUpdateArray(QByteArray array);
    void sigUpdateDevice(QMap<int, QStringList> buffer);
    void sigUpdateRFBuffer(QStringList buffer, QByteArray array);
    void sigConnectIP(QString ip);
    // After each begin: whether the LAN discovery started.
    void sigLanStarted(bool started);

private:
    void lanNodeOnlineCallback(const KLanNode& node);
    void lanNodeOfflineCallback(const KLanNode& node);
    void lanNodeListChangedCallback();
    int takePeerAppData(const QString& appData, const QString& peerMemberKey);
    // The candidates to the pairing, then the LAN map, published when it
    // names this PC.
    void buildDeviceMap();
    // Pairs with the approved node at ip (a new manager unless it is the peer
    // already paired).
    void pairWith(const KLanNode& node);
    void onPeerApproved(const QString& fingerprint);

    QHostAddress mLanAddress;
    KOLEClipboardMgr* mMgr = nullptr;
    KCloudClipboardDiscovery* mDiscovery = nullptr;
    int mMode = 0;
    QString mRemoteIp;
    QString mConnectIp;
    bool mIsConnected = false;
    bool mIsBegin = false;
    bool mLanStarted = false;
    QString mUserInfo;
    QString mAppData;
    KCloudClipboardNetworkMap mMap;

    // After the members above: the certificate of the paired peer, the
    // approval with its pairing, and the seams.
    QString mRemotePeerId;
    KCloudClipboardApproval mApproval;
    ManagerFactory mManagerFactory;
};

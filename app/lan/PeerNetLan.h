#pragma once

#include "LanAddressEntry.h"
#include "PeerNetLanNode.h"
#include "PeerNetLanSettings.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <functional>

class PeerNetThreadPool;
class PeerNetTls;
class QNetworkInterface;
class QThread;
class QTimer;
class QUdpSocket;

// LAN node discovery: finds the other running copies of the program on the
// local network. Every node sends a small JSON datagram at each check step to
// the multicast group on each usable IPv4 interface and to each interface's
// broadcast address, listens on the same UDP port, and keeps a table of the
// nodes it hears, keyed by their node mark summary; it reports nodes coming
// online, staying active and going offline (by their offline datagram or after
// nodeTimeout of silence) through the settings' callbacks. A node heard for the
// first time is answered at once with one datagram of this node's own.
//
// Datagrams are plain (they carry nothing secret) and believed only so far: one
// over datagramMaximumBytes is dropped unread, a node keeps at most
// addressesPerNode addresses and the table at most nodesMaximum nodes; the
// reachable address is the datagram's sender when the node announced it, so an
// announced list cannot send this node's answers elsewhere; and a node's
// certificate fingerprint only makes it `trusted` when the trust store approves
// it, which its connections must then prove.
//
// The socket, the timer and every callback live on one thread of the processor
// pool (shared by all objects of the process). begin() and the destructor
// block until that thread has run them; the other operations may be called
// from any thread.
class PeerNetLan : public QObject
{
    Q_OBJECT

public:
    explicit PeerNetLan(const QSharedPointer<PeerNetLanSettings>& lanSettings);
    // Sends the offline datagram, waits 100 ms, and reports every known node
    // offline (with the table's lock held: those callbacks must not call back).
    ~PeerNetLan() override;

    static QSharedPointer<PeerNetLan> createLan(const QHostAddress& multicastGroup, quint16 multicastPort,
                                                const QString& dutyMark);

    // Binds the port and joins the group; true when both succeeded, and then
    // the first check step (with the first online datagram) has run.
    bool begin();
    // A copy of the node table in key order.
    QList<PeerNetLanNode> availableLanNodes() const;
    void sendOnline();
    void sendOffline();
    // The value sent as "appendData" in every later datagram.
    void setAppendData(const QVariant& appendData);
    // Runs a check step now and returns after it (a test moves its fake clock
    // and checks; the timer goes on as before).
    void checkNow();
    QString nodeMarkSummary() const;

    static bool isVirtualInterface(const QNetworkInterface& networkInterface);
    // The rule of isVirtualInterface on an interface's human-readable name and
    // hardware address.
    static bool isVirtualInterface(const QString& humanReadableName, const QString& hardwareAddress);
    static bool isVirtualMacAddress(const QString& macAddress);
    static QList<LanAddressEntry> collectAddressEntries();
    static QString localLanIp();
    // The key of the datagrams that names the sender's certificate.
    static QString fingerprintKey();

private:
    // On the processor thread: directly when called there, else queued (or
    // waited for).
    void onProcessorThread(const std::function<void()>& work, bool wait);
    void refreshAddressEntries();
    bool refreshUdpSocket();
    QByteArray buildDatagram(bool requestOffline, bool requestFeedback);
    QHostAddress reachableAddressFor(const QList<QHostAddress>& addresses) const;
    // Writes the datagram to each usable entry's group (only where setting the
    // outgoing interface worked, when asked) and broadcast address.
    void sendToEntries(const QByteArray& datagram, bool multicastOnlyWithInterface);
    bool setMulticastInterface(const QHostAddress& address);
    void sendOnlineHere();
    void sendOfflineHere();
    void onCheckTimer();
    void onUdpSocketReadyRead();
    void takeDatagram(const QByteArray& datagram, const QHostAddress& sender);
    void logDroppedSinceLastCheck();

    QSharedPointer<PeerNetThreadPool> processorPool_;
    QSharedPointer<PeerNetLanSettings> lanSettings;
    QSharedPointer<QUdpSocket> udpSocket;
    QList<LanAddressEntry> addressEntries;
    QMap<QString, PeerNetLanNode> availableNodes;
    QString nodeMarkSummary_;
    mutable QMutex mutex_;
    QVariant appendData;
    QSharedPointer<QTimer> checkTimer;
    int checkCounter = -1;
    int lastDataPackageIndex = 0;

    // After the members above: the processor thread's index, the TLS scheme
    // (this node's fingerprint and the trust store), and what was dropped since
    // the last check step.
    int processorThreadIndex_ = -1;
    QThread* processorThread_ = nullptr;
    QSharedPointer<PeerNetTls> tls_;
    QString ownFingerprint_;
    int droppedLargeDatagrams_ = 0;
    int droppedNodes_ = 0;
};

#pragma once

#include "LanTestTls.h"
#include "PeerNetLan.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <memory>

// What the discovery tests share. They run in a network namespace of their own
// (tests/app/lan/netns/run-in-lan-namespace.sh): only the loopback interface,
// up, with multicast and a route for 224.0.0.0/4, so nothing they send can
// reach the machine's LAN. No PeerNetLan may begin anywhere else.
namespace LanTestDiscovery {

constexpr int waitMs = 60000;
const QHostAddress group(QStringLiteral("228.12.23.34"));
constexpr quint16 port = 12345;

// Empty when this process runs in the namespace that the wrapper made, else why
// the discovery tests must skip.
inline QString whyNotInNamespace()
{
    const QByteArray given = qgetenv("KBAY_LAN_NETNS");
    if (given == "refused")
        return QStringLiteral("user namespaces are refused on this machine (unshare -rn failed), so no discovery "
                              "object may begin here: it would send on the machine's LAN");
    if (given != "1")
        return QStringLiteral("not started in a network namespace of its own (run it through "
                              "tests/app/lan/netns/run-in-lan-namespace.sh)");
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
        if (!networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return QStringLiteral("the namespace has an interface other than loopback: %1").arg(networkInterface.name());
    }
    return QString();
}

// Skips the calling test (a test class's initTestCase: the whole class) outside
// that namespace, saying why.
#define LAN_TEST_SKIP_OUTSIDE_NAMESPACE()                                                                   \
    do {                                                                                                   \
        const QString why = LanTestDiscovery::whyNotInNamespace();                                         \
        if (!why.isEmpty())                                                                                \
            QSKIP(qPrintable(why));                                                                        \
    } while (false)

inline int loopbackIndex()
{
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
        if (networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return networkInterface.index();
    }
    return 0;
}

// The interface entry a node of the tests sends from: the loopback interface
// with an address other than 127.0.0.1, which the real collection never lists.
inline LanAddressEntry loopbackEntry(const QString& address)
{
    LanAddressEntry entry;
    entry.address = QHostAddress(address);
    entry.netmask = QHostAddress(QStringLiteral("255.0.0.0"));
    entry.subnet = QHostAddress(QStringLiteral("127.0.0.0"));
    entry.displayName = QStringLiteral("lo");
    entry.interfaceName = QStringLiteral("lo");
    entry.interfaceIndex = loopbackIndex();
    return entry;
}

// One discovery object of a test and what its callbacks reported.
class Node
{
public:
    // address empty: the real interface collection.
    explicit Node(const QString& address, const QSharedPointer<PeerNetTls>& tls, const QString& dutyMark = "duty")
        : settings(QSharedPointer<PeerNetLanSettings>::create())
    {
        settings->dutyMark = dutyMark;
        settings->multicastGroup = group;
        settings->multicastPort = port;
        settings->checkInterval = 2000;
        settings->nodeTimeout = 7000;
        settings->tls = tls;
        if (!address.isEmpty())
            settings->addressEntryCollection = [address] { return QList<LanAddressEntry>{loopbackEntry(address)}; };
        settings->lanNodeOnlineCallback = [this](const PeerNetLanNode& node) { record(online, node); };
        settings->lanNodeActiveCallback = [this](const PeerNetLanNode& node) { record(active, node); };
        settings->lanNodeOfflineCallback = [this](const PeerNetLanNode& node) { record(offline, node); };
        settings->lanNodeListChangedCallback = [this] { ++listChanged; };
        lan = std::make_unique<PeerNetLan>(settings);
    }

    // The object ends first: its last callbacks still find the lists.
    ~Node() { lan.reset(); }

    bool begin() { return lan->begin(); }

    // The node of that summary in this object's table (an empty one when absent).
    PeerNetLanNode node(const QString& summary) const
    {
        for (const PeerNetLanNode& node : lan->availableLanNodes()) {
            if (node.nodeMarkSummary == summary)
                return node;
        }
        return PeerNetLanNode();
    }
    bool knows(const QString& summary) const { return !node(summary).nodeMarkSummary.isEmpty(); }
    QStringList reported(const QList<PeerNetLanNode>& list) const
    {
        QMutexLocker locker(&mutex);
        QStringList summaries;
        for (const PeerNetLanNode& node : list)
            summaries.append(node.nodeMarkSummary);
        return summaries;
    }

    QSharedPointer<PeerNetLanSettings> settings;
    std::unique_ptr<PeerNetLan> lan;
    mutable QMutex mutex;
    QList<PeerNetLanNode> online;
    QList<PeerNetLanNode> active;
    QList<PeerNetLanNode> offline;
    std::atomic<int> listChanged{0};

private:
    void record(QList<PeerNetLanNode>& list, const PeerNetLanNode& node)
    {
        QMutexLocker locker(&mutex);
        list.append(node);
    }
};

// A hand-made peer on the test's thread: it sends datagrams to the group from
// its own loopback address and hears what is sent to the group.
class RawPeer
{
public:
    explicit RawPeer(const QString& address = QStringLiteral("127.0.0.5"))
    {
        sender.bind(QHostAddress(address), 0);
        sender.setMulticastInterface(QNetworkInterface::interfaceFromIndex(loopbackIndex()));
        sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        listener.bind(QHostAddress(QHostAddress::AnyIPv4), port,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
        listener.joinMulticastGroup(group, QNetworkInterface::interfaceFromIndex(loopbackIndex()));
    }

    void send(const QByteArray& datagram) { sender.writeDatagram(datagram, group, port); }

    // The next datagram the group carried, waiting for it up to the cap.
    QByteArray next(QHostAddress* from = nullptr)
    {
        if (!QTest::qWaitFor([this] { return listener.hasPendingDatagrams(); }, waitMs))
            return QByteArray();
        QByteArray datagram(int(listener.pendingDatagramSize()), Qt::Uninitialized);
        listener.readDatagram(datagram.data(), datagram.size(), from);
        return datagram;
    }
    // The next datagram the group carried from that sender address.
    QByteArray nextFrom(const QString& address)
    {
        for (;;) {
            QHostAddress from;
            const QByteArray datagram = next(&from);
            if (datagram.isEmpty() || QHostAddress(from.toIPv4Address()) == QHostAddress(address))
                return datagram;
        }
    }

    QUdpSocket sender;
    QUdpSocket listener;
};

// A well-formed datagram of a node that is not a PeerNetLan.
inline QByteArray datagramOf(const QString& summary, int index, const QStringList& ipList,
                             const QString& fingerprint = QString(), bool requestOffline = false)
{
    QVariantMap map;
    map.insert(QStringLiteral("nodeMarkSummary"), summary);
    map.insert(QStringLiteral("dutyMark"), QStringLiteral("raw"));
    map.insert(QStringLiteral("dataPackageIndex"), index);
    map.insert(QStringLiteral("ipList"), ipList);
    map.insert(QStringLiteral("appendData"), QVariant());
    map.insert(QStringLiteral("requestFeedback"), false);
    map.insert(QStringLiteral("requestOffline"), requestOffline);
    if (!fingerprint.isEmpty())
        map.insert(PeerNetLan::fingerprintKey(), fingerprint);
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

} // namespace LanTestDiscovery

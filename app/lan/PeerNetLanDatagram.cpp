// LAN node discovery: the datagram this node sends, where it goes, and what a
// received one may change in the node table.
#include "PeerNetLan.h"

#include "PeerNetClock.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUdpSocket>

namespace {

// The raw datagram of a rejection line, its bytes escaped: a peer's text never
// reaches the log as lines of its own.
void logRejected(const char* what, const QByteArray& datagram)
{
    (qDebug().noquote() << what).quote() << datagram;
}

} // namespace

QByteArray PeerNetLan::buildDatagram(bool requestOffline, bool requestFeedback)
{
    QVariantList ipList;
    for (const LanAddressEntry& entry : qAsConst(addressEntries))
        ipList.append(entry.address.toString());
    // The index grows with each datagram built, not with each write: the copies sent to the group
    // and to the broadcast addresses share one index, and a receiver that knows the node takes the
    // first and drops the rest. The first index is 1, as takeDatagram() rejects 0.
    ++lastDataPackageIndex;
    QVariantMap map;
    map.insert(QStringLiteral("appendData"), appendData);
    map.insert(QStringLiteral("dataPackageIndex"), lastDataPackageIndex);
    map.insert(QStringLiteral("dutyMark"), lanSettings->dutyMark);
    map.insert(QStringLiteral("ipList"), ipList);
    map.insert(QStringLiteral("nodeMarkSummary"), nodeMarkSummary_);
    map.insert(QStringLiteral("requestFeedback"), requestFeedback);
    map.insert(QStringLiteral("requestOffline"), requestOffline);
    map.insert(fingerprintKey(), ownFingerprint_);
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// Online datagrams pass true and skip the group where the outgoing interface could not be set.
// Offline datagrams and replies pass false and are written to the group anyway. The broadcast copy
// does not depend on either.
void PeerNetLan::sendToEntries(const QByteArray& datagram, bool multicastOnlyWithInterface)
{
    if (!udpSocket)
        return;
    const quint16 port = lanSettings->multicastPort;
    for (const LanAddressEntry& entry : qAsConst(addressEntries)) {
        if (entry.isVirtual || entry.address == QHostAddress(QHostAddress::LocalHost))
            continue;
        if (entry.interfaceIndex > 0) {
            // The outgoing interface is a single setting of the socket, so it has to be chosen
            // again before each entry's group write.
            const bool selected = setMulticastInterface(entry.address);
            if (selected || !multicastOnlyWithInterface)
                udpSocket->writeDatagram(datagram, lanSettings->multicastGroup, port);
        }
        if (!entry.broadcast.isNull())
            udpSocket->writeDatagram(datagram, entry.broadcast, port);
    }
}

void PeerNetLan::sendOnlineHere()
{
    if (!udpSocket)
        return;
    // With only the local host entry there is nobody to reach, and returning here leaves the
    // package index unchanged.
    if (addressEntries.size() == 1 && addressEntries.first().address == QHostAddress(QHostAddress::LocalHost))
        return;
    sendToEntries(buildDatagram(false, true), true);
}

void PeerNetLan::sendOfflineHere()
{
    if (!udpSocket)
        return;
    sendToEntries(buildDatagram(true, false), false);
}

void PeerNetLan::onUdpSocketReadyRead()
{
    // The socket may be replaced by a callback's check step; this read keeps
    // the one it reads.
    const QSharedPointer<QUdpSocket> socket = udpSocket;
    // One readyRead signal may stand for several datagrams, and Qt does not emit it again for
    // waiting ones that were not read, so the loop empties the socket.
    while (socket && socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        if (size < 0)
            break;
        if (size > lanSettings->datagramMaximumBytes) {
            // Reading zero bytes discards the datagram. Without this it would stay pending and the
            // loop would meet it again forever.
            socket->readDatagram(nullptr, 0);
            ++droppedLargeDatagrams_;
            continue;
        }
        QByteArray datagram(int(size), Qt::Uninitialized);
        QHostAddress sender;
        const qint64 got = socket->readDatagram(datagram.data(), datagram.size(), &sender);
        if (got < 0)
            break;
        // The buffer was not initialised, so it is cut to the bytes really received before
        // anything parses it.
        datagram.resize(int(got));
        takeDatagram(datagram, sender);
    }
}

void PeerNetLan::takeDatagram(const QByteArray& datagram, const QHostAddress& sender)
{
    // Text that is not a JSON object gives an empty map. Every value below then takes its default,
    // and the empty summary rejects the datagram, so no separate parse check is needed.
    const QVariantMap map = QJsonDocument::fromJson(datagram).object().toVariantMap();
    const QString summary = map.value(QStringLiteral("nodeMarkSummary")).toString();
    const QString dutyMark = map.value(QStringLiteral("dutyMark")).toString();
    const qint32 index = map.value(QStringLiteral("dataPackageIndex")).toInt();
    const bool requestOffline = map.value(QStringLiteral("requestOffline")).toBool();
    const bool requestFeedback = map.value(QStringLiteral("requestFeedback")).toBool();
    const QVariant append = map.value(QStringLiteral("appendData"));
    if (summary.isEmpty()) {
        logRejected("PeerNetLan::onUdpSocketReadyRead: error data1:", datagram);
        return;
    }
    // A missing or non-numeric index also reads as 0.
    if (index == 0) {
        logRejected("PeerNetLan::onUdpSocketReadyRead: error data2:", datagram);
        return;
    }
    QList<QHostAddress> ipList;
    for (const QVariant& text : map.value(QStringLiteral("ipList")).toList()) {
        if (ipList.size() >= lanSettings->addressesPerNode)
            break;
        const QHostAddress address(text.toString());
        if (!address.isNull())
            ipList.append(address);
    }
    if (ipList.isEmpty()) {
        logRejected("PeerNetLan::onUdpSocketReadyRead: error data3:", datagram);
        return;
    }
    // Answers and connections go to where the datagram came from, when the
    // node named that address: never to an address only claimed.
    bool senderIsIpv4 = false;
    const QHostAddress senderAddress(sender.toIPv4Address(&senderIsIpv4));
    const QHostAddress reachable = senderIsIpv4 && ipList.contains(senderAddress)
        ? reachableAddressFor({senderAddress})
        : QHostAddress();
    const QString fingerprint = PeerNetTrustStore::normalizedFingerprint(map.value(fingerprintKey()).toString());
    // Approval is looked up for each datagram, so a change in the trust store shows in the table
    // with the node's next accepted one.
    const bool trusted = !fingerprint.isEmpty() && tls_ && tls_->trustStore() && tls_->trustStore()->contains(fingerprint);

    QMutexLocker locker(&mutex_);
    const auto known = availableNodes.find(summary);
    if (requestOffline) {
        // An offline datagram for an unknown node changes nothing, so of several copies only the
        // first removes the node and runs the callbacks.
        if (known == availableNodes.end() || known->fingerprint != fingerprint)
            return;
        const PeerNetLanNode node = known.value();
        availableNodes.erase(known);
        locker.unlock();
        if (lanSettings->lanNodeOfflineCallback)
            lanSettings->lanNodeOfflineCallback(node);
        if (lanSettings->lanNodeListChangedCallback)
            lanSettings->lanNodeListChangedCallback();
        return;
    }
    if (known != availableNodes.end()) {
        // A running node keeps its certificate: a datagram naming another one
        // is not the node's.
        if (known->dataPackageIndex >= index || known->fingerprint != fingerprint)
            return;
        known->dataPackageIndex = index;
        known->lastSeenTime = PeerNetClock::current().nowMs();
        known->ipList = ipList;
        known->appendData = append;
        known->reachableAddress = reachable;
        known->trusted = trusted;
        // The callback gets a copy taken under the lock and runs after the unlock, so it may read
        // the table itself. The set of nodes is unchanged, so the list callback is not called.
        const PeerNetLanNode node = known.value();
        locker.unlock();
        if (lanSettings->lanNodeActiveCallback)
            lanSettings->lanNodeActiveCallback(node);
        return;
    }
    // The limit stops new nodes only; those already in the table go on being updated.
    if (availableNodes.size() >= lanSettings->nodesMaximum) {
        ++droppedNodes_;
        return;
    }
    PeerNetLanNode node;
    node.nodeMarkSummary = summary;
    node.dutyMark = dutyMark;
    node.dataPackageIndex = index;
    node.lastSeenTime = PeerNetClock::current().nowMs();
    node.ipList = ipList;
    node.appendData = append;
    node.reachableAddress = reachable;
    // The socket has multicast loopback switched on, so this node hears its own datagrams and
    // appears in its own table.
    node.isSelf = summary == nodeMarkSummary_;
    node.fingerprint = fingerprint;
    node.trusted = trusted;
    availableNodes.insert(summary, node);
    locker.unlock();
    if (lanSettings->lanNodeOnlineCallback)
        lanSettings->lanNodeOnlineCallback(node);
    if (lanSettings->lanNodeListChangedCallback)
        lanSettings->lanNodeListChangedCallback();
    // The reply does not ask for feedback, which ends the exchange: A announces itself, B adds A
    // and replies, A adds B and sends nothing back. The node's own datagram is never answered.
    if (requestFeedback && !node.isSelf) {
        const QByteArray reply = buildDatagram(false, false);
        sendToEntries(reply, false);
        // The direct copy carries the same index as the others, so the peer counts only one. The
        // socket is checked again because the callbacks above ran in between.
        if (!node.reachableAddress.isNull() && udpSocket)
            udpSocket->writeDatagram(reply, node.reachableAddress, lanSettings->multicastPort);
    }
}

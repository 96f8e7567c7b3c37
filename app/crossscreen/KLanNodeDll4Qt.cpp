#include "KLanNodeDll4Qt.h"

#include "PeerNetLan.h"
#include "PeerNetLanSettings.h"

#include <QDebug>
#include <QNetworkInterface>

KLanNodeDll4Qt::KLanNodeDll4Qt(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<KLanNode>("KLanNode");
}

KLanNodeDll4Qt::~KLanNodeDll4Qt()
{
    // The library's teardown reports every node through the callbacks, which
    // name this facade: it must end while the facade still exists, so it ends
    // here (a deferred deletion would call into a destroyed object).
    if (m_lan) {
        m_lan->disconnect();
        m_lan.reset();
    }
}

LanAddressEntry KLanNodeDll4Qt::addressEntryFor(const QHostAddress& address)
{
    for (const LanAddressEntry& entry : PeerNetLan::collectAddressEntries()) {
        if (entry.address.isEqual(address))
            return entry;
    }
    LanAddressEntry entry;
    entry.address = address;
    if (address.isLoopback()) {
        entry.netmask = QHostAddress(QStringLiteral("255.0.0.0"));
        entry.subnet = QHostAddress(QStringLiteral("127.0.0.0"));
        for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
            if (networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
                entry.displayName = networkInterface.humanReadableName();
                entry.interfaceName = networkInterface.name();
                entry.interfaceIndex = networkInterface.index();
                break;
            }
        }
    } else {
        qWarning().noquote() << "KLanNodeDll4Qt: no interface holds" << address.toString();
        entry.netmask = QHostAddress(QStringLiteral("255.255.255.255"));
        entry.subnet = address;
    }
    return entry;
}

void KLanNodeDll4Qt::setAddressEntryCollection(std::function<QList<LanAddressEntry>()> collection)
{
    m_addressEntries = std::move(collection);
}

void KLanNodeDll4Qt::setTls(QSharedPointer<PeerNetTls> tls)
{
    m_tls = std::move(tls);
}

bool KLanNodeDll4Qt::begin(const QString& dutyMark)
{
    if (m_lan)
        return false;
    auto settings = QSharedPointer<PeerNetLanSettings>::create();
    settings->dutyMark = dutyMark;
    settings->multicastGroup = QHostAddress(groupAddress());
    settings->multicastPort = DiscoveryPort;
    settings->checkInterval = CheckIntervalMs;
    settings->nodeTimeout = NodeTimeoutMs;
    settings->lanNodeOnlineCallback = [this](const PeerNetLanNode& node) {
        emit lanNodeOnlineCallback(KLanNode::fromPeerNetLanNode(node));
    };
    settings->lanNodeActiveCallback = [this](const PeerNetLanNode& node) {
        emit lanNodeActiveCallback(KLanNode::fromPeerNetLanNode(node));
    };
    settings->lanNodeOfflineCallback = [this](const PeerNetLanNode& node) {
        emit lanNodeOfflineCallback(KLanNode::fromPeerNetLanNode(node));
    };
    settings->lanNodeListChangedCallback = [this] { emit lanNodeListChangedCallback(); };
    settings->addressEntryCollection = m_addressEntries;
    settings->tls = m_tls;
    m_lan = std::make_unique<PeerNetLan>(settings);
    const bool begun = m_lan->begin();
    qDebug() << "lan begin succeed:" << begun;
    return begun;
}

bool KLanNodeDll4Qt::end()
{
    if (!m_lan)
        return false;
    m_lan.reset();
    return true;
}

bool KLanNodeDll4Qt::isRunning() const
{
    return bool(m_lan);
}

void KLanNodeDll4Qt::sendOnline()
{
    if (m_lan)
        m_lan->sendOnline();
}

void KLanNodeDll4Qt::sendOffline()
{
    if (m_lan)
        m_lan->sendOffline();
}

void KLanNodeDll4Qt::setAppendData(const QString& appendData)
{
    if (!m_lan)
        return;
    m_lan->setAppendData(QVariant(appendData));
    m_lan->sendOnline();
}

QList<KLanNode> KLanNodeDll4Qt::availableLanNodes() const
{
    QList<KLanNode> nodes;
    if (!m_lan)
        return nodes;
    for (const PeerNetLanNode& node : m_lan->availableLanNodes())
        nodes.append(KLanNode::fromPeerNetLanNode(node));
    return nodes;
}

void KLanNodeDll4Qt::printLanNodeList() const
{
    qDebug().noquote() << "\n----- Lan node list start -----";
    for (const KLanNode& node : availableLanNodes()) {
        qDebug().noquote() << "lanNode: matchAddress" + node.address() + ", isSelf:"
                + (node.isSelf ? QStringLiteral("true") : QStringLiteral("false"))
                + ", nodeMarkSummary:" + node.nodeMarkSummary;
    }
    qDebug().noquote() << "----- Lan node list end -----";
}

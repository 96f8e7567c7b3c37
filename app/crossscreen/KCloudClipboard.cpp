#include "KCloudClipboard.h"

#include "KCloudClipboardPairing.h"
#include "KLanNodeDll4Qt.h"
#include "KOLEClipboardMgr.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {
QStringList dashParts(const QString& text)
{
    return text.split(QLatin1Char('-'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// The RF buffer of an app data's first part: pieces of 8 characters, the last
// one shorter when the length is not a multiple of 8.
QStringList rfPieces(const QString& part)
{
    QStringList pieces;
    for (int at = 0; at < part.size(); at += 8)
        pieces.append(part.mid(at, 8).toLower());
    return pieces;
}

QString deviceNameOf(const QStringList& parts)
{
    return parts.mid(2).join(QLatin1Char('-'));
}

// The app data a node announced, up to its first NUL.
QString announcedAppData(const KLanNode& node)
{
    QByteArray latin = node.appendData.toString().toLatin1();
    const int nul = latin.indexOf('\0');
    if (nul >= 0)
        latin.truncate(nul);
    return QString::fromLatin1(latin);
}

// The RF buffer a node's app data announces; empty when it announces none.
QStringList announcedRfBuffer(const KLanNode& node)
{
    const QStringList parts = dashParts(announcedAppData(node));
    return parts.size() >= 2 ? rfPieces(parts.at(0)) : QStringList();
}
} // namespace

KCloudClipboard* KCloudClipboard::getInstance()
{
    static KCloudClipboard instance;
    return &instance;
}

KCloudClipboard::KCloudClipboard(QObject* parent)
    : QObject(parent)
    , mPairing(new KCloudClipboardPairing(this))
{
    qRegisterMetaType<KLanNode>("KLanNode");
    // The LAN map travels to the cross-screen manager by signal.
    qRegisterMetaType<QMap<int, QStringList>>("QMap<int,QStringList>");
    connect(mPairing, &KCloudClipboardPairing::peerApproved, this,
            [this](const QString& fingerprint, const QString&) { onPeerApproved(fingerprint); });
    setLanAddress(configuredLanAddress());
}

QHostAddress KCloudClipboard::configuredLanAddress()
{
    const QString text = qEnvironmentVariable(LanAddressVariable).trimmed();
    if (text.isEmpty())
        return QHostAddress();
    const QHostAddress address(text);
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        qWarning().noquote() << "[KCloudClipboard]" << LanAddressVariable << "is not an IPv4 address:" << text;
        return QHostAddress();
    }
    return address;
}

void KCloudClipboard::setLanAddress(const QHostAddress& address)
{
    mLanAddress = address;
    mPairing->setSourceAddress(address);
}

KCloudClipboard::~KCloudClipboard()
{
    if (mLanNode) {
        mLanNode->disconnect(this);
        mLanNode->deleteLater();
        mLanNode = nullptr;
    }
    // At process exit the manager's servers may outlive the application object
    // only when it is gone already; otherwise they close here.
    if (QCoreApplication::instance())
        closeOleClipboard();
}

void KCloudClipboard::setLanNodeFactory(LanNodeFactory factory)
{
    mLanNodeFactory = std::move(factory);
}

void KCloudClipboard::setManagerFactory(ManagerFactory factory)
{
    mManagerFactory = std::move(factory);
}

void KCloudClipboard::setTls(QSharedPointer<PeerNetTls> tls)
{
    mTls = tls;
    mPairing->setTls(tls);
}

void KCloudClipboard::setUserInfo(const QString& text)
{
    const QStringList parts = dashParts(text);
    if (parts.size() < 3) {
        emit sigMsg(QStringLiteral("[KCloudClipboard] [ERROR] setUserInfo"));
        return;
    }
    mGroupKey = parts.at(0);
    mMemberKey = parts.at(1).toLower();
    mUserInfo = text;
}

void KCloudClipboard::begin(int mode)
{
    if (mIsBegin)
        return;
    emit sigMsg(QStringLiteral("[KCloudClipboard] begin"));
    mMode = mode;
    tearDownLanNode();
    if (mLanNodeFactory) {
        mLanNode = mLanNodeFactory();
    } else {
        mLanNode = new KLanNodeDll4Qt;
        mLanNode->setTls(mTls);
        if (!mLanAddress.isNull()) {
            const LanAddressEntry entry = KLanNodeDll4Qt::addressEntryFor(mLanAddress);
            mLanNode->setAddressEntryCollection([entry] { return QList<LanAddressEntry>{entry}; });
        }
    }
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeOnlineCallback, this, &KCloudClipboard::lanNodeOnlineCallback);
    // Later datagrams of a known node are not looked at.
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeOfflineCallback, this, &KCloudClipboard::lanNodeOfflineCallback);
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeListChangedCallback, this,
            &KCloudClipboard::lanNodeListChangedCallback);
    mLanStarted = mLanNode->begin(mUserInfo);
    mIsBegin = true;
    emit sigLanStarted(mLanStarted);
}

void KCloudClipboard::tearDownLanNode()
{
    if (!mLanNode)
        return;
    mLanNode->disconnect(this);
    mLanNode->sendOffline();
    mLanNode->end();
    mLanNode->deleteLater();
    mLanNode = nullptr;
}

void KCloudClipboard::stop()
{
    if (!mIsBegin)
        return;
    emit sigMsg(QStringLiteral("[KCloudClipboard] stop"));
    tearDownLanNode();
    closeOleClipboard();
    mPairing->end();
    mIsConnected = false;
    mRemoteIp.clear();
    mRemotePeerId.clear();
    emit sigConnectChanged(false, QString());
    mRfBuffer.clear();
    mDeviceMap.clear();
    mIsBegin = false;
}

void KCloudClipboard::setAppData(const QString& text)
{
    const QStringList parts = dashParts(text);
    if (parts.size() < 2) {
        mAppData = text;
        if (mLanNode)
            mLanNode->setAppendData(mAppData);
        return;
    }
    mRfBuffer = rfPieces(parts.at(0));
    mAppData = text;
    if (!mIsConnected) {
        for (const KLanNode& node : nodes()) {
            if (mIsConnected)
                break;
            const QStringList nodeParts = dashParts(node.dutyMark);
            if (nodeParts.size() < 3 || node.address().isEmpty() || node.isSelf)
                continue;
            const QString memberKey = nodeParts.at(1).toLower();
            if (mRfBuffer.contains(memberKey) && memberKey != mMemberKey && isApproved(node))
                pairWith(node);
        }
    }
    if (mLanNode)
        mLanNode->setAppendData(mAppData);
    buildDeviceMap();
}

QList<KLanNode> KCloudClipboard::nodes() const
{
    return mLanNode ? mLanNode->availableLanNodes() : QList<KLanNode>();
}

QString KCloudClipboard::localIp() const
{
    for (const KLanNode& node : nodes()) {
        if (node.isSelf)
            return node.address();
    }
    return QString();
}

bool KCloudClipboard::isApproved(const KLanNode& node) const
{
    return !node.fingerprint.isEmpty() && mPairing->isApproved(node.fingerprint);
}

void KCloudClipboard::lanNodeOnlineCallback(const KLanNode& node)
{
    qDebug().noquote() << "[KCloudClipboard] [Info] lanNodeOnlineCallback:";
    const QString ip = node.address();
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] lanNodeOnlineCallback: dutyMark:") + node.dutyMark);
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] lanNodeOnlineCallback: connectIP:") + ip);
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] lanNodeOnlineCallback: appData:")
                + node.appendData.toString());
    QString addresses;
    for (const QHostAddress& address : node.ipList)
        addresses += address.toString() + QLatin1Char('|');
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] lanNodeOnlineCallback: ipList:") + addresses);
    node.debugPrint();

    const QStringList parts = dashParts(node.dutyMark);
    if (parts.size() < 2)
        return;
    if (parts.at(0) != mGroupKey || node.isSelf) {
        publishPeersToPairing();
        return;
    }
    const QString peerMemberKey = parts.at(1);
    // Only an approved PC's app data may change this PC's arrangement, its
    // own announcement or the mouse: a stranger's names at most a row.
    if (!isApproved(node)) {
        buildDeviceMap();
        if (!mIsConnected)
            emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] not approved yet:") + ip);
        return;
    }
    const int result = takePeerAppData(announcedAppData(node), peerMemberKey);
    if (result == 0)
        return;
    if (result == 2) {
        if (!mAppData.isEmpty())
            setAppData(QString());
        mConnectIp = ip;
        emit sigConnectIP(mConnectIp);
    }
    if (ip == mRemoteIp && mMgr && node.fingerprint == mRemotePeerId) {
        mIsConnected = true;
        emit sigConnectChanged(true, mRemoteIp);
    } else if (mIsConnected) {
        emit sigConnectChanged(true, mRemoteIp);
    } else {
        pairWith(node);
    }
}

void KCloudClipboard::pairWith(const KLanNode& node)
{
    const QString ip = node.address();
    if (ip == mRemoteIp && mMgr && node.fingerprint == mRemotePeerId) {
        mIsConnected = true;
        emit sigConnectChanged(true, ip);
        return;
    }
    closeOleClipboard();
    mRemotePeerId = node.fingerprint;
    beginOleClipboard(localIp(), ip);
    mIsConnected = true;
    mRemoteIp = ip;
    emit sigConnectChanged(true, ip);
}

int KCloudClipboard::takePeerAppData(const QString& appData, const QString& peerMemberKey)
{
    int result = 0;
    if (!appData.isEmpty()) {
        const QStringList parts = dashParts(appData);
        if (parts.size() >= 2) {
            const QStringList pieces = rfPieces(parts.at(0));
            const QByteArray array = QByteArray::fromHex(parts.at(1).toLatin1());
            if (pieces.contains(mMemberKey)) {
                mRfBuffer = pieces;
                emit sigUpdateRFBuffer(mRfBuffer, array);
                result = 2;
            }
        }
    } else if (mRfBuffer.contains(peerMemberKey)) {
        result = 1;
    }
    buildDeviceMap();
    return result;
}

void KCloudClipboard::lanNodeOfflineCallback(const KLanNode& node)
{
    node.debugPrint();
    if (!node.address().isEmpty() && node.address() == mRemoteIp) {
        mIsConnected = false;
        emit sigConnectChanged(false, mRemoteIp);
    }
}

void KCloudClipboard::lanNodeListChangedCallback()
{
    for (const KLanNode& node : nodes())
        node.debugPrint();
    buildDeviceMap();
}

void KCloudClipboard::buildDeviceMap()
{
    publishPeersToPairing();
    if (mRfBuffer.isEmpty())
        return;
    mDeviceMap.clear();
    QMap<int, bool> approvedEntry;
    for (const KLanNode& node : nodes()) {
        const QStringList parts = dashParts(node.dutyMark);
        if (parts.size() < 3 || node.address().isEmpty())
            continue;
        const int index = mRfBuffer.indexOf(parts.at(1).toLower());
        if (index < 0)
            continue;
        // A node nobody approved may name a free row, never take over the row
        // of an approved PC (nor of this one).
        const bool approved = node.isSelf || isApproved(node);
        if (approvedEntry.value(index) && !approved)
            continue;
        mDeviceMap[index] = QStringList{node.address(), deviceNameOf(parts)};
        approvedEntry[index] = approved;
    }
    if (mDeviceMap.isEmpty())
        return;
    const QString local = localIp();
    bool named = local.isEmpty();
    for (const QStringList& entry : qAsConst(mDeviceMap))
        named = named || entry.value(0) == local;
    if (named)
        emit sigUpdateDevice(mDeviceMap);
}

void KCloudClipboard::publishPeersToPairing()
{
    QList<KCloudClipboardPairing::Peer> peers;
    QString own;
    for (const KLanNode& node : nodes()) {
        if (node.isSelf) {
            if (own.isEmpty())
                own = node.address();
            continue;
        }
        const QStringList parts = dashParts(node.dutyMark);
        if (parts.size() < 3 || node.address().isEmpty())
            continue;
        KCloudClipboardPairing::Peer peer;
        peer.address = node.address();
        peer.hostName = deviceNameOf(parts);
        peer.fingerprint = node.fingerprint;
        const QString memberKey = parts.at(1).toLower();
        // A stranger that names this PC's receiver is a candidate too, though
        // its app data is not taken before the approval.
        peer.candidate = parts.at(0) == mGroupKey && memberKey != mMemberKey
            && (mRfBuffer.contains(memberKey) || announcedRfBuffer(node).contains(mMemberKey)) && !isApproved(node);
        peers.append(peer);
    }
    if (!own.isEmpty() && mPairing->localIp() != own) {
        mPairing->end();
        mPairing->begin(own);
    }
    mPairing->setPeers(peers);
}

void KCloudClipboard::onPeerApproved(const QString& fingerprint)
{
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] approved:") + fingerprint);
    for (const KLanNode& node : nodes()) {
        const QStringList parts = dashParts(node.dutyMark);
        if (node.isSelf || node.fingerprint != fingerprint || parts.size() < 3 || node.address().isEmpty())
            continue;
        // Its app data counts from now on, as when an approved PC comes online.
        if (parts.at(0) == mGroupKey
            && (mRfBuffer.contains(parts.at(1).toLower()) || announcedRfBuffer(node).contains(mMemberKey)))
            lanNodeOnlineCallback(node);
        return;
    }
}

bool KCloudClipboard::sendClipboard(const QString& ip)
{
    const QList<KLanNode> known = nodes();
    const auto node = std::find_if(known.begin(), known.end(), [&ip](const KLanNode& n) { return n.address() == ip; });
    if (ip.isEmpty() || node == known.end())
        return false;
    emit sigMsg(QStringLiteral("[KCloudClipboard] sendClipboard"));
    if (!mMgr) {
        qDebug().noquote() << QStringLiteral("mMgr不存在");
        return false;
    }
    // Another node may claim the paired PC's receiver: only the approved peer
    // this PC pairs with gets the clipboard.
    if (ip != mRemoteIp || node->fingerprint != mRemotePeerId || !isApproved(*node)) {
        qDebug().noquote() << "[KCloudClipboard] sendClipboard: not the approved peer:" << ip;
        return false;
    }
    mMgr->sendClipboardTo(ip, MessagePort);
    qDebug().noquote() << QStringLiteral("mMgr存在");
    return true;
}

bool KCloudClipboard::sendClipboard()
{
    emit sigMsg(QStringLiteral("[KCloudClipboard] sendClipboard"));
    if (!mMgr)
        return false;
    mMgr->sendClipboard();
    return true;
}

bool KCloudClipboard::sendDeviceArray(const QByteArray& array)
{
    if (!mMgr)
        return false;
    mMgr->sendDeviceArray(array, mConnectIp);
    return true;
}

void KCloudClipboard::connectToPeer(const QString& ip)
{
    if (ip.isEmpty())
        return;
    for (const KLanNode& node : nodes()) {
        if (node.address() != ip || node.isSelf)
            continue;
        if (ip == mRemoteIp && node.fingerprint == mRemotePeerId) {
            mIsConnected = true;
            emit sigConnectChanged(true, mRemoteIp);
        } else if (isApproved(node)) {
            pairWith(node);
        }
        return;
    }
}

void KCloudClipboard::updateFileIP(const QString& ip)
{
    if (ip.isEmpty() || !mMgr)
        return;
    for (const KLanNode& node : nodes()) {
        if (node.address() == ip) {
            qDebug().noquote() << "KCloudClipboard::updateFileIP:" << ip;
            return;
        }
    }
}

void KCloudClipboard::beginOleClipboard(const QString& localIp, const QString& remoteIp)
{
    closeOleClipboard();
    emit sigMsg(QStringLiteral("[KCloudClipboard] beginOleClipboard ") + localIp + QLatin1Char(' ') + remoteIp);
    KOLEClipboardEndpoints endpoints;
    endpoints.localIp = localIp;
    endpoints.localMsgPort = MessagePort;
    endpoints.localFilePort = FilePort;
    endpoints.remoteIp = remoteIp;
    endpoints.remoteMsgPort = MessagePort;
    endpoints.remoteFilePort = FilePort;
    endpoints.remotePeerId = mRemotePeerId;
    if (!mLanAddress.isNull())
        endpoints.sourceIp = mLanAddress.toString();
    mMgr = mManagerFactory ? mManagerFactory(endpoints, mMode) : new KOLEClipboardMgr(endpoints, mMode);
    if (!mMgr)
        return;
    connect(mMgr, &KOLEClipboardMgr::sigLog, this,
            [this](const QString& msg) { emit sigMsg(QStringLiteral("[KCloudClipboard] [Server]") + msg); });
    connect(mMgr, &KOLEClipboardMgr::sigUpdatArray, this, &KCloudClipboard::sigUpdateArray);
    const bool begun = mMgr->begin();
    qDebug().noquote() << "[KCloudClipboard] mMgr->begin" << (begun ? "true" : "false");
}

void KCloudClipboard::closeOleClipboard()
{
    emit sigMsg(QStringLiteral("[KCloudClipboard] closeOleClipboard"));
    if (!mMgr)
        return;
    qDebug().noquote() << "[KCloudClipboard] mMgr->disconnect";
    mMgr->disconnect(this);
    delete mMgr;
    mMgr = nullptr;
}

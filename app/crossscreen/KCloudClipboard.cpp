#include "KCloudClipboard.h"

#include "KCloudClipboardPairing.h"
#include "KOLEClipboardMgr.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

KCloudClipboard* KCloudClipboard::getInstance()
{
    static KCloudClipboard instance;
    return &instance;
}

KCloudClipboard::KCloudClipboard(QObject* parent)
    : QObject(parent)
    , mDiscovery(new KCloudClipboardDiscovery(this))
    , mApproval(this)
{
    qRegisterMetaType<KLanNode>("KLanNode");
    // The LAN map travels to the cross-screen manager by signal.
    qRegisterMetaType<QMap<int, QStringList>>("QMap<int,QStringList>");
    connect(mDiscovery, &KCloudClipboardDiscovery::nodeOnline, this, &KCloudClipboard::lanNodeOnlineCallback);
    connect(mDiscovery, &KCloudClipboardDiscovery::nodeOffline, this, &KCloudClipboard::lanNodeOfflineCallback);
    connect(mDiscovery, &KCloudClipboardDiscovery::nodeListChanged, this,
            &KCloudClipboard::lanNodeListChangedCallback);
    connect(pairing(), &KCloudClipboardPairing::peerApproved, this,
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
    pairing()->setSourceAddress(address);
}

KCloudClipboard::~KCloudClipboard()
{
    delete mDiscovery;
    mDiscovery = nullptr;
    // At process exit the manager's servers may outlive the application object
    // only when it is gone already; otherwise they close here.
    if (QCoreApplication::instance())
        closeOleClipboard();
}

void KCloudClipboard::setLanNodeFactory(LanNodeFactory factory)
{
    mDiscovery->setLanNodeFactory(std::move(factory));
}

void KCloudClipboard::setManagerFactory(ManagerFactory factory)
{
    mManagerFactory = std::move(factory);
}

void KCloudClipboard::setTls(QSharedPointer<PeerNetTls> tls)
{
    mDiscovery->setTls(tls);
    pairing()->setTls(tls);
}

void KCloudClipboard::setUserInfo(const QString& text)
{
    if (!mMap.setUserInfo(text)) {
        emit sigMsg(QStringLiteral("[KCloudClipboard] [ERROR] setUserInfo"));
        return;
    }
    mUserInfo = text;
}

void KCloudClipboard::begin(int mode)
{
    if (mIsBegin)
        return;
    emit sigMsg(QStringLiteral("[KCloudClipboard] begin"));
    mMode = mode;
    mLanStarted = mDiscovery->begin(mUserInfo, mLanAddress);
    mIsBegin = true;
    emit sigLanStarted(mLanStarted);
}

void KCloudClipboard::stop()
{
    if (!mIsBegin)
        return;
    emit sigMsg(QStringLiteral("[KCloudClipboard] stop"));
    mDiscovery->end();
    closeOleClipboard();
    pairing()->end();
    mIsConnected = false;
    mRemoteIp.clear();
    mRemotePeerId.clear();
    emit sigConnectChanged(false, QString());
    mMap.clear();
    mIsBegin = false;
}

void KCloudClipboard::setAppData(const QString& text)
{
    const QStringList parts = KCloudClipboardDiscovery::dashParts(text);
    if (parts.size() < 2) {
        mAppData = text;
        mDiscovery->setAppendData(mAppData);
        return;
    }
    mMap.setRfBuffer(KCloudClipboardDiscovery::rfPieces(parts.at(0)));
    mAppData = text;
    if (!mIsConnected) {
        for (const KLanNode& node : mDiscovery->nodes()) {
            if (mIsConnected)
                break;
            const QStringList nodeParts = KCloudClipboardDiscovery::dashParts(node.dutyMark);
            if (nodeParts.size() < 3 || node.address().isEmpty() || node.isSelf)
                continue;
            const QString memberKey = nodeParts.at(1).toLower();
            if (mMap.rfBuffer().contains(memberKey) && memberKey != mMap.memberKey() && mApproval.isApproved(node))
                pairWith(node);
        }
    }
    mDiscovery->setAppendData(mAppData);
    buildDeviceMap();
}

QString KCloudClipboard::localIp() const
{
    return mDiscovery->localIp();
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

    const QStringList parts = KCloudClipboardDiscovery::dashParts(node.dutyMark);
    if (parts.size() < 2)
        return;
    if (parts.at(0) != mMap.groupKey() || node.isSelf) {
        mApproval.publishPeers(*mDiscovery, mMap);
        return;
    }
    const QString peerMemberKey = parts.at(1);
    // Only an approved PC's app data may change this PC's arrangement, its
    // own announcement or the mouse: a stranger's names at most a row.
    if (!mApproval.isApproved(node)) {
        buildDeviceMap();
        if (!mIsConnected)
            emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] not approved yet:") + ip);
        return;
    }
    const int result = takePeerAppData(KCloudClipboardDiscovery::announcedAppData(node), peerMemberKey);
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
    QByteArray array;
    const int result = mMap.takePeerAppData(appData, peerMemberKey, &array);
    if (result == 2)
        emit sigUpdateRFBuffer(mMap.rfBuffer(), array);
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
    for (const KLanNode& node : mDiscovery->nodes())
        node.debugPrint();
    buildDeviceMap();
}

void KCloudClipboard::buildDeviceMap()
{
    mApproval.publishPeers(*mDiscovery, mMap);
    if (mMap.build(*mDiscovery, mApproval))
        emit sigUpdateDevice(mMap.deviceMap());
}

void KCloudClipboard::onPeerApproved(const QString& fingerprint)
{
    emit sigMsg(QStringLiteral("[KCloudClipboard] [Info] approved:") + fingerprint);
    for (const KLanNode& node : mDiscovery->nodes()) {
        const QStringList parts = KCloudClipboardDiscovery::dashParts(node.dutyMark);
        if (node.isSelf || node.fingerprint != fingerprint || parts.size() < 3 || node.address().isEmpty())
            continue;
        // Its app data counts from now on, as when an approved PC comes online.
        if (mMap.sharesMouse(node, parts))
            lanNodeOnlineCallback(node);
        return;
    }
}

bool KCloudClipboard::sendClipboard(const QString& ip)
{
    const QList<KLanNode> known = mDiscovery->nodes();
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
    if (ip != mRemoteIp || node->fingerprint != mRemotePeerId || !mApproval.isApproved(*node)) {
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
    for (const KLanNode& node : mDiscovery->nodes()) {
        if (node.address() != ip || node.isSelf)
            continue;
        if (ip == mRemoteIp && node.fingerprint == mRemotePeerId) {
            mIsConnected = true;
            emit sigConnectChanged(true, mRemoteIp);
        } else if (mApproval.isApproved(node)) {
            pairWith(node);
        }
        return;
    }
}

void KCloudClipboard::updateFileIP(const QString& ip)
{
    if (ip.isEmpty() || !mMgr)
        return;
    for (const KLanNode& node : mDiscovery->nodes()) {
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

/*
 * Wraps one discovery facade per begin and parses the dash-separated texts that nodes announce.
 * begin() replaces the facade and relays its signals, end() announces the departure and drops it,
 * and in between the queries read it directly. While mLanNode is null, queries return empty
 * results and setAppendData() drops its text.
 */
#include "KCloudClipboardDiscovery.h"

#include "KLanNodeDll4Qt.h"

KCloudClipboardDiscovery::KCloudClipboardDiscovery(QObject* parent)
    : QObject(parent)
{
}

KCloudClipboardDiscovery::~KCloudClipboardDiscovery()
{
    if (mLanNode) {
        // Deletion waits for the event loop, so the signals are cut first.
        mLanNode->disconnect(this);
        mLanNode->deleteLater();
        mLanNode = nullptr;
    }
}

void KCloudClipboardDiscovery::setLanNodeFactory(LanNodeFactory factory)
{
    mLanNodeFactory = std::move(factory);
}

void KCloudClipboardDiscovery::setTls(QSharedPointer<PeerNetTls> tls)
{
    mTls = tls;
}

bool KCloudClipboardDiscovery::begin(const QString& userInfo, const QHostAddress& lanAddress)
{
    end();
    if (mLanNodeFactory) {
        // A facade from the factory gets neither mTls nor lanAddress.
        mLanNode = mLanNodeFactory();
    } else {
        mLanNode = new KLanNodeDll4Qt;
        mLanNode->setTls(mTls);
        if (!lanAddress.isNull()) {
            const LanAddressEntry entry = KLanNodeDll4Qt::addressEntryFor(lanAddress);
            // The entry is captured by value because the facade may call this after begin() has
            // returned.
            mLanNode->setAddressEntryCollection([entry] { return QList<LanAddressEntry>{entry}; });
        }
    }
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeOnlineCallback, this, &KCloudClipboardDiscovery::nodeOnline);
    // Later datagrams of a known node are not looked at.
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeOfflineCallback, this, &KCloudClipboardDiscovery::nodeOffline);
    connect(mLanNode, &KLanNodeDll4Qt::lanNodeListChangedCallback, this, &KCloudClipboardDiscovery::nodeListChanged);
    // Starting comes after the connections, so nodes reported during the start are not missed. On
    // false the facade stays until end().
    return mLanNode->begin(userInfo);
}

void KCloudClipboardDiscovery::end()
{
    if (!mLanNode)
        return;
    // Disconnecting first keeps signals raised by the shutdown from being relayed.
    mLanNode->disconnect(this);
    mLanNode->sendOffline();
    mLanNode->end();
    mLanNode->deleteLater();
    mLanNode = nullptr;
}

void KCloudClipboardDiscovery::setAppendData(const QString& text)
{
    if (mLanNode)
        mLanNode->setAppendData(text);
}

QList<KLanNode> KCloudClipboardDiscovery::nodes() const
{
    return mLanNode ? mLanNode->availableLanNodes() : QList<KLanNode>();
}

QString KCloudClipboardDiscovery::localIp() const
{
    for (const KLanNode& node : nodes()) {
        if (node.isSelf)
            return node.address();
    }
    return QString();
}

QStringList KCloudClipboardDiscovery::dashParts(const QString& text)
{
    // Empty parts are kept so that positions hold: "a--b" gives "a", "", "b".
    return text.split(QLatin1Char('-'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList KCloudClipboardDiscovery::rfPieces(const QString& part)
{
    QStringList pieces;
    // 20 characters give pieces of 8, 8 and 4. Lower case matches the lower-cased member keys they
    // are compared with.
    for (int at = 0; at < part.size(); at += 8)
        pieces.append(part.mid(at, 8).toLower());
    return pieces;
}

QString KCloudClipboardDiscovery::deviceNameOf(const QStringList& parts)
{
    return parts.mid(2).join(QLatin1Char('-'));
}

QString KCloudClipboardDiscovery::announcedAppData(const KLanNode& node)
{
    QByteArray latin = node.appendData.toString().toLatin1();
    const int nul = latin.indexOf('\0');
    if (nul >= 0)
        latin.truncate(nul);
    return QString::fromLatin1(latin);
}

QStringList KCloudClipboardDiscovery::announcedRfBuffer(const KLanNode& node)
{
    const QStringList parts = dashParts(announcedAppData(node));
    // Without a dash the text announces no RF buffer.
    return parts.size() >= 2 ? rfPieces(parts.at(0)) : QStringList();
}

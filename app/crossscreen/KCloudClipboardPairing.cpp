#include "KCloudClipboardPairing.h"

#include "Clock.h"
#include "ClockTimer.h"
#include "KCloudClipboardPairingServer.h"
#include "PeerNetClient.h"
#include "PeerNetPeerPolicy.h"
#include "PeerNetServer.h"
#include "PeerNetTls.h"
#include "PeerNetTrustStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QThreadPool>

#include <algorithm>

namespace {
const QString RequestStep = QStringLiteral("request");
const QString AcceptStep = QStringLiteral("accept");
const QString RefuseStep = QStringLiteral("refuse");

qint64 nowMs()
{
    return Clock::current().elapsedNs() / 1000000;
}
} // namespace

KCloudClipboardPairing::KCloudClipboardPairing(QObject* parent)
    : QObject(parent)
    , m_timeout(new ClockTimer(this))
{
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(AnswerTimeoutMs);
    connect(m_timeout, &ClockTimer::timeout, this, [this] {
        qDebug().noquote() << "[KCloudClipboard] pairing: no answer in time from" << m_pending.address;
        sendStep(RefuseStep);
        finish(false, true);
    });
}

KCloudClipboardPairing::~KCloudClipboardPairing()
{
    end();
    // The steps on their way end within their bounded waits.
    m_sends.waitForDone();
}

void KCloudClipboardPairing::setTls(QSharedPointer<PeerNetTls> tls)
{
    m_tls = std::move(tls);
}

void KCloudClipboardPairing::setPort(quint16 port)
{
    m_port = port;
}

QSharedPointer<PeerNetTls> KCloudClipboardPairing::tls() const
{
    return m_tls ? m_tls : PeerNetTls::current();
}

bool KCloudClipboardPairing::begin(const QString& localIp)
{
    if (m_server)
        return true;
    const QHostAddress address(localIp);
    if (address.isNull())
        return false;
    m_processor = new KCloudClipboardPairingServer;
    connect(m_processor, &KCloudClipboardPairingServer::stepReceived, this, &KCloudClipboardPairing::onStep,
            Qt::QueuedConnection);
    m_server = PeerNetServer::createServer(m_port, address, false, tls());
    m_server->registerProcessor(m_processor);
    if (!m_server->begin()) {
        qDebug().noquote() << "[KCloudClipboard] pairing: cannot listen on" << localIp << m_port;
        m_server.reset();
        delete m_processor;
        m_processor = nullptr;
        return false;
    }
    m_localIp = localIp;
    return true;
}

void KCloudClipboardPairing::end()
{
    if (questionShown()) {
        sendStep(RefuseStep);
        finish(false);
    }
    m_waiting.clear();
    m_server.reset();
    delete m_processor;
    m_processor = nullptr;
    m_localIp.clear();
    if (!m_peers.isEmpty()) {
        m_peers.clear();
        emit candidatesChanged();
    }
}

bool KCloudClipboardPairing::isListening() const
{
    return bool(m_server);
}

void KCloudClipboardPairing::setPeers(const QList<Peer>& peers)
{
    const QStringList before = candidateAddresses();
    m_peers.clear();
    for (Peer peer : peers) {
        peer.fingerprint = PeerNetTrustStore::normalizedFingerprint(peer.fingerprint);
        if (!peer.fingerprint.isEmpty())
            m_peers.insert(peer.fingerprint, peer);
    }
    if (candidateAddresses() != before)
        emit candidatesChanged();
}

bool KCloudClipboardPairing::isApproved(const QString& fingerprint) const
{
    const QSharedPointer<PeerNetTls> scheme = tls();
    return !fingerprint.isEmpty() && scheme && scheme->trustStore() && scheme->trustStore()->contains(fingerprint);
}

QStringList KCloudClipboardPairing::candidateAddresses() const
{
    QStringList addresses;
    for (const Peer& peer : m_peers) {
        if (peer.candidate && !peer.address.isEmpty())
            addresses.append(peer.address);
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

QString KCloudClipboardPairing::pairingCode(const QString& fingerprint, const QString& otherFingerprint)
{
    QString first = PeerNetTrustStore::normalizedFingerprint(fingerprint);
    QString second = PeerNetTrustStore::normalizedFingerprint(otherFingerprint);
    if (first.isEmpty() || second.isEmpty())
        return QString();
    if (second < first)
        std::swap(first, second);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromHex(first.toLatin1()) + QByteArray::fromHex(second.toLatin1()), QCryptographicHash::Sha256);
    const quint32 bits = (quint32(quint8(digest.at(0))) << 12) | (quint32(quint8(digest.at(1))) << 4)
        | (quint32(quint8(digest.at(2))) >> 4);
    return QStringLiteral("%1").arg(bits % 1000000, 6, 10, QLatin1Char('0'));
}

bool KCloudClipboardPairing::requestPairing(const QString& address)
{
    if (questionShown() || address.isEmpty())
        return false;
    for (const Peer& peer : qAsConst(m_peers)) {
        if (peer.address != address || !peer.candidate)
            continue;
        ask(peer);
        sendStep(RequestStep);
        return true;
    }
    return false;
}

void KCloudClipboardPairing::ask(const Peer& peer)
{
    m_pending = peer;
    m_code = pairingCode(tls()->identity().fingerprint(), peer.fingerprint);
    m_localAccepted = false;
    m_remoteAccepted = false;
    m_timeout->start();
    emit questionChanged();
}

void KCloudClipboardPairing::accept()
{
    if (!questionShown() || m_localAccepted)
        return;
    m_localAccepted = true;
    sendStep(AcceptStep);
    emit questionChanged();
    if (m_remoteAccepted)
        finish(true);
}

void KCloudClipboardPairing::refuse()
{
    if (!questionShown())
        return;
    sendStep(RefuseStep);
    finish(false, true);
}

void KCloudClipboardPairing::onStep(const QString& provedFingerprint, const QString& step)
{
    const QString fingerprint = PeerNetTrustStore::normalizedFingerprint(provedFingerprint);
    if (step == RequestStep) {
        if (questionShown() && m_pending.fingerprint == fingerprint)
            return; // both users asked at once: one question.
        const auto known = m_peers.constFind(fingerprint);
        if (known == m_peers.constEnd() || known->address.isEmpty()) {
            qDebug().noquote() << "[KCloudClipboard] pairing: request refused from" << fingerprint;
            return;
        }
        if (isPaused(*known)) {
            qDebug().noquote() << "[KCloudClipboard] pairing: request refused from" << known->address
                               << "refused a short while ago";
            return;
        }
        if (questionShown()) {
            const bool waiting = m_pending.address == known->address
                || std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                               [&known](const Peer& peer) { return peer.address == known->address; });
            if (waiting) {
                qDebug().noquote() << "[KCloudClipboard] pairing: request refused from" << known->address
                                   << "which has one open already";
                return;
            }
            m_waiting.append(*known);
            return;
        }
        ask(*known);
        return;
    }
    // A PC whose request waits and that gave up on its side (its user
    // refused, its question timed out, it stopped) is not asked any more.
    if (step == RefuseStep && fingerprint != m_pending.fingerprint) {
        for (int i = m_waiting.size() - 1; i >= 0; --i) {
            if (m_waiting.at(i).fingerprint != fingerprint)
                continue;
            qDebug().noquote() << "[KCloudClipboard] pairing: the waiting request of" << m_waiting.at(i).address
                               << "was given up";
            m_waiting.removeAt(i);
        }
        return;
    }
    if (!questionShown() || fingerprint != m_pending.fingerprint)
        return;
    if (step == RefuseStep) {
        finish(false);
    } else if (step == AcceptStep) {
        m_remoteAccepted = true;
        if (m_localAccepted)
            finish(true);
    }
}

void KCloudClipboardPairing::sendStep(const QString& step)
{
    if (m_pending.address.isEmpty() || m_pending.fingerprint.isEmpty())
        return;
    const QString host = m_pending.address;
    const QString fingerprint = m_pending.fingerprint;
    const quint16 port = m_port;
    QSharedPointer<PeerNetClient> client = PeerNetClient::createClient(false, tls());
    // Only the certificate the candidate named in discovery may answer there.
    client->clientSettings()->expectedPeerIds = [fingerprint](const QString&, quint16) {
        return QStringList{fingerprint};
    };
    // A PC of the LAN answers at once; a step that cannot go within seconds is
    // lost like an unanswered question.
    client->clientSettings()->onDemandConnectWaitTime = SendWaitMs;
    client->connectSettings()->connectToHostTimeoutMs = SendWaitMs;
    client->connectSettings()->waitReplyTimeoutMs = SendWaitMs;
    client->connectSettings()->localAddress = m_sourceAddress;
    client->begin();
    // Connecting may take seconds: never on the GUI thread.
    m_sends.start([client, host, port, step] {
        const qint32 sent = client->waitForSendVariantMapData(host, port, PeerNetPeerPolicy::pairingRequestAction(),
            QVariantMap{{QStringLiteral("step"), step}}, {}, {}, {});
        qDebug().noquote() << "[KCloudClipboard] pairing:" << step << "to" << host << (sent ? "answered" : "sent");
    });
}

void KCloudClipboardPairing::finish(bool approved, bool pause)
{
    const Peer peer = m_pending;
    m_timeout->stop();
    if (approved) {
        const QSharedPointer<PeerNetTls> scheme = tls();
        approved = scheme && scheme->trustStore()
            && scheme->trustStore()->add(peer.fingerprint, peer.hostName, QDateTime::currentDateTimeUtc());
        if (!approved)
            qDebug().noquote() << "[KCloudClipboard] pairing: the trust store did not take" << peer.hostName;
    }
    m_pending = Peer();
    m_code.clear();
    m_localAccepted = false;
    m_remoteAccepted = false;
    auto candidate = m_peers.find(peer.fingerprint);
    if (approved && candidate != m_peers.end())
        candidate->candidate = false;
    if (!approved && pause && m_refusedPauseMs > 0) {
        const qint64 until = nowMs() + m_refusedPauseMs;
        m_pausedUntil.insert(QStringLiteral("address:") + peer.address, until);
        m_pausedUntil.insert(QStringLiteral("certificate:") + peer.fingerprint, until);
    }
    emit questionChanged();
    emit candidatesChanged();
    if (approved)
        emit peerApproved(peer.fingerprint, peer.address);
    else
        emit pairingRefused(peer.fingerprint);
    askNextWaiting();
}

bool KCloudClipboardPairing::isPaused(const Peer& peer) const
{
    const qint64 now = nowMs();
    return m_pausedUntil.value(QStringLiteral("address:") + peer.address, -1) > now
        || m_pausedUntil.value(QStringLiteral("certificate:") + peer.fingerprint, -1) > now;
}

void KCloudClipboardPairing::askNextWaiting()
{
    const qint64 now = nowMs();
    for (auto it = m_pausedUntil.begin(); it != m_pausedUntil.end();)
        it = it.value() <= now ? m_pausedUntil.erase(it) : std::next(it);
    while (!questionShown() && !m_waiting.isEmpty()) {
        const Peer next = m_waiting.takeFirst();
        // Approved or refused meanwhile, or gone from discovery: not asked.
        const auto known = m_peers.constFind(next.fingerprint);
        if (known == m_peers.constEnd() || known->address != next.address || isApproved(next.fingerprint)
            || isPaused(next))
            continue;
        ask(*known);
    }
}

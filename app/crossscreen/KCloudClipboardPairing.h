#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>

class ClockTimer;
class KCloudClipboardPairingServer;
class PeerNetClient;
class PeerNetServer;
class PeerNetTls;

// The user's approval of another PC for clipboard sharing. Discovery datagrams
// are not signed, so a PC that announces the mouse's receiver is only a
// candidate: the user asks to pair with it, this side sends the pairing request
// over a TLS connection that must prove the certificate the candidate named,
// and both PCs ask their user the same question, showing the other's host name,
// address and a six-digit code derived from both certificates. When the users
// accept on both sides, each PC puts the other's certificate into its trust
// store; a refusal, on either side, or no answer within two minutes stores
// nothing. One question at a time: requests that come while one is open wait
// their turn, one per address (a second from the same address, or from a PC
// discovery does not know, is refused; a waiting PC that sends its refusal,
// having given up, leaves the queue), and a PC refused here, or that let
// the question time out, is not asked again until a pause has passed (its
// requests meanwhile are refused unasked).
//
// The page shows the question through the properties below and answers with
// accept() or refuse(). Lives on the GUI thread.
class KCloudClipboardPairing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool questionShown READ questionShown NOTIFY questionChanged)
    Q_PROPERTY(QString peerHostName READ peerHostName NOTIFY questionChanged)
    Q_PROPERTY(QString peerAddress READ peerAddress NOTIFY questionChanged)
    Q_PROPERTY(QString code READ code NOTIFY questionChanged)
    Q_PROPERTY(bool waitingForPeer READ waitingForPeer NOTIFY questionChanged)
    Q_PROPERTY(QStringList candidateAddresses READ candidateAddresses NOTIFY candidatesChanged)
public:
    // The TCP port of the pairing requests, next to the clipboard's 33333.
    static constexpr quint16 DefaultPort = 33332;
    static constexpr int AnswerTimeoutMs = 120000;
    // How long one step may take to reach the other PC.
    static constexpr int SendWaitMs = 5000;
    static constexpr int DefaultRefusedPauseMs = 60000;

    // Another PC as discovery knows it.
    struct Peer
    {
        QString address;
        QString hostName;
        QString fingerprint;
        // It announces this mouse's receiver and is not approved yet.
        bool candidate = false;
    };

    explicit KCloudClipboardPairing(QObject* parent = nullptr);
    ~KCloudClipboardPairing() override;

    // The scheme whose certificate this PC proves and whose trust store the
    // approval fills (null: the process's); the port both sides use.
    void setTls(QSharedPointer<PeerNetTls> tls);
    void setPort(quint16 port);
    quint16 port() const { return m_port; }
    // The address the steps are sent from (null: the system's choice).
    void setSourceAddress(const QHostAddress& address) { m_sourceAddress = address; }
    // How long a PC whose question ended without approval (by address and by
    // certificate) is not asked again.
    void setRefusedPauseMs(int milliseconds) { m_refusedPauseMs = milliseconds; }
    int refusedPauseMs() const { return m_refusedPauseMs; }
    // The requests waiting behind the open question.
    int waitingRequestCount() const { return m_waiting.size(); }

    // Listens for pairing requests on this PC's address; false when it cannot.
    bool begin(const QString& localIp);
    // Stops listening; an open question ends as refused.
    void end();
    bool isListening() const;
    QString localIp() const { return m_localIp; }

    // The other PCs discovery knows now (this PC's own node left out).
    void setPeers(const QList<Peer>& peers);
    bool isApproved(const QString& fingerprint) const;

    // The six-digit code both PCs show: the first 20 bits of SHA-256 over the two
    // certificates' fingerprints (their 32 bytes each, in the order of their
    // hexadecimal texts), as a decimal number below 10^6 with leading zeros.
    static QString pairingCode(const QString& fingerprint, const QString& otherFingerprint);

    bool questionShown() const { return !m_pending.fingerprint.isEmpty(); }
    QString peerHostName() const { return m_pending.hostName; }
    QString peerAddress() const { return m_pending.address; }
    QString code() const { return m_code; }
    bool waitingForPeer() const { return m_localAccepted; }
    QStringList candidateAddresses() const;

    // Asks the candidate at that address; false when it is none or a question is
    // open.
    Q_INVOKABLE bool requestPairing(const QString& address);
    Q_INVOKABLE void accept();
    Q_INVOKABLE void refuse();

signals:
    void questionChanged();
    void candidatesChanged();
    // Both users accepted: the peer's certificate is in the trust store.
    void peerApproved(QString fingerprint, QString address);
    // The question ended without an approval (refused here or there, timed out).
    void pairingRefused(QString fingerprint);

private:
    QSharedPointer<PeerNetTls> tls() const;
    void onStep(const QString& fingerprint, const QString& step);
    void ask(const Peer& peer);
    void sendStep(const QString& step);
    // Ends the question; a PC refused here or that let it time out (pause) is
    // not asked again until the pause has passed.
    void finish(bool approved, bool pause = false);
    bool isPaused(const Peer& peer) const;
    void askNextWaiting();

    QSharedPointer<PeerNetTls> m_tls;
    quint16 m_port = DefaultPort;
    QString m_localIp;
    QHostAddress m_sourceAddress;
    QSharedPointer<PeerNetServer> m_server;
    KCloudClipboardPairingServer* m_processor = nullptr;
    QSharedPointer<PeerNetClient> m_client;
    QHash<QString, Peer> m_peers;
    Peer m_pending;
    QString m_code;
    bool m_localAccepted = false;
    bool m_remoteAccepted = false;
    ClockTimer* m_timeout = nullptr;
    int m_refusedPauseMs = DefaultRefusedPauseMs;
    // Until when (on the clock, ms) a refused address or certificate is not
    // asked again.
    QHash<QString, qint64> m_pausedUntil;
    // Requests that came while a question was open, in turn, one per address.
    QList<Peer> m_waiting;
    // The steps being sent (the application's own pool would hold up its exit).
    QThreadPool m_sends;
};

#pragma once

#include "KLanNode.h"
#include "LanAddressEntry.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

class PeerNetLan;
class PeerNetTls;

// Finds the other PCs of this user on the local network for the clipboard
// sharing controller: owns one PeerNetLan with the program's discovery values
// (group 228.12.23.34, port 12345, a check every 2000 ms, a node silent for
// 7000 ms is offline), hands on its node records as KLanNode and its callbacks
// as the four signals below, and carries this PC's duty mark (given at begin)
// and append data (announced at once when it changes).
//
// The signals come on the LAN library's worker thread; receivers on the GUI
// thread take them queued. The operations are called on the GUI thread. The
// operations are virtual so that the controller's tests can feed node records
// of their own.
class KLanNodeDll4Qt : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DiscoveryPort = 12345;
    static constexpr int CheckIntervalMs = 2000;
    static constexpr int NodeTimeoutMs = 7000;
    static QString groupAddress() { return QStringLiteral("228.12.23.34"); }

    explicit KLanNodeDll4Qt(QObject* parent = nullptr);
    // Running: the discovery object ends as with end(), its last reports still
    // emitted by this facade.
    ~KLanNodeDll4Qt() override;

    // The interfaces discovery sends on (empty: the system's), and the TLS
    // scheme whose certificate the datagrams name and whose trust store marks
    // trusted nodes (null: the process's). Taken at the next begin.
    void setAddressEntryCollection(std::function<QList<LanAddressEntry>()> collection);
    void setTls(QSharedPointer<PeerNetTls> tls);
    // The interface entry of one address of this machine: the system's entry
    // when an interface holds it, otherwise (an address of 127.0.0.0/8 other
    // than 127.0.0.1, which no interface lists) the loopback interface's.
    static LanAddressEntry addressEntryFor(const QHostAddress& address);

    // False when running already (nothing changes); otherwise the library's own
    // start, logged. The facade runs also when that start failed.
    virtual bool begin(const QString& dutyMark);
    // Destroys the discovery object now: it announces its departure and reports
    // every node offline before this returns. False when idle.
    virtual bool end();
    virtual bool isRunning() const;
    virtual void sendOnline();
    virtual void sendOffline();
    // Replaces the append data and announces it at once.
    virtual void setAppendData(const QString& appendData);
    // The node list in the library's order, this PC's own node included; empty
    // while idle.
    virtual QList<KLanNode> availableLanNodes() const;
    void printLanNodeList() const;

signals:
    void lanNodeOnlineCallback(KLanNode node);
    void lanNodeActiveCallback(KLanNode node);
    void lanNodeOfflineCallback(KLanNode node);
    void lanNodeListChangedCallback();

private:
    std::unique_ptr<PeerNetLan> m_lan;
    std::function<QList<LanAddressEntry>()> m_addressEntries;
    QSharedPointer<PeerNetTls> m_tls;
};

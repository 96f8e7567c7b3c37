#pragma once

#include "KLanNode.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class KLanNodeDll4Qt;
class PeerNetTls;

// The LAN discovery under the clipboard sharing: one discovery facade per
// begin, announcing this PC's user info as its duty mark and its app data as
// the append data, and the nodes it knows. Its signals hand on the facade's,
// taken on the GUI thread; the helpers below read what a node announces: a
// duty mark "<group>-<member>-<host name>", an app data "<RF buffer>-<array>".
// GUI thread.
class KCloudClipboardDiscovery : public QObject
{
    Q_OBJECT
public:
    using LanNodeFactory = std::function<KLanNodeDll4Qt*()>;

    explicit KCloudClipboardDiscovery(QObject* parent = nullptr);
    // A facade still running goes without announcing this PC's departure.
    ~KCloudClipboardDiscovery() override;

    // The facade made at each begin (unset: the LAN's own) and the TLS scheme
    // its datagrams name (null: the process's).
    void setLanNodeFactory(LanNodeFactory factory);
    void setTls(QSharedPointer<PeerNetTls> tls);

    // Ends the facade of the last begin and starts a new one, sending only from
    // lanAddress unless it is null; whether its discovery started.
    bool begin(const QString& userInfo, const QHostAddress& lanAddress);
    // Announces this PC's departure and ends the facade; nothing while idle.
    void end();
    void setAppendData(const QString& text);

    // The nodes discovery knows, this PC's own included; empty while idle.
    QList<KLanNode> nodes() const;
    // The address of this PC's own node; empty while discovery has none.
    QString localIp() const;
    KLanNodeDll4Qt* lanNode() const { return mLanNode; }

    static QStringList dashParts(const QString& text);
    // The RF buffer of an app data's first part: pieces of 8 characters, the
    // last one shorter when the length is not a multiple of 8.
    static QStringList rfPieces(const QString& part);
    // The host name of a duty mark's parts (it may hold dashes itself).
    static QString deviceNameOf(const QStringList& parts);
    // The app data a node announced, up to its first NUL.
    static QString announcedAppData(const KLanNode& node);
    // The RF buffer a node's app data announces; empty when it announces none.
    static QStringList announcedRfBuffer(const KLanNode& node);

signals:
    void nodeOnline(KLanNode node);
    void nodeOffline(KLanNode node);
    void nodeListChanged();

private:
    KLanNodeDll4Qt* mLanNode = nullptr;
    LanNodeFactory mLanNodeFactory;
    QSharedPointer<PeerNetTls> mTls;
};

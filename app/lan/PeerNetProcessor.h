#pragma once

#include <QFileInfo>
#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>

class PeerNetConnect;
class PeerNetPackage;
class QThread;

// The base of the objects that serve requests arriving over the library's
// connections. Every slot of a derived class whose parameters follow the
// convention below is an action named by the slot's name; a package whose
// "targetActionFlag" names it is served by invoking the slot, and what the slot
// writes into its output parameters goes back to the sender as the reply under
// the request's randomFlag.
//
// Parameters, by position (the type as the meta-object records it and the name):
//   1 "QByteArray:received"  the payload       "QVariantMap:received"  the payload's JSON object
//     "QFileInfo:received"   the stored file
//   2 "QByteArray&:send"     reply payload     "QVariantMap&:send"     reply as compact JSON
//     "QFileInfo&:send"      reply file
//   3 "QVariantMap:receivedAppend"  the request's append data
//   4 "QVariantMap&:sendAppend"     the reply's append data
// An unnamed parameter binds nothing; any other key makes the slot no action.
//
// A server or a client registers the processor before it begins and delivers
// packages on its callback threads, several at a time: slots of one processor
// run concurrently and keep their own state safe for that.
class PeerNetProcessor : public QObject
{
    Q_OBJECT

public:
    using ConnectPointer = QPointer<PeerNetConnect>;
    using PackagePointer = QSharedPointer<PeerNetPackage>;
    using SlotCallback = std::function<void(const ConnectPointer& connect, const PackagePointer& package)>;

    // A payload above this size reaches a map slot as an empty map: parsing it
    // would hold several times its size in JSON values.
    static constexpr qint64 mapPayloadMaximumBytes = 64LL * 1024 * 1024;

    // queuedInvocation false runs a slot on the thread that delivers the
    // package; true queues it to the processor's own thread (the reply then
    // leaves at once, with empty output values).
    explicit PeerNetProcessor(const bool& queuedInvocation, QObject* parent = nullptr);
    ~PeerNetProcessor() override;

    // The names of the actions, the table built at the first call.
    QSet<QString> availableSlots();
    // Serves one package on a callback thread; true when a slot was invoked.
    bool onPackageReceived(const ConnectPointer& connect, const PackagePointer& package);
    // Inside a slot: the connection whose package this thread serves (its
    // peerHostAddress and provedPeerId tell who asks); null elsewhere.
    ConnectPointer currentThreadConnect() const;
    // The threads that may deliver packages; given once by the server's or
    // client's begin, before the first package.
    void setCallbackThreads(const QSet<QThread*>& threads);

    // Request checks for slots: on failure each writes "succeed" = false and a
    // "message" into send and returns false. An empty key list passes.
    static bool requireKeys(const QStringList& keys, const QVariantMap& received, QVariantMap& send);
    static bool requireNonZero(const QStringList& keys, const QVariantMap& received, QVariantMap& send);
    static bool requireNonEmpty(const QStringList& keys, const QVariantMap& received, QVariantMap& send);
    static bool requireOneOf(const QString& key, const QVariantList& expected, const QVariantMap& received,
        QVariantMap& send);

private:
    // What a slot parameter at a position is bound to.
    enum class Binding { None, Bytes, Map, File };
    struct SlotSignature
    {
        QMetaMethod method;
        Binding received = Binding::None;
        Binding send = Binding::None;
        bool receivedAppend = false;
        bool sendAppend = false;
        // Bound positions in order; an unbound one ends the argument list.
        int argumentCount = 0;
    };

    void buildSlotTable();
    void invokeSlot(const SlotSignature& signature, const ConnectPointer& connect, const PackagePointer& package);
    void sendReply(const SlotSignature& signature, const ConnectPointer& connect, const PackagePointer& package,
        const QByteArray& bytes, const QVariantMap& map, const QFileInfo& file, const QVariantMap& sendAppend);
    static QVariantMap payloadMap(const QByteArray& payload);

    const bool queuedInvocation_;
    QSet<QString> slotNames;
    QMap<QString, SlotCallback> slotCallbacks;
    // Its keys are fixed by setCallbackThreads before the first package; each
    // thread then writes only its own entry, so no lock is needed.
    std::map<QThread*, ConnectPointer> threadConnects;
};

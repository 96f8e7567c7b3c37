#pragma once

#include "PeerNetLimits.h"

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>

class PeerNetPackage;
class QIODevice;

// What one connection has received and not yet handed on: the bytes of the
// stream not yet taken as packages, and the messages received in part. It
// holds every peer to the limits: stray bytes before a header are skipped up to
// the next 0x7D, but a header that fails its check or a limit, a compressed
// block that does not inflate to its count, a chunk that does not join its
// message, too many partial messages or too many stray bytes in a row make it
// ask for its connection to be closed. Bytes held for messages not yet
// complete are counted against a process-wide budget as well.
// Used on the connection's thread only.
class PeerNetReceiveState
{
public:
    explicit PeerNetReceiveState(const PeerNetLimits& limits);
    ~PeerNetReceiveState();
    PeerNetReceiveState(const PeerNetReceiveState&) = delete;
    PeerNetReceiveState& operator=(const PeerNetReceiveState&) = delete;

    // The limits from now on (a peer approved or no longer approved while
    // connected); what is already held stays.
    void setLimits(const PeerNetLimits& limits) { m_limits = limits; }
    // Appends bytes read from the socket.
    void append(const QByteArray& bytes);
    // Appends up to maxBytes read from the device straight into the buffer;
    // returns the count read.
    qint64 appendFrom(QIODevice& device, qint64 maxBytes);

    enum class Next {
        WaitForBytes,
        Package,
        CloseConnection,
    };
    // Takes the next whole package off the front of the stream.
    Next takePackage(QSharedPointer<PeerNetPackage>& package);

    enum class Join {
        // The first chunk of a message, now kept.
        Started,
        // A later chunk, joined; the message is still incomplete.
        Continued,
        // The chunk completed its message, handed out and no longer kept.
        Completed,
        // Refused: the connection is to be closed.
        Failed,
    };
    // Adds an incomplete data transport package to the message it belongs to.
    // `receivedBefore` gets the payload bytes the message held before it.
    Join joinChunk(const QSharedPointer<PeerNetPackage>& chunk, QSharedPointer<PeerNetPackage>& message,
        qint64& receivedBefore);

    // Bytes the stream needs before the next package can be taken: the rest of
    // a package whose header has come, else 1.
    qint64 bytesWanted() const;
    // The header of the package that is arriving at the front of the stream,
    // once its header passed the checks and the limits and before its blocks
    // are complete; false otherwise.
    bool arrivingHeader(PeerNetPackage& header) const;
    // While a large plain payload is read straight into its block: the header
    // of its package, the block (a shared reference) and how much of it has
    // arrived; false otherwise. The bytes up to `filled` stay as they are.
    bool arrivingPayload(PeerNetPackage& header, QByteArray& block, int& filled) const;

    bool closeRequested() const;
    QString closeReason() const;
    int partialMessageCount() const;
    qint64 bufferedBytes() const;
    // What this state counts against the process budget now.
    qint64 reservedBytes() const;
    // What all receive states of the process count now.
    static qint64 processReservedBytes();

private:
    Next requestClose(const QString& reason);
    bool reserve(qint64 bytes);
    void release(qint64 bytes);

    // Takes the package whose payload was read into m_payload, once whole.
    Next takeDirectPackage(QSharedPointer<PeerNetPackage>& package);
    // Reads the rest of a large plain payload straight into a block of its
    // own, when the package at the front has its header and metadata here.
    void beginDirectPayload();
    void endDirectPayload();
    // Gives back the front package's reservation and hands it out.
    Next handOut(QSharedPointer<PeerNetPackage>& package);

    PeerNetLimits m_limits;
    QByteArray m_buffer;
    // While a large payload is read straight into its block: m_buffer holds
    // the package's header and metadata only, m_payload its payload, filled
    // up to m_payloadFilled (no copy of the payload out of the buffer).
    bool m_direct = false;
    QByteArray m_payload;
    int m_payloadFilled = 0;
    qint64 m_strayInRow = 0;
    // Reserved for the package at the front while its bytes arrive.
    qint64 m_frontReserved = 0;
    struct Partial
    {
        QSharedPointer<PeerNetPackage> message;
        qint64 reserved = 0;
    };
    QMap<qint32, Partial> m_partials;
    qint64 m_partialReserved = 0;
    QString m_closeReason;
};

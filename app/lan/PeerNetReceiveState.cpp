/*
 * Cuts one connection's byte stream into packages and joins chunks into whole messages, while
 * counting what it holds against limits. append or appendFrom adds bytes, takePackage yields one
 * package a call, and incomplete messages go through joinChunk. A large plain payload leaves the
 * buffer for a block of its own, which appendFrom fills and takeDirectPackage hands over without a
 * copy. A breach ends in requestClose, which drops the held data and leaves a reason; from then on
 * the object takes in nothing more. Reservations go to one counter shared by the process, so each
 * must be released exactly once.
 */
#include "PeerNetReceiveState.h"

#include "PeerNetPackage.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace {

// Sum over the receive states of all connections; atomic because they may live on different
// threads.
std::atomic<qint64> processReserved{0};

// The room kept for the stream between packages: a file chunk of the default
// size and its header fit; what a larger message needed is given back.
constexpr qint64 keptBufferBytes = 2 * 1024 * 1024;

// A plain payload of this size or more is read straight into a block of its own.
constexpr qint32 directPayloadMinimum = 64 * 1024;

qint64 blockBytes(qint32 size)
{
    return std::max<qint32>(size, 0);
}

// Each size is widened before the sum, since two large qint32 counts would overflow; a negative
// count adds 0. A metadata total of 100 and a payload total of 10485760 give 10485860.
qint64 announcedBytes(const PeerNetPackage& package)
{
    return qint64(std::max<qint32>(package.metaDataTotalSize, 0))
        + qint64(std::max<qint32>(package.payloadDataTotalSize, 0));
}

} // namespace

PeerNetReceiveState::PeerNetReceiveState(const PeerNetLimits& limits)
    : m_limits(limits)
{
}

PeerNetReceiveState::~PeerNetReceiveState()
{
    // Without this the shared counter would keep the bytes of a connection that ended in
    // mid-message, and less room would be left for the others.
    release(m_frontReserved + m_partialReserved);
}

void PeerNetReceiveState::append(const QByteArray& bytes)
{
    if (!m_closeReason.isEmpty())
        return;
    // Bytes handed in whole may run past the payload: back to one buffer.
    if (m_direct)
        endDirectPayload();
    m_buffer.append(bytes);
}

// Puts the arrived part of the payload back behind its header and metadata, so m_buffer is one
// unbroken stream again and takePackage can go on with it.
void PeerNetReceiveState::endDirectPayload()
{
    m_buffer.append(m_payload.constData(), m_payloadFilled);
    m_payload.clear();
    m_payloadFilled = 0;
    m_direct = false;
}

void PeerNetReceiveState::beginDirectPayload()
{
    PeerNetPackage header;
    if (m_direct || !PeerNetPackage::readFrontHeader(m_buffer, header)
        || header.payloadDataFormat != PeerNetPackage::Plain || header.payloadDataCurrentSize < directPayloadMinimum)
        return;
    const qint64 payloadStart = PeerNetPackage::headerSize + blockBytes(header.metaDataCurrentSize);
    if (m_buffer.size() < payloadStart)
        return;
    // With metadata of 100 bytes, a plain payload of 70000 and 500 payload bytes here, those 500
    // are copied, m_buffer shrinks to header and metadata, and 69500 bytes remain to be read. The
    // package is incomplete when this is called, so arrived stays below the block's size.
    const int arrived = int(m_buffer.size() - payloadStart);
    m_payload = QByteArray(header.payloadDataCurrentSize, Qt::Uninitialized);
    std::memcpy(m_payload.data(), m_buffer.constData() + payloadStart, size_t(arrived));
    m_payloadFilled = arrived;
    m_buffer.resize(int(payloadStart));
    m_direct = true;
}

PeerNetReceiveState::Next PeerNetReceiveState::takeDirectPackage(QSharedPointer<PeerNetPackage>& package)
{
    if (m_payloadFilled < m_payload.size())
        return Next::WaitForBytes;
    package = QSharedPointer<PeerNetPackage>::create();
    PeerNetPackage::readFrontHeader(m_buffer, *package);
    if (package->metaDataCurrentSize > 0)
        package->metaData = m_buffer.mid(PeerNetPackage::headerSize, package->metaDataCurrentSize);
    package->payloadData.swap(m_payload);
    m_payload.clear();
    m_payloadFilled = 0;
    m_direct = false;
    m_buffer.resize(0);
    package->refreshPackage();
    return handOut(package);
}

PeerNetReceiveState::Next PeerNetReceiveState::handOut(QSharedPointer<PeerNetPackage>& package)
{
    release(m_frontReserved);
    // Zeroed before the corrupt case, because requestClose releases whatever m_frontReserved still
    // holds.
    m_frontReserved = 0;
    m_strayInRow = 0;
    if (package->isCorruptPackage) {
        package.clear();
        return requestClose(QStringLiteral("a compressed block does not inflate to its count"));
    }
    return Next::Package;
}

qint64 PeerNetReceiveState::appendFrom(QIODevice& device, qint64 maxBytes)
{
    if (!m_closeReason.isEmpty() || maxBytes <= 0)
        return 0;
    if (m_direct) {
        // Stops at the payload's end, so bytes of the next package stay in the device.
        const qint64 room = std::min<qint64>(maxBytes, m_payload.size() - m_payloadFilled);
        // The block may be shared with a file writer that reads the part that
        // has arrived (arrivingPayload): the rest is filled in place, without a
        // copy of the block.
        char* const end = const_cast<char*>(m_payload.constData()) + m_payloadFilled;
        const qint64 got = device.read(end, room);
        m_payloadFilled += int(std::max<qint64>(got, 0));
        return std::max<qint64>(got, 0);
    }
    const int before = m_buffer.size();
    const qint64 room = std::min<qint64>(maxBytes, std::numeric_limits<int>::max() - before);
    // Grown by the room and cut back to what came: 100 bytes held, room for 4096 and 300 read
    // leave 400. A failed read counts as 0, so the caller cannot tell it from no data.
    m_buffer.resize(before + int(room));
    const qint64 got = device.read(m_buffer.data() + before, room);
    m_buffer.resize(before + int(std::max<qint64>(got, 0)));
    return std::max<qint64>(got, 0);
}

PeerNetReceiveState::Next PeerNetReceiveState::takePackage(QSharedPointer<PeerNetPackage>& package)
{
    package.clear();
    if (!m_closeReason.isEmpty())
        return Next::CloseConnection;
    if (m_direct)
        return takeDirectPackage(package);
    for (;;) {
        if (m_buffer.isEmpty())
            return Next::WaitForBytes;
        if (static_cast<qint8>(m_buffer.at(0)) != PeerNetPackage::packageMarkByte) {
            // With five stray bytes before a mark, five are removed and the loop looks again. The
            // count runs on across calls until a package is handed out, so strays arriving in
            // small pieces add up.
            const int mark = m_buffer.indexOf(char(PeerNetPackage::packageMarkByte));
            const int skipped = mark < 0 ? m_buffer.size() : mark;
            m_buffer.remove(0, skipped);
            m_strayInRow += skipped;
            if (m_strayInRow > m_limits.strayBytesMaximum)
                return requestClose(QStringLiteral("%1 stray bytes in a row").arg(m_strayInRow));
            continue;
        }
        const int check = PeerNetPackage::checkReceiveBuffer(m_buffer);
        if (check < 0)
            return requestClose(QStringLiteral("a package header fails its check"));
        // Held to the limits before anything is reserved or allocated for the announced sizes.
        if (m_buffer.size() >= PeerNetPackage::headerSize) {
            const QString breach = PeerNetPackage::checkHeaderLimits(m_buffer, m_limits);
            if (!breach.isEmpty())
                return requestClose(breach);
        }
        if (check > 0) {
            // The package's bytes are held from now on: they count once its
            // header is known, before they arrive.
            if (m_frontReserved == 0 && m_buffer.size() >= PeerNetPackage::headerSize) {
                // With 1000 bytes here and 9000 missing, 10000 are reserved. The test for 0 keeps
                // later calls for the same package from reserving again.
                const qint64 whole = qint64(m_buffer.size()) + check;
                if (!reserve(whole))
                    return requestClose(QStringLiteral("the process holds too much for peers' messages"));
                m_frontReserved = whole;
            }
            beginDirectPayload();
            // A smaller package arrives into room made once and kept for the
            // next, not into a buffer grown step by step.
            const qint64 whole = qint64(m_buffer.size()) + check;
            if (!m_direct && m_buffer.size() >= PeerNetPackage::headerSize && whole <= keptBufferBytes
                && m_buffer.capacity() < whole)
                m_buffer.reserve(int(whole));
            return Next::WaitForBytes;
        }
        package = PeerNetPackage::readPackage(m_buffer);
        if (m_buffer.capacity() > keptBufferBytes)
            m_buffer.squeeze();
        return handOut(package);
    }
}

// Keeps the first chunk itself as the message and mixes later chunks with the same randomFlag into
// it. The whole announced size is reserved with the first chunk, so later ones reserve nothing.
PeerNetReceiveState::Join PeerNetReceiveState::joinChunk(const QSharedPointer<PeerNetPackage>& chunk,
    QSharedPointer<PeerNetPackage>& message, qint64& receivedBefore)
{
    message.clear();
    receivedBefore = 0;
    if (!m_closeReason.isEmpty())
        return Join::Failed;
    auto it = m_partials.find(chunk->randomFlag);
    if (it == m_partials.end()) {
        const qint64 announced = announcedBytes(*chunk);
        if (m_partials.size() >= m_limits.partialMessagesPerConnection) {
            requestClose(QStringLiteral("more than %1 messages received in part").arg(m_limits.partialMessagesPerConnection));
            return Join::Failed;
        }
        if (m_partialReserved + announced > m_limits.messageMaximumBytes) {
            requestClose(QStringLiteral("messages received in part announce more than %1 bytes")
                             .arg(m_limits.messageMaximumBytes));
            return Join::Failed;
        }
        if (!reserve(announced)) {
            requestClose(QStringLiteral("the process holds too much for peers' messages"));
            return Join::Failed;
        }
        m_partialReserved += announced;
        m_partials.insert(chunk->randomFlag, Partial{chunk, announced});
        return Join::Started;
    }
    // A copy, so the message and its reserved count survive the erase below.
    const Partial partial = it.value();
    receivedBefore = std::max<qint32>(partial.message->payloadDataCurrentSize, 0);
    const bool joined = partial.message->mixPackage(chunk);
    if (!joined || partial.message->isCompletePackage) {
        m_partials.erase(it);
        // Taken off before requestClose runs, which releases whatever m_partialReserved still
        // holds; otherwise this share would be given back twice.
        m_partialReserved -= partial.reserved;
        release(partial.reserved);
    }
    if (!joined) {
        requestClose(QStringLiteral("a chunk does not join its message %1").arg(chunk->randomFlag));
        return Join::Failed;
    }
    if (partial.message->isCompletePackage) {
        message = partial.message;
        return Join::Completed;
    }
    return Join::Continued;
}

qint64 PeerNetReceiveState::bytesWanted() const
{
    // A block of 70000 with 500 filled wants 69500; a full one still gives 1, since takePackage
    // has yet to take it.
    if (m_direct && m_closeReason.isEmpty())
        return std::max(m_payload.size() - m_payloadFilled, 1);
    if (!m_closeReason.isEmpty() || m_buffer.isEmpty()
        || static_cast<qint8>(m_buffer.at(0)) != PeerNetPackage::packageMarkByte)
        return 1;
    return std::max(PeerNetPackage::checkReceiveBuffer(m_buffer), 1);
}

bool PeerNetReceiveState::arrivingHeader(PeerNetPackage& header) const
{
    // takePackage held a header at the front to the limits before it waited.
    return m_closeReason.isEmpty() && m_frontReserved > 0 && PeerNetPackage::readFrontHeader(m_buffer, header)
        && PeerNetPackage::checkReceiveBuffer(m_buffer) > 0;
}

bool PeerNetReceiveState::closeRequested() const
{
    return !m_closeReason.isEmpty();
}

QString PeerNetReceiveState::closeReason() const
{
    return m_closeReason;
}

int PeerNetReceiveState::partialMessageCount() const
{
    return m_partials.size();
}

qint64 PeerNetReceiveState::bufferedBytes() const
{
    return m_buffer.size() + (m_direct ? m_payloadFilled : 0);
}

qint64 PeerNetReceiveState::reservedBytes() const
{
    return m_frontReserved + m_partialReserved;
}

qint64 PeerNetReceiveState::processReservedBytes()
{
    return processReserved.load();
}

// A non-empty m_closeReason is what marks the state as closed, so the reason must not be empty.
// The first one is kept; a second call finds nothing left to release.
PeerNetReceiveState::Next PeerNetReceiveState::requestClose(const QString& reason)
{
    if (m_closeReason.isEmpty()) {
        m_closeReason = reason;
        qWarning().noquote() << "PeerNetReceiveState: closing the connection:" << reason;
    }
    // Nothing more is taken from this stream; what it holds is given back.
    m_buffer.clear();
    m_buffer.squeeze();
    m_payload.clear();
    m_payloadFilled = 0;
    m_direct = false;
    release(m_frontReserved + m_partialReserved);
    m_frontReserved = 0;
    m_partialReserved = 0;
    m_partials.clear();
    return Next::CloseConnection;
}

bool PeerNetReceiveState::reserve(qint64 bytes)
{
    // A failed exchange loads the current count into held, so the limit is tested again on the new
    // value. With a limit of 100 and 90 held, 10 more fit and 11 do not.
    qint64 held = processReserved.load();
    do {
        if (held + bytes > m_limits.processReceiveBytes)
            return false;
    } while (!processReserved.compare_exchange_weak(held, held + bytes));
    return true;
}

void PeerNetReceiveState::release(qint64 bytes)
{
    if (bytes > 0)
        processReserved -= bytes;
}

bool PeerNetReceiveState::arrivingPayload(PeerNetPackage& header, QByteArray& block, int& filled) const
{
    if (!m_direct || !m_closeReason.isEmpty() || !PeerNetPackage::readFrontHeader(m_buffer, header))
        return false;
    // Shares the block without copying it; appendFrom writes behind filled, so a reader must stay
    // below the count it got here.
    block = m_payload;
    filled = m_payloadFilled;
    return true;
}

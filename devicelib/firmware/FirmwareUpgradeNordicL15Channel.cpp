// The SMP channel of FirmwareUpgradeNordicL15: one request at a time, sent as
// serial lines (on the port, or relayed through the bridge's output
// collection), its response found in the serial stream and matched.
#include "FirmwareUpgradeNordicL15.h"

#include "Clock.h"
#include "SerialPortManager.h"
#include "SmpCborWalker.h"
#include "SmpSerialFrames.h"
#include "UHid.h"

#include <QCborStreamReader>
#include <QDebug>
#include <QMutexLocker>

#include <cstring>

bool FirmwareUpgradeNordicL15::checkMessageSize(const SmpMessage& message)
{
    if (message.size() < MaxMessageBytes)
        return true;
    // The boot loader's line buffer takes no more; the request is never
    // sent, and the update cannot go on.
    clearPendingState();
    fail(ErrorDevice, QStringLiteral("SMP request of %1 bytes is too long.").arg(message.size()));
    return false;
}

int FirmwareUpgradeNordicL15::sendRequest(const SmpMessage& message, int timeoutMs, int repeats,
                                          bool toggleAllowed)
{
    if (m_busy) {
        clearPendingState();
        return BusyResult;
    }
    m_pending = message;
    m_pending.setSequence(m_sequence);
    m_toggleAllowed = toggleAllowed;
    m_requestVersion = m_pending.version();
    m_timeoutMs = timeoutMs;
    m_busy = true;
    m_retriesLeft = repeats;
    const int result = transmitPacket(m_pending);
    if (result != 0) {
        clearPendingState();
        return result;
    }
    // Both methods watch the answer's time; the relayed requests all carry
    // the sequence number the serial method left.
    m_deadlineNs = Clock::current().elapsedNs() + qint64(m_timeoutMs) * 1000000;
    if (!m_bridge)
        ++m_sequence;
    return 0;
}

int FirmwareUpgradeNordicL15::transmitPacket(const SmpMessage& message)
{
    const QList<QByteArray> lines = SmpSerialFrames::lines(message.contents());
    for (const QByteArray& line : lines) {
        if (m_bridge)
            relayFrame(line);
        else
            m_serial->sendData(line);
    }
    return 0;
}

int FirmwareUpgradeNordicL15::relayFrame(const QByteArray& frame)
{
    for (int start = 0; start < frame.size(); start += RelayPieceBytes) {
        const QByteArray piece = frame.mid(start, RelayPieceBytes);
        unsigned char report[RelayReportBytes] = {};
        report[0] = RelayReportId;
        report[1] = quint8(piece.size() + 1);
        report[2] = quint8(m_relayCounter % 255);
        std::memcpy(report + 3, piece.constData(), size_t(piece.size()));
        ++m_relayCounter;
        for (int attempt = 0; attempt < RelayAttempts; ++attempt) {
            busyWaitUs(RelayPauseUs);
            QMutexLocker lock(&m_writeLock);
            QMutexLocker outputLock(&m_outputMutex);
            if (!m_outputHid)
                return 0;
            unsigned char reply[RelayReportBytes] = {RelayReportId};
            if (m_outputHid->sendFeatureReport(report, RelayReportBytes) == 0
                && m_outputHid->getFeatureReport(reply, RelayReportBytes) && reply[3] == 0x01)
                break;
        }
    }
    return 0;
}

void FirmwareUpgradeNordicL15::pollRelay()
{
    if (!m_transport || !m_inputHid)
        return;
    unsigned char report[InputReportBytes] = {};
    bool arrived = false;
    const qint64 before = Clock::current().elapsedNs();
    {
        QMutexLocker lock(&m_readLock);
        arrived = m_inputHid->readTimeout(report, InputReportBytes, PollTimeoutMs);
    }
    if (!arrived) {
        // A read that fails before its time is a collection that left the
        // bus: the pause keeps the loop from spinning, and the answer's
        // time-out runs on.
        const qint64 waitedMs = (Clock::current().elapsedNs() - before) / 1000000;
        if (waitedMs < PollTimeoutMs)
            Clock::current().sleepMs(int(PollTimeoutMs - waitedMs));
        return;
    }
    if (report[0] != InputReportId || (report[2] == 0x03 && report[3] == 0x05))
        return;
    // The count comes from the bridge: only the bytes the report holds count.
    const int count = qMin(int(report[1]), InputDataMax);
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        const char byte = char(report[2 + i]);
        m_relayLine.append(byte);
        if (byte == SmpSerialFrames::LineEnd) {
            lines.append(m_relayLine);
            m_relayLine.clear();
        }
    }
    for (const QByteArray& line : lines)
        onSerialData(line);
}

void FirmwareUpgradeNordicL15::onSerialData(const QByteArray& bytes)
{
    const QList<QByteArray> packets = m_reader.take(bytes);
    for (const QByteArray& packet : packets)
        deliverPacket(packet);
}

void FirmwareUpgradeNordicL15::deliverPacket(const QByteArray& packet)
{
    const SmpMessage message(packet);
    if (packet.size() >= SmpMessage::HeaderSize
        && SmpMessage::HeaderSize + message.bodyLength() <= packet.size())
        handleResponse(message);
}

void FirmwareUpgradeNordicL15::handleResponse(const SmpMessage& response)
{
    if (!m_busy) {
        qDebug() << "Received message when not awaiting for a repsonse";
        return;
    }
    if (response.group() != m_pending.group()) {
        qDebug().noquote() << "Invalid group, expected " << m_pending.group() << " got "
                           << response.group();
        return;
    }
    if (response.command() != m_pending.command()) {
        qDebug().noquote() << "Invalid command, expected " << m_pending.command() << " got "
                           << response.command();
        return;
    }
    if (response.sequence() != m_pending.sequence()) {
        qDebug().noquote() << "Invalid sequence, expected " << m_pending.sequence() << " got "
                           << response.sequence();
        return;
    }
    const quint8 expectedOp = smpResponseOp(m_pending.op() == SmpMessage::WriteRequest);
    if (response.op() != expectedOp) {
        qDebug().noquote() << "Invalid op, expected " << expectedOp << " got " << response.op();
        return;
    }
    const quint8 version = response.version();
    const QByteArray body = response.data();
    QCborStreamReader reader(body);
    SmpError error;
    if (!parseErrorResponse(reader, version, 0, QString(), &error)) {
        // The answer passed its CRC, so it is what the boot loader sent: one
        // it cannot have meant, and a repeat would not make it readable.
        qDebug() << "parse failed";
        clearPendingState();
        m_busy = false;
        fail(ErrorNoAnswer, QStringLiteral("SearialPort Recive Error Data!"));
        return;
    }
    clearPendingState();
    m_busy = false;
    if (error.kind == SmpError::None)
        handleImageResponse(version, response.op(), response.group(), response.command(), body);
    else
        handleErrorResponse(version, response.op(), response.group(), response.command(), error);
}

bool FirmwareUpgradeNordicL15::parseErrorResponse(QCborStreamReader& reader, quint8 version,
                                                  int depth, const QString& key, SmpError* error)
{
    Q_UNUSED(depth)
    Q_UNUSED(key)
    SmpCborWalker walker;
    walker.value = [version, error](int level, const QString& containerKey,
                                    const QString& itemKey, const QCborValue& value) {
        if (!value.isInteger())
            return;
        if (level == 1 && itemKey == QLatin1String("rc")) {
            error->kind = SmpError::Code;
            error->returnCode = int(value.toInteger());
        } else if (level == 2 && version == 1 && containerKey == QLatin1String("err")) {
            if (itemKey == QLatin1String("rc")) {
                error->kind = SmpError::Group;
                error->returnCode = int(value.toInteger());
            } else if (itemKey == QLatin1String("group")) {
                error->kind = SmpError::Group;
                error->group = quint16(value.toInteger());
            }
        }
    };
    if (!walker.walk(reader))
        return false;
    if (error->kind != SmpError::None && error->returnCode == 0)
        error->kind = SmpError::None;
    return true;
}

void FirmwareUpgradeNordicL15::checkDeadline()
{
    if (m_busy && m_deadlineNs >= 0 && Clock::current().elapsedNs() >= m_deadlineNs)
        onResponseTimeout();
}

void FirmwareUpgradeNordicL15::onResponseTimeout()
{
    if (!m_busy)
        return;
    qDebug().noquote() << "超时再次读取数据.";
    if (m_retriesLeft > 0) {
        if (m_toggleAllowed && m_requestVersion == 1)
            m_pending.setVersion(m_pending.version() == 1 ? 0 : 1);
        --m_retriesLeft;
        m_deadlineNs = Clock::current().elapsedNs() + qint64(m_timeoutMs) * 1000000;
        transmitPacket(m_pending);
        return;
    }
    m_deadlineNs = -1;
    fail(ErrorNoAnswer, QStringLiteral("SearialPort Recive Error Data!"));
}

void FirmwareUpgradeNordicL15::clearPendingState()
{
    m_deadlineNs = -1;
    m_retriesLeft = 0;
    m_relayCounter = 0;
    m_offset = 0;
}

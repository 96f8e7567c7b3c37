/*
 * Echoes exchange reports and plays the chip side of a firmware update, with every deviation
 * chosen beforehand through the script setters. Output reports are sorted by report id: a start
 * command resets the transfer, and each data report is stored and passed to chunkTaken, which
 * picks the answer from the scripted values. Scripts outlive a start command, so a second transfer
 * meets the same ones. Setters and getters take the pump mutex; the report handlers do not take it
 * and use the Locked calls.
 */
#include "SimKitDevice.h"

#include <QMutexLocker>

namespace {

constexpr quint8 AnswerMarker = 0x55;
constexpr quint8 FlowControl = 0x60;
constexpr quint8 Finished = 0x01;

QByteArray answer(quint8 byte1, quint8 byte2)
{
    // The report id and 63 zeroed bytes, the size the descriptor declares for report 0x55.
    QByteArray report(64, '\0');
    report[0] = char(AnswerMarker);
    report[1] = char(byte1);
    report[2] = char(byte2);
    return report;
}

} // namespace

QByteArray SimKitDevice::kitDescriptor()
{
    // Written out as the chip gives it: usage pages, usages, report ids, 8-bit
    // fields and their counts.
    return QByteArray::fromHex(
        // 1: consumer control, report 1 (one 16-bit usage in)
        "050c0901a101" "8501" "1500" "26ff03" "1900" "2aff03" "7510" "9501" "8100" "c0"
        // 2: vendor page, usage 0x0C: report 4 (63 bytes in and out), report 6
        // (7 bytes, feature only)
        "0600ff090ca101" "8504" "0901" "1500" "26ff00" "7508" "953f" "8102"
        "8504" "0901" "953f" "9102"
        "8506" "0901" "9507" "b102" "c0"
        // 3: vendor page, usage 1: report 0x55 (63 bytes in and out)
        "0600ff0901a101" "8555" "0901" "1500" "26ff00" "7508" "953f" "8102"
        "8555" "0901" "953f" "9102" "c0"
        // 4: vendor page, usage 2: report 0x41 (63 bytes out)
        "0600ff0902a101" "8541" "0901" "1500" "26ff00" "7508" "953f" "9102" "c0");
}

SimKitDevice::SimKitDevice(quint16 productId, int interfaceNumber)
    : SimDevice(VendorId, productId, QStringLiteral("SIMKIT%1").arg(productId, 4, 16, QLatin1Char('0')))
    , m_interface(interfaceNumber)
{
    setProductName(QStringLiteral("TZ6"));
    addDescribedInterface(interfaceNumber, kitDescriptor());
    setReadsOnClock(true);
}

QByteArray SimKitDevice::collectionPath(int collection) const
{
    // Collections are counted from 1 in descriptor order, and only on this device's interface: the
    // increment is skipped for the others. So 2 is the exchange collection and 3 the command one;
    // a number past the last gives an empty path.
    int index = 0;
    for (const SimCollection& c : collections()) {
        if (c.interfaceNumber == m_interface && ++index == collection)
            return c.path;
    }
    return QByteArray();
}

void SimKitDevice::scriptLateAnswer(int readWaits)
{
    QMutexLocker lock(&pumpMutex());
    m_lateWaits = readWaits;
}

void SimKitDevice::scriptUpdate(int chunks, quint8 result)
{
    // Here chunks is a count, while the other scripts take a 0-based index: 3 finishes on the
    // report with index 2.
    QMutexLocker lock(&pumpMutex());
    m_chunks = chunks;
    m_result = result;
}

void SimKitDevice::scriptFlow(int chunk, Flow flow)
{
    QMutexLocker lock(&pumpMutex());
    m_flows.insert(chunk, flow);
}

void SimKitDevice::setDefaultFlow(Flow flow)
{
    QMutexLocker lock(&pumpMutex());
    m_defaultFlow = flow;
}

void SimKitDevice::scriptFinishedAt(int chunk, quint8 result)
{
    QMutexLocker lock(&pumpMutex());
    m_finishedAt = chunk;
    m_finishedResult = result;
}

void SimKitDevice::scriptSilentHandshake(bool silent)
{
    QMutexLocker lock(&pumpMutex());
    m_silentHandshake = silent;
}

void SimKitDevice::scriptSilenceAfter(int chunk)
{
    // The given chunk is itself unanswered: with 2, chunks 0 and 1 get answers and everything from
    // 2 on is stored silently.
    QMutexLocker lock(&pumpMutex());
    m_silentAfter = chunk;
}

void SimKitDevice::scriptUnplugAfter(int chunk)
{
    QMutexLocker lock(&pumpMutex());
    m_unplugAfter = chunk;
}

QByteArray SimKitDevice::receivedImage() const
{
    QMutexLocker lock(&pumpMutex());
    return m_image;
}

int SimKitDevice::dataReports() const
{
    QMutexLocker lock(&pumpMutex());
    return m_dataReports;
}

quint8 SimKitDevice::lastMode() const
{
    QMutexLocker lock(&pumpMutex());
    return m_mode;
}

int SimKitDevice::startReports() const
{
    QMutexLocker lock(&pumpMutex());
    return m_startReports;
}

void SimKitDevice::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    const quint8 id = quint8(report.at(0));
    if (id == ExchangeReportId) {
        QByteArray input = report.left(64);
        if (m_lateWaits > 0) {
            m_heldAnswer = input;
            m_waitsLeft = m_lateWaits;
            // Lateness is used up by one exchange; the next one is answered at once unless
            // scripted again.
            m_lateWaits = 0;
            return;
        }
        pushLocked(path, input);
        return;
    }
    if (id == CommandReportId && quint8(report.at(1)) == CommandReportId) {
        ++m_startReports;
        m_mode = quint8(report.at(2));
        // Chunk indexes start from 0 again with each start command, even when the handshake stays
        // silent.
        m_image.clear();
        m_dataReports = 0;
        m_done = false;
        if (!m_silentHandshake)
            pushLocked(collectionPath(3), answer(0x02, 0x01));
        return;
    }
    // Once a result has been reported, further data is dropped until the next start command.
    if (id == DataReportId && !m_done) {
        m_image.append(report.mid(1, ChunkBytes));
        ++m_dataReports;
        chunkTaken();
    }
}

void SimKitDevice::chunkTaken()
{
    // The report is already counted, so the first one has index 0 and a script value of -1 never
    // matches.
    const int chunk = m_dataReports - 1;
    const QByteArray command = collectionPath(3);
    if (chunk == m_unplugAfter) {
        unplugLocked();
        return;
    }
    // Checked before both finish conditions, so a silent chip reports no result either.
    if (m_silentAfter >= 0 && chunk >= m_silentAfter)
        return;
    // The scripted early result replaces the flow control answer of this chunk.
    if (chunk == m_finishedAt) {
        m_done = true;
        pushLocked(command, answer(Finished, m_finishedResult));
        return;
    }
    const Flow flow = m_flows.value(chunk, m_defaultFlow);
    if (flow != Flow::None)
        pushLocked(command, answer(FlowControl, flow == Flow::Pause ? 0xFF : 0x00));
    // The last chunk gets its flow control first and then the result. With a count of 0 the result
    // still waits for the first data report, as nothing earlier runs this check.
    if (m_chunks >= 0 && m_dataReports >= m_chunks) {
        m_done = true;
        pushLocked(command, answer(Finished, m_result));
    }
}

void SimKitDevice::readTimedOutLocked()
{
    // Waits count down only while an answer is held. With 2, the first ended read leaves 1 and
    // returns, and the second reaches 0 and releases the answer.
    if (m_heldAnswer.isEmpty() || --m_waitsLeft > 0)
        return;
    const QByteArray held = m_heldAnswer;
    m_heldAnswer.clear();
    pushLocked(collectionPath(2), held);
}

/*
 * Runs the whole transfer in one blocking call: run() finds the device, sends the start report,
 * waits for the handshake, then takes turns between sendData() and readCommand(). The methods
 * share m_answer, the last report read, and m_flow, which says whether a part may go; takeAnswer()
 * turns the first into the second. The progress callback is called directly between these steps,
 * so a slow callback holds up the transfer.
 */
#include "Kit7125Update.h"

#include "Clock.h"
#include "HidChannel.h"
#include "SupportedDeviceTable.h"

#include <cstring>

namespace {

constexpr quint8 HandshakeByte1 = 0x02;
constexpr quint8 HandshakeByte2 = 0x01;
constexpr quint8 AnswerMarker = 0x55;
constexpr quint8 FlowControl = 0x60;
constexpr quint8 FlowPause = 0xFF;
constexpr quint8 FlowFree = 0x00;
constexpr quint8 FinishedReport = 0x01;
// A wait for the chip reads in slices of this length, so that its deadline is
// checked on the clock between them.
constexpr int WaitSliceMs = 1;

qint64 nowMs()
{
    // Whole milliseconds, rounded down: 1999999 ns gives 1. Deadlines are built from and compared
    // with this same clock.
    return Clock::current().elapsedNs() / 1000000;
}

// The first listed kit device that can be opened.
bool presentKitDevice(quint16* vendorId, quint16* productId, quint16* interfaceNumber)
{
    for (int i = 0; i < SupportedDeviceTable::SupportedDeviceCount(); ++i) {
        quint32 vendor = 0;
        quint32 product = 0;
        quint16 interface = 0;
        quint16 reportId = 0;
        if (!SupportedDeviceTable::GetSupportedDevice(i, &vendor, &product, &interface, &reportId)
            || SupportedDeviceTable::isBluetooth(vendor))
            continue;
        HidChannel channel;
        // The open is only a probe: the ids leave this function, the channel does not, and run()
        // opens its two collections itself.
        if (channel.Open(quint16(vendor), quint16(product), interface, quint8(reportId))) {
            *vendorId = quint16(vendor);
            *productId = quint16(product);
            *interfaceNumber = interface;
            return true;
        }
    }
    return false;
}

} // namespace

Kit7125Update::Kit7125Update(vuq_progress_callback callback, void* context)
    : m_callback(callback), m_context(context)
{
}

void Kit7125Update::report(int value, Stage stage) const
{
    if (m_callback)
        m_callback(m_context, value, int(stage));
}

void Kit7125Update::closeBoth()
{
    // hid_col_close takes null, so this also serves when only one collection was opened. Clearing
    // the pointers keeps a second call from freeing a handle twice.
    hid_col_close(m_command);
    hid_col_close(m_data);
    m_command = m_data = nullptr;
}

Kit7125Update::Read Kit7125Update::readCommand(bool wait)
{
    // The buffer is cleared before the read, so a short report is followed by zeros and not by
    // bytes of the previous one. It also means that an answer is lost with the next call.
    std::memset(m_answer, 0, sizeof m_answer);
    const int read = hid_col_read_timeout(m_command, m_answer, sizeof m_answer, wait ? WaitSliceMs : 0);
    if (read < 0)
        return Read::Failed;
    return read == 0 ? Read::Nothing : Read::Report;
}

bool Kit7125Update::takeAnswer()
{
    // Reports without the marker, and flow reports with another third byte, leave m_flow as it
    // was.
    if (m_answer[0] != AnswerMarker)
        return false;
    if (m_answer[1] == FlowControl) {
        if (m_answer[2] == FlowPause)
            m_flow = Flow::AfterPause;
        else if (m_answer[2] == FlowFree)
            m_flow = Flow::Free;
        return false;
    }
    return m_answer[1] == FinishedReport;
}

bool Kit7125Update::sendData(const unsigned char* bytes, int count)
{
    // After 55 60 FF a part goes after the pause and then waits for its answer;
    // after 55 60 00 the parts go freely until the chip says otherwise.
    if (m_flow == Flow::AfterPause) {
        // The pause comes before the write, and Waiting is set before the chip can answer. In the
        // Free state both are skipped and the state stays Free.
        Clock::current().sleepMs(PauseMs);
        m_flow = Flow::Waiting;
    }
    unsigned char chunk[ReportBytes] = {};
    chunk[0] = DataReportId;
    // count must be at most ChunkBytes, or the copy runs past the chunk. A shorter part is filled
    // up with zeros: 4 bytes go out as the id, the 4 bytes and 59 zeros.
    std::memcpy(chunk + 1, bytes, size_t(count));
    return hid_col_write(m_data, chunk, sizeof chunk) >= 0;
}

int Kit7125Update::waitForTurn()
{
    const qint64 deadline = nowMs() + SilenceMs;
    // When the state already lets a part go, nothing is read and the result is 1 at once.
    while (m_flow == Flow::Waiting) {
        switch (readCommand(true)) {
        case Read::Failed:
            return DeviceLost;
        case Read::Report:
            if (takeAnswer())
                return 0;
            break;
        case Read::Nothing:
            if (nowMs() >= deadline)
                return Silent;
            break;
        }
    }
    return 1;
}

int Kit7125Update::run(const unsigned char* image, int size, int mode)
{
    report(0, Started);
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 interfaceNumber = 0;
    if (!presentKitDevice(&vendorId, &productId, &interfaceNumber))
        return NoDevice;
    report(0, DeviceFound);
    m_command = hid_open_intf_col(vendorId, productId, interfaceNumber, CommandCollection);
    m_data = hid_open_intf_col(vendorId, productId, interfaceNumber, DataCollection);
    // One handle may be open while the other is null, so closeBoth() is needed here too.
    if (!m_command || !m_data) {
        closeBoth();
        return CannotOpen;
    }
    hid_col_set_nonblocking(m_command, 1);
    hid_col_set_nonblocking(m_data, 1);
    report(0, CollectionsOpen);

    unsigned char start[ReportBytes] = {};
    start[0] = CommandReportId;
    start[1] = CommandReportId;
    // Only the low byte of mode is sent: 0x102 goes out as 02.
    start[2] = quint8(mode);
    if (hid_col_write(m_command, start, sizeof start) < 0) {
        closeBoth();
        return DeviceLost;
    }
    const qint64 handshakeDeadline = nowMs() + HandshakeMs;
    for (;;) {
        const Read read = readCommand(true);
        if (read == Read::Failed) {
            closeBoth();
            return DeviceLost;
        }
        // Other reports are passed over, but they do not extend the deadline: the clock is checked
        // after them as well.
        if (read == Read::Report && m_answer[1] == HandshakeByte1 && m_answer[2] == HandshakeByte2)
            break;
        if (nowMs() >= handshakeDeadline) {
            closeBoth();
            return NoHandshake;
        }
    }
    report(0, HandshakeDone);

    // A null image or a size of 0 or less gives no parts at all, and the run goes straight to
    // waiting for the finished report. An image of 130 bytes gives 2 full parts and a rest of 4.
    const int fullChunks = image && size > 0 ? size / ChunkBytes : 0;
    const int rest = image && size > 0 ? size % ChunkBytes : 0;
    // The first part needs no flow report: it goes after the pause, and the state then becomes
    // Waiting.
    m_flow = Flow::AfterPause;
    bool finished = false;
    int sent = 0;
    qint64 silenceDeadline = nowMs() + SilenceMs;
    while (sent < fullChunks && !finished) {
        if (m_flow != Flow::Waiting) {
            if (!sendData(image + sent * ChunkBytes, ChunkBytes)) {
                closeBoth();
                return DeviceLost;
            }
            ++sent;
            // Percent counts full parts only. With 2 of them it reports 50 and 100, and a rest
            // adds no step of its own.
            report(sent * 100 / fullChunks, Sending);
        }
        // While a part is unanswered the read waits one slice, which keeps the loop from spinning.
        // When parts go freely it only polls, so a pause report is noticed between two parts
        // without slowing them.
        const Read read = readCommand(m_flow == Flow::Waiting);
        if (read == Read::Failed) {
            closeBoth();
            return DeviceLost;
        }
        if (read == Read::Report) {
            // Any report shows that the chip is alive and renews the deadline, even one that
            // leaves the state at Waiting.
            silenceDeadline = nowMs() + SilenceMs;
            finished = takeAnswer();
        } else if (m_flow == Flow::Waiting && nowMs() >= silenceDeadline) {
            closeBoth();
            return Silent;
        }
    }
    // The loop above ends after one read following the last full part, so that part may still be
    // unanswered here.
    if (!finished && rest > 0) {
        // The last part waits for its turn like a full one.
        const int turn = waitForTurn();
        if (turn < 0) {
            closeBoth();
            return turn;
        }
        finished = turn == 0;
        if (!finished && !sendData(image + fullChunks * ChunkBytes, rest)) {
            closeBoth();
            return DeviceLost;
        }
    }
    if (!finished) {
        report(100, Sending);
        report(0, AllSent);
        silenceDeadline = nowMs() + SilenceMs;
        while (!finished) {
            const Read read = readCommand(true);
            if (read == Read::Failed) {
                closeBoth();
                return DeviceLost;
            }
            // No part is left to pace, so flow reports only renew the deadline and the finished
            // report is tested directly.
            if (read == Read::Report && m_answer[0] == AnswerMarker && m_answer[1] == FinishedReport) {
                finished = true;
            } else if (read == Read::Report) {
                silenceDeadline = nowMs() + SilenceMs;
            } else if (nowMs() >= silenceDeadline) {
                closeBoth();
                return Silent;
            }
        }
    }
    // m_answer still holds the finished report, because no read follows the one that set finished.
    // A further readCommand() before this line would lose the result, which is one byte, 0 to 255.
    const int result = m_answer[2];
    report(result, Finished);
    closeBoth();
    return result;
}

/*
 * Plays the boot mode of a NearLink part that is being burned. While nothing is announced, a
 * report is read as a command frame; a frame that announces an image switches to raw chunks until
 * that many bytes have come, and the last chunk is answered with the image's CRC. The loader
 * member keeps the flash and decides on scripted faults before a report is looked at. When linked
 * to a normal device, a finish frame makes this one leave the bus and the normal one return, once
 * the answer has been read.
 */
#include "SimNearLinkBootMode.h"

#include "BurnCtrlHidDfu.h"
#include "DataConvertor.h"
#include "FakeClock.h"
#include "NearLinkBurnFrame.h"

#include <QMutexLocker>
#include <QtEndian>

namespace {

constexpr int SimNearLinkShortestFrame = 12;
// From this length on, a frame carries an address at byte 8 and the image size at byte 12; shorter
// announcing frames have the size at byte 8.
constexpr int SimNearLinkAddressedFrame = 24;
// The most room taken ahead for an image; a longer one grows as it comes.
constexpr quint32 SimNearLinkLargestImage = 16u << 20;

quint32 simNearLinkWord(const QByteArray& data, int offset)
{
    // The caller has to make sure that four bytes exist from the offset on.
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// The whole frame length of each command the boot mode takes.
const QMap<quint16, int>& simNearLinkFrameLengths()
{
    static const QMap<quint16, int> lengths = {{NearLinkBurnFrame::LengthCommand, 14},
                                               {NearLinkBurnFrame::LengthCommandType7, 14},
                                               {NearLinkBurnFrame::EraseFlagCommand, 24},
                                               {NearLinkBurnFrame::WideEraseCommand, 26},
                                               {NearLinkBurnFrame::BurnCommand, 24},
                                               {NearLinkBurnFrame::FinishCommand, 12}};
    return lengths;
}

} // namespace

SimNearLinkBootMode::SimNearLinkBootMode(quint16 vendorId, quint16 productId, FakeClock* clock)
    : SimDevice(vendorId, productId, QStringLiteral("NLBOOTMODE")), m_clock(clock)
{
    SimCollection collection = vendorCollection(BurnCtrlHidDfu::BootUsage, {0}, {0});
    collection.usagePage = BurnCtrlHidDfu::BootUsagePage;
    // The collection's size leaves out the report id, and the answers built below have the same
    // length.
    collection.inputBytes = BurnCtrlHidDfu::InputReportBytes - 1;
    collection.outputBytes = BurnCtrlHidDfu::MaxExchangeBytes;
    addInterface(0, QList<SimCollection>{collection});
    m_path = collections().last().path;
    m_loader.enterBootLoader();
    setReadsOnClock(true);
}

std::shared_ptr<SimNearLinkBootMode> SimNearLinkBootMode::behind(const std::shared_ptr<SimDevice>& normal,
                                                                quint16 productId, FakeClock* clock)
{
    auto bootMode = std::make_shared<SimNearLinkBootMode>(normal->vendorId(), productId, clock);
    // Held weakly, as the normal device may own this one. It starts unplugged and shows only when
    // appear() is called.
    bootMode->m_normal = normal;
    bootMode->unplug();
    return bootMode;
}

void SimNearLinkBootMode::appear()
{
    {
        QMutexLocker lock(&pumpMutex());
        // An image cut off during an earlier visit must not make the first frame of this one count
        // as a chunk. The records of commands, chunks and burned images are kept across visits.
        m_announced = 0;
        m_image.clear();
        m_restartPending = false;
        m_loader.enterBootLoader();
    }
    plugIn();
}

void SimNearLinkBootMode::setRestartAction(std::function<void(const QByteArray&)> action)
{
    QMutexLocker lock(&pumpMutex());
    m_restartAction = std::move(action);
}

void SimNearLinkBootMode::addSecondInterface()
{
    SimCollection collection = collections().first();
    // A copy of the first collection. Answers still go out on m_path, which stays on the first
    // interface.
    addInterface(1, QList<SimCollection>{collection});
}

void SimNearLinkBootMode::inputReadLocked()
{
    if (!m_restartPending)
        return;
    // Cleared first, so one finish frame leads to one restart however many reads follow.
    m_restartPending = false;
    const std::shared_ptr<SimDevice> normal = m_normal.lock();
    if (!normal)
        return;
    // The action gets the flash while the normal device is still away, so what it changes is in
    // place when that device returns.
    if (m_restartAction)
        m_restartAction(m_loader.flash());
    unplugLocked();
    normal->plugIn();
}

void SimNearLinkBootMode::answerWrongCrc(int images)
{
    QMutexLocker lock(&pumpMutex());
    m_wrongCrcLeft = images;
}

void SimNearLinkBootMode::faultAtReport(int report, Fault fault)
{
    QMutexLocker lock(&pumpMutex());
    m_loader.scriptFault(report, fault);
}

void SimNearLinkBootMode::faultAtFinish(Fault fault)
{
    QMutexLocker lock(&pumpMutex());
    m_loader.scriptLastFrameFault(fault);
}

void SimNearLinkBootMode::setMsPerReport(int ms)
{
    QMutexLocker lock(&pumpMutex());
    // Has an effect only with a clock, and only when above 0.
    m_msPerReport = ms;
}

QList<quint16> SimNearLinkBootMode::commands() const
{
    QMutexLocker lock(&pumpMutex());
    return m_commands;
}

QList<int> SimNearLinkBootMode::chunkSizes() const
{
    QMutexLocker lock(&pumpMutex());
    // Matches crcAnswered() entry by entry, as both lists grow by one for each chunk taken.
    return m_chunkSizes;
}

QList<bool> SimNearLinkBootMode::crcAnswered() const
{
    QMutexLocker lock(&pumpMutex());
    return m_crcAnswered;
}

QMap<quint32, QByteArray> SimNearLinkBootMode::burned() const
{
    QMutexLocker lock(&pumpMutex());
    // Keyed by address: a second image at the same address replaces the first, and one answered
    // with a wrong CRC is not entered.
    return m_burned;
}

QByteArray SimNearLinkBootMode::flash() const
{
    QMutexLocker lock(&pumpMutex());
    return m_loader.flash();
}

QByteArray SimNearLinkBootMode::runningImage() const
{
    QMutexLocker lock(&pumpMutex());
    return m_loader.runningImage();
}

int SimNearLinkBootMode::badFrames() const
{
    QMutexLocker lock(&pumpMutex());
    return m_badFrames;
}

int SimNearLinkBootMode::finishes() const
{
    QMutexLocker lock(&pumpMutex());
    return m_finishes;
}

int SimNearLinkBootMode::restarts() const
{
    QMutexLocker lock(&pumpMutex());
    return m_loader.restarts();
}

void SimNearLinkBootMode::handleOutputReport(const QByteArray&, const QByteArray& report)
{
    // Time passes before the faults are looked at, so a lost or stalled report costs as much as an
    // answered one. 5 ms advance the clock by 5000 microseconds.
    if (m_clock && m_msPerReport > 0)
        m_clock->advanceUs(qint64(m_msPerReport) * 1000);
    Fault fault = m_loader.takeFrame();
    // A fault scripted for this report goes first. The finish check is skipped while an image is
    // coming in, because chunk bytes could happen to look like a finish frame.
    if (fault == Fault::None && m_announced == 0 && isFinishFrame(report))
        fault = m_loader.lastFrameFault();
    if (fault == Fault::Vanish) {
        unplugLocked();
        return;
    }
    if (fault == Fault::Stall)
        return;
    // The part forgets the image and sends no answer; the next report is read as a frame again.
    if (fault == Fault::Reset) {
        m_announced = 0;
        m_image.clear();
        return;
    }
    if (fault == Fault::Lost) {
        // The report never arrived; the part's last answer is read again.
        if (!m_lastAnswer.isEmpty())
            pushLocked(m_path, m_lastAnswer);
        return;
    }
    // An accepted frame is answered with these zeros unchanged.
    QByteArray answer(BurnCtrlHidDfu::InputReportBytes - 1, '\0');
    // The report is not processed, so a failed chunk is not added to the image and the announced
    // size still stands.
    if (fault == Fault::Fail || fault == Fault::NotDone) {
        answer[0] = char(0xFF);
        answer[1] = char(0xFF);
    } else if (m_announced > 0) {
        // A chunk is taken from the report itself: a burn moves the whole image.
        takeChunk(report.constData() + 1, report.size() - 1, answer);
    } else if (!takeFrame(report.mid(1))) {
        ++m_badFrames;
        answer[0] = char(0xFF);
        answer[1] = char(0xFF);
    }
    m_lastAnswer = answer;
    pushLocked(m_path, answer);
}

bool SimNearLinkBootMode::isFinishFrame(const QByteArray& report)
{
    // The report id, then the frame: its start word, length and command.
    return report.size() > SimNearLinkShortestFrame && simNearLinkWord(report, 1) == NearLinkBurnFrame::StartWord
        && qFromLittleEndian<quint16>(report.constData() + 7) == NearLinkBurnFrame::FinishCommand;
}

bool SimNearLinkBootMode::takeFrame(const QByteArray& data)
{
    if (data.size() < SimNearLinkShortestFrame || simNearLinkWord(data, 0) != NearLinkBurnFrame::StartWord)
        return false;
    const int length = qFromLittleEndian<quint16>(data.constData() + 4);
    const quint16 command = qFromLittleEndian<quint16>(data.constData() + 6);
    // The length covers the whole frame with its CRC. Data may be longer, as reports can be
    // padded, but a frame longer than its data has been cut off.
    if (length < SimNearLinkShortestFrame || length > NearLinkBurnFrame::MaxFrameBytes || length > data.size())
        return false;
    // The CRC covers all but the frame's last two bytes, which hold it: bytes 0 to 21 of a 24-byte
    // frame.
    const quint16 crc =
        DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(data.constData()), unsigned(length - 2));
    if (crc != qFromLittleEndian<quint16>(data.constData() + length - 2))
        return false;
    // An unknown command yields 0 here, which no length that got this far can equal, so it is
    // refused as well.
    if (simNearLinkFrameLengths().value(command) != length)
        return false;
    m_commands.append(command);
    m_loader.accept(data.left(length));
    if (command == NearLinkBurnFrame::FinishCommand) {
        // Without a living normal device no restart is left pending, and this one stays on the
        // bus.
        ++m_finishes;
        m_loader.restart();
        // The part restarts once its answer is out.
        m_restartPending = !m_normal.expired();
        return true;
    }
    const bool addressed = length >= SimNearLinkAddressedFrame;
    // A frame without an address puts its image at 0.
    m_address = addressed ? simNearLinkWord(data, 8) : 0;
    m_announced = addressed ? simNearLinkWord(data, 12) : simNearLinkWord(data, 8);
    m_image.clear();
    // The image grows chunk by chunk into room of its announced length (at
    // most the flash's size).
    m_image.reserve(int(qMin<quint32>(m_announced, SimNearLinkLargestImage)));
    return true;
}

void SimNearLinkBootMode::takeChunk(const char* data, int size, QByteArray& answer)
{
    // Takes the smallest of the report's data, the bytes still missing and the chunk size, so with
    // 10 bytes missing the padding behind them is ignored. The image never outgrows the announced
    // size, which keeps the unsigned subtraction from wrapping.
    const int take = qMin(size, int(qMin<quint32>(m_announced - quint32(m_image.size()), BurnCtrlHidDfu::ChunkBytes)));
    m_image.append(data, take);
    m_chunkSizes.append(take);
    const bool last = quint32(m_image.size()) == m_announced;
    m_crcAnswered.append(last);
    if (!last) {
        // Only the last chunk's answer carries the CRC.
        answer.fill(char(0xA5));
        return;
    }
    quint16 crc =
        DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(m_image.constData()), unsigned(m_image.size()));
    if (m_wrongCrcLeft > 0) {
        --m_wrongCrcLeft;
        // Flips the lowest bit of both bytes, so 0x1234 is answered as 0x1335. The image is not
        // written to the flash either.
        crc = quint16(crc ^ 0x0101);
    } else {
        m_burned.insert(m_address, m_image);
        m_loader.writeFlash(int(m_address), m_image);
    }
    // Low byte first: 0x1234 goes out as 34 12.
    answer[0] = char(crc & 0xFF);
    answer[1] = char(crc >> 8);
    // Back to reading frames, after a wrong CRC too, so a retry has to announce the image again.
    m_announced = 0;
}

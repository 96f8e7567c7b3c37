/*
 * Plays the CH585 programming protocol over HID reports. Reports on the boot loader's path go to
 * handleBootLoaderFrame(), which asks for a scripted fault, lets carryOut() check and run the
 * frame, and pushes the answer; other reports are answered as done or send a receiver into its
 * boot loader. The session flags enforce the order switch, jump, erase, then program and verify.
 * Session, flash and last answer live in the chip object that makeAppearance() hands on, so they
 * outlast the device object of one appearance.
 */
#include "SimCh585Part.h"

#include <QMutexLocker>

namespace {

constexpr int Ch585FrameBytes = 63;
constexpr quint8 Ch585Switch = 0x5A;
constexpr quint8 Ch585Program = 0x80;
constexpr quint8 Ch585Erase = 0x81;
constexpr quint8 Ch585Verify = 0x82;
constexpr quint8 Ch585End = 0x83;
constexpr quint8 Ch585Jump = 0x84;
constexpr quint8 Ch585Refused = 0xFF;
constexpr quint8 Ch585NotWhole = 1;
constexpr int Ch585ChunkMax = 48;
constexpr int Ch585NormalInterface = 1;
constexpr int Ch585IapInterface = 2;

// Builds the value from its highest byte down: the bytes 00 30 give 0x30 first, then 0x3000. The
// caller makes sure that offset + size lies within the bytes.
quint32 ch585ReadLittle(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

void ch585PutLittle(QByteArray& bytes, int offset, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

// A receiver shows one interface at a time, chosen by bootLoader; a tool-tag keyboard gets both,
// whatever the flag says.
SimCh585Part::SimCh585Part(std::shared_ptr<Ch585Chip> chip, bool bootLoader)
    : SimIapDevice(chip->identity.vendorId, chip->identity.productId,
                   chip->identity.serialNumber, chip, bootLoader)
{
    const Identity& identity = chip->identity;
    const bool receiver = identity.kind == Kind::Receiver;
    if (!receiver || !bootLoader) {
        addInterface(Ch585NormalInterface,
                     QList<SimCollection>{vendorCollection(0x0E, {identity.commandReportId},
                                                           {identity.commandReportId})});
    }
    if (!receiver || bootLoader) {
        SimCollection collection = vendorCollection(IapUsage, {0}, {0});
        collection.usagePage = IapUsagePage;
        collection.inputBytes = ReportBytes;
        collection.outputBytes = ReportBytes - 1;
        addInterface(Ch585IapInterface, QList<SimCollection>{collection});
        // The boot loader's interface is added last, which makes last() its collection. In a
        // receiver's normal appearance the path stays empty, and the checks on incoming reports
        // test for that.
        m_iapPath = collections().last().path;
    }
}

std::shared_ptr<SimCh585Part> SimCh585Part::create(SimHidBackend& backend,
                                                   const Identity& identity,
                                                   const QByteArray& image, bool inBootLoader)
{
    auto chip = std::make_shared<Ch585Chip>();
    chip->identity = identity;
    chip->loader.setRunningImage(image);
    chip->loader.setFlash(image);
    // Only a receiver changes its appearance; a keyboard that starts in its boot loader is marked
    // so in the loader alone.
    const bool bootAppearance = inBootLoader && identity.kind == Kind::Receiver;
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<SimCh585Part> part(new SimCh585Part(chip, bootAppearance));
    if (inBootLoader)
        chip->loader.enterBootLoader();
    attach(backend, part);
    return part;
}

std::shared_ptr<SimIapDevice> SimCh585Part::makeAppearance(bool bootLoader) const
{
    return std::shared_ptr<SimCh585Part>(
        new SimCh585Part(std::static_pointer_cast<Ch585Chip>(m_chip), bootLoader));
}

bool SimCh585Part::isBootLoaderFrame(int interfaceNumber, const QByteArray&) const
{
    return !m_iapPath.isEmpty() && interfaceNumber == Ch585IapInterface;
}

bool SimCh585Part::isLastFrame(const QByteArray& report) const
{
    return report.size() > 1 && quint8(report.at(1)) == Ch585End;
}

void SimCh585Part::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    if (!m_iapPath.isEmpty() && path == m_iapPath) {
        handleBootLoaderFrame(report);
        return;
    }
    const bool wiredEnter = quint8(report.at(1)) == 0xFF && quint8(report.at(2)) == 0xA8;
    const bool wirelessEnter = quint8(report.at(1)) == 0xB1;
    // A keyboard has nothing to enter, as its boot loader interface is present all the time. The
    // enter command of a receiver takes the path below and gets no reply() here.
    if (ch585().identity.kind != Kind::Receiver || (!wiredEnter && !wirelessEnter)) {
        reply(QByteArray(1, char(StatusDone)));
        return;
    }
    {
        // The block releases the lock before reappearLocked() runs. The fresh session makes the
        // host begin again with the switch.
        QMutexLocker lock(&m_chip->mutex);
        ++m_chip->enterCommands;
        m_chip->loader.enterBootLoader();
        ch585().session = Session();
    }
    reappearLocked(true);
}

// Runs one command; the caller holds the chip lock. Each command makes its checks before it
// changes anything, so a refused frame leaves session and flash as they were. *restart is set on a
// successful end but not cleared otherwise, so it has to come in as false.
QByteArray SimCh585Part::carryOut(const QByteArray& frame, bool* restart)
{
    const Identity& identity = ch585().identity;
    Session& session = ch585().session;
    const quint8 command = quint8(frame.at(0));
    const int length = quint8(frame.at(1));
    // The sum byte at index 2 + length must still lie inside the 63 bytes, so length is 60 at
    // most.
    if (2 + length >= Ch585FrameBytes)
        return {};
    quint8 sum = 0;
    for (int i = 0; i < 2 + length; ++i)
        sum = quint8(sum + quint8(frame.at(i)));
    if (sum != quint8(frame.at(2 + length)))
        return {};
    const QByteArray arguments = frame.mid(2, length);
    QByteArray answer(ReportBytes, '\0');
    answer[1] = char(command);
    switch (command) {
    case Ch585Switch: {
        const bool accepted = identity.kind == Kind::Receiver
                                  ? length == 2 && ch585ReadLittle(arguments, 0, 2) == identity.productId
                                  : arguments == identity.toolTag;
        if (!accepted)
            return {};
        session = Session();
        session.switched = true;
        m_chip->loader.enterBootLoader();
        return answer;
    }
    case Ch585Jump:
        if (!session.switched || length != 4 || quint8(arguments.at(0)) != 1)
            return {};
        session.jumped = true;
        if (identity.kind == Kind::Receiver) {
            ch585PutLittle(answer, 2, identity.flashStart, 4);
            ch585PutLittle(answer, 6, identity.flashSize, 4);
            ch585PutLittle(answer, 10, identity.blockSize, 2);
        } else {
            // The start is also the block size.
            ch585PutLittle(answer, 2, identity.flashSize, 4);
            ch585PutLittle(answer, 6, identity.flashStart, 2);
        }
        return answer;
    case Ch585Erase: {
        if (!session.jumped || length != 4)
            return {};
        const quint32 blockSize =
            identity.kind == Kind::Receiver ? identity.blockSize : identity.flashStart;
        const quint32 bytes = ch585ReadLittle(arguments, 2, 2) * blockSize;
        // The start arrives in 16-byte units: 0x3000 is sent as 0x0300. With blocks of 0x1000, a
        // count of 0x10 gives 0x10000 bytes and just fits the default area; 0x11 is refused.
        if (ch585ReadLittle(arguments, 0, 2) != identity.flashStart >> 4 || bytes > identity.flashSize)
            return {};
        m_chip->loader.eraseFlash(int(bytes));
        session.erased = true;
        session.erasedBytes = bytes;
        session.programmedEnd = 0;
        session.verifiedEnd = 0;
        return answer;
    }
    case Ch585Program:
    case Ch585Verify: {
        const int n = length - 2;
        if (!session.erased || n < 1 || n > Ch585ChunkMax)
            return {};
        // Address 0x0303 with start 0x3000 gives offset 48, the place after one full chunk. An
        // address below the start wraps to a huge unsigned value, which the comparison with end
        // then refuses.
        const quint32 offset = ch585ReadLittle(arguments, 0, 2) * 16 - identity.flashStart;
        // Programming and verifying keep separate positions, so the host may alternate them or
        // make two passes. A refused chunk does not move its position and can be sent again.
        quint32& end = command == Ch585Program ? session.programmedEnd : session.verifiedEnd;
        if (offset != end || offset + quint32(n) > session.erasedBytes)
            return {};
        const QByteArray data = arguments.mid(2, n);
        if (command == Ch585Program)
            m_chip->loader.writeFlash(int(offset), data);
        else if (m_chip->loader.flash().mid(int(offset), n) != data)
            return {};
        end += quint32(n);
        return answer;
    }
    case Ch585End:
        // After 100 programmed bytes, 96 verified ones are not enough and give status 1. On
        // success the image is cut to the programmed length, without the erased 0xFF bytes behind
        // it.
        if (session.erased && session.programmedEnd > 0
            && session.verifiedEnd == session.programmedEnd) {
            m_chip->loader.restart(int(session.programmedEnd));
            *restart = true;
        } else {
            answer[2] = char(Ch585NotWhole);
        }
        // The session ends on failure too; the next attempt starts from the switch.
        session = Session();
        return answer;
    default:
        return {};
    }
}

void SimCh585Part::handleBootLoaderFrame(const QByteArray& report)
{
    const SimBootLoader::Fault fault = frameFault();
    const QByteArray frame = report.mid(1, Ch585FrameBytes);
    QByteArray answer;
    bool restart = false;
    {
        QMutexLocker lock(&m_chip->mutex);
        if (fault == SimBootLoader::Fault::Stall)
            return;
        // The host gets no answer and has to switch again; the flash keeps what was written.
        if (fault == SimBootLoader::Fault::Reset) {
            ch585().session = Session();
            return;
        }
        if (fault == SimBootLoader::Fault::Lost) {
            // The frame never arrived; the chip's last answer is read again.
            answer = ch585().lastAnswer;
            if (answer.isEmpty())
                return;
        } else {
            // Any other fault that gets here skips the command and is answered as refused. It does
            // not count in badFrames, which is kept for frames that carryOut() turned down.
            if (fault == SimBootLoader::Fault::None)
                answer = carryOut(frame, &restart);
            if (answer.isEmpty()) {
                if (fault == SimBootLoader::Fault::None)
                    ++m_chip->badFrames;
                answer = QByteArray(ReportBytes, '\0');
                answer[1] = frame.at(0);
                answer[2] = char(Ch585Refused);
            } else {
                m_chip->loader.accept(frame);
            }
            // Refusals are kept as well, so a lost frame can bring one back.
            ch585().lastAnswer = answer;
        }
    }
    // The answer belongs to this appearance's path, so it is pushed before the receiver changes
    // back to normal mode.
    pushLocked(m_iapPath, answer);
    if (restart && ch585().identity.kind == Kind::Receiver)
        reappearLocked(false, false);
}

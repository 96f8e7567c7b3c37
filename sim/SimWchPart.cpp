/*
 * Simulates one chip that appears on the bus as either of two devices, its application or its boot
 * loader. Both appearances share the chip object, so flash, session and last answer outlive the
 * change from one to the other. An enter command in normal mode opens a fresh session and brings
 * up the boot loader; there, erase, program and verify frames advance the session, and the end
 * frame decides from it whether the new image starts. Chip state is changed under the chip's
 * mutex.
 */
#include "SimWchPart.h"

#include <QMutexLocker>

namespace {

constexpr int WchCommandByte = 1;
constexpr int WchLengthByte = 2;
constexpr int WchAddressByte = 3;
// The address fills bytes 3 and 4, so the data starts at byte 5.
constexpr int WchDataByte = 5;
constexpr int WchChunkMax = 32;
constexpr quint8 WchProgram = 0x80;
constexpr quint8 WchErase = 0x81;
constexpr quint8 WchVerify = 0x82;
constexpr quint8 WchEnd = 0x83;
constexpr quint8 WchDone = 0;
constexpr quint8 WchNotDone = 1;
constexpr int NormalInterface = 1;
constexpr int BootLoaderInterface = 0;

} // namespace

SimWchPart::SimWchPart(std::shared_ptr<WchChip> chip, bool bootLoader)
    : SimIapDevice(bootLoader ? (chip->identity.wchIds ? WchVid : chip->identity.vendorId)
                              : chip->identity.vendorId,
                   bootLoader ? (chip->identity.wchIds ? WchBootLoaderPid : BootLoaderPid)
                              : chip->identity.productId,
                   chip->identity.serialNumber, chip, bootLoader)
{
    const Identity& identity = chip->identity;
    if (bootLoader) {
        setManufacturer(identity.bootLoaderManufacturer);
        // Unnumbered 511-byte reports: the host writes 512 bytes, report id 0 first.
        SimCollection collection = vendorCollection(0x01, {0}, {0});
        collection.inputBytes = ReportBytes - 1;
        collection.outputBytes = ReportBytes - 1;
        addInterface(BootLoaderInterface, QList<SimCollection>{collection});
    } else {
        addInterface(NormalInterface,
                     QList<SimCollection>{vendorCollection(0x0E, {identity.commandReportId},
                                                           {identity.commandReportId})});
    }
}

std::shared_ptr<SimWchPart> SimWchPart::create(SimHidBackend& backend, const Identity& identity,
                                               const QByteArray& image, bool inBootLoader)
{
    auto chip = std::make_shared<WchChip>();
    chip->identity = identity;
    chip->loader.setRunningImage(image);
    // The flash holds the running image too, so the part starts out as one already programmed with
    // it.
    chip->loader.setFlash(image);
    std::shared_ptr<SimWchPart> part(new SimWchPart(chip, inBootLoader));
    attach(backend, part);
    return part;
}

std::shared_ptr<SimIapDevice> SimWchPart::makeAppearance(bool bootLoader) const
{
    // The new appearance gets the same chip, not a copy, which is what carries the flash and
    // session across. The cast relies on the constructor accepting nothing but a WchChip.
    return std::shared_ptr<SimWchPart>(
        new SimWchPart(std::static_pointer_cast<WchChip>(m_chip), bootLoader));
}

bool SimWchPart::isLastFrame(const QByteArray& report) const
{
    return report.size() > WchCommandByte && quint8(report.at(WchCommandByte)) == WchEnd;
}

void SimWchPart::handleOutputReport(const QByteArray&, const QByteArray& report)
{
    if (showsBootLoader()) {
        handleBootLoaderFrame(report);
        return;
    }
    const bool wiredEnter = quint8(report.at(1)) == 0xFF && quint8(report.at(2)) == 0xA8;
    const bool wirelessEnter = quint8(report.at(1)) == 0xB1;
    if (!wiredEnter && !wirelessEnter) {
        // Every other command is answered with a lone status byte and changes nothing on the chip.
        reply(QByteArray(1, char(StatusDone)));
        return;
    }
    {
        QMutexLocker lock(&m_chip->mutex);
        ++m_chip->enterCommands;
        m_chip->loader.enterBootLoader();
        // Progress from an earlier visit to the boot loader must not count towards the next image.
        wch().session = Session();
    }
    // Reached after the block above has released the chip's mutex.
    reappearLocked(true);
}

void SimWchPart::handleBootLoaderFrame(const QByteArray& report)
{
    const SimBootLoader::Fault fault = frameFault();
    const quint8 command = quint8(report.at(WchCommandByte));
    bool done = false;
    bool restart = false;
    {
        QMutexLocker lock(&m_chip->mutex);
        Session& session = wch().session;
        // A stalled frame gets no answer and leaves the session as it was.
        if (fault == SimBootLoader::Fault::Stall)
            return;
        if (fault == SimBootLoader::Fault::Reset) {
            // The reset forgets the session but not the flash: the host has to erase again before
            // program frames are accepted.
            session = Session();
            return;
        }
        if (fault == SimBootLoader::Fault::Lost) {
            // The frame never arrived; the chip's last answer is read again.
            if (!wch().lastAnswer.isEmpty())
                pushLocked(commandPath(), wch().lastAnswer);
            return;
        }
        const int length = quint8(report.at(WchLengthByte));
        // Low byte first: bytes 0x20 0x01 give 0x0120, which is 288.
        const int address = quint8(report.at(WchAddressByte))
                            | (quint8(report.at(WchAddressByte + 1)) << 8);
        const QByteArray data = report.mid(WchDataByte, length);
        // The last full chunk starts at 65504, since 65504 + 32 = 65536; the same length at 65505
        // is refused.
        const bool chunk = length >= 1 && length <= WchChunkMax && address + length <= FlashBytes;
        // NotDone is switched on as 0, which matches no case, so the frame has no effect and is
        // answered as not done.
        switch (fault == SimBootLoader::Fault::NotDone ? quint8(0) : command) {
        case WchErase:
            // Erase takes the whole flash whatever length and address the frame carries.
            m_chip->loader.eraseFlash(FlashBytes);
            session = Session();
            session.erased = true;
            done = true;
            break;
        case WchProgram:
            if (session.erased && chunk) {
                m_chip->loader.writeFlash(address, data);
                // Only a chunk that starts exactly at the end moves it. With the end at 64, 32
                // bytes at 64 move it to 96; sending them again writes the flash but leaves the
                // end at 96, and a chunk at 128 is written without counting.
                if (address == session.programmedEnd)
                    session.programmedEnd += length;
                done = true;
            }
            break;
        case WchVerify:
            if (chunk && m_chip->loader.flash().mid(address, length) == data) {
                // Verified bytes are counted by the same rule, from address 0 without gaps, so the
                // two ends can be compared at the end command.
                if (address == session.verifiedEnd)
                    session.verifiedEnd += length;
                done = true;
            }
            break;
        case WchEnd:
            // With 96 bytes programmed and 64 verified the chip stays in its boot loader; at 96
            // and 96 it restarts on an image of 96 bytes.
            restart = session.erased && session.programmedEnd > 0
                      && session.verifiedEnd == session.programmedEnd;
            if (restart)
                m_chip->loader.restart(session.programmedEnd);
            // Cleared only after restart() has used the programmed size. An end command that was
            // turned down clears it as well, so the host must begin again with an erase.
            session = Session();
            // Set even without a restart, so that an incomplete image is not counted as a bad
            // frame.
            done = true;
            break;
        default:
            break;
        }
        if (!done && fault != SimBootLoader::Fault::NotDone)
            ++m_chip->badFrames;
        if (fault != SimBootLoader::Fault::NotDone)
            m_chip->loader.accept(report);
    }
    if (command == WchEnd) {
        // Not answered: the chip starts its new image, or stays in its boot
        // loader when the image is not whole.
        if (restart)
            reappearLocked(false);
        return;
    }
    // The answer has no report id in front, so the command is its byte 0, whereas it is byte 1 of
    // the frame.
    QByteArray answer(ReportBytes - 1, '\0');
    answer[0] = char(command);
    answer[1] = char(done ? WchDone : WchNotDone);
    {
        QMutexLocker lock(&m_chip->mutex);
        // Stored before it is pushed, for a Lost fault on a later frame to repeat.
        wch().lastAnswer = answer;
    }
    pushLocked(commandPath(), answer);
}

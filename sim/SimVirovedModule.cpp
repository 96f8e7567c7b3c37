/*
 * Runs the module's update session in two steps per report: acceptsFrame() decides whether the
 * write succeeds and leaves the fault in m_frameFault, then handleFrame() uses that fault on the
 * same report, so the calls must keep this order. Pieces gather in m_received until the size in
 * the image header is reached; then the flash is written and the module restarts. Nothing is sent
 * from here: both steps note in Effects what the device has to do.
 */
#include "SimVirovedModule.h"

namespace {

// Needs at least four bytes; the callers check for a whole header first.
quint32 virovedImageSize(const QByteArray& image)
{
    quint32 size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | quint8(image.at(i));
    return size;
}

} // namespace

// The size counts the header too: a 64-byte body gives 70, stored as 46 00 00 00, with the version
// in bytes 4 and 5.
QByteArray SimVirovedModule::image(quint8 major, quint8 minor, const QByteArray& body)
{
    const quint32 size = quint32(HeaderBytes + body.size());
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((size >> (8 * i)) & 0xFF));
    bytes.append(char(major));
    bytes.append(char(minor));
    bytes.append(body);
    return bytes;
}

SimVirovedModule::SimVirovedModule(const QByteArray& runningImage)
    : m_loader(runningImage)
{
}

quint8 SimVirovedModule::major() const
{
    const QByteArray running = m_loader.runningImage();
    return running.size() >= HeaderBytes ? quint8(running.at(4)) : 0;
}

quint8 SimVirovedModule::minor() const
{
    const QByteArray running = m_loader.runningImage();
    return running.size() >= HeaderBytes ? quint8(running.at(5)) : 0;
}

QByteArray SimVirovedModule::statusReport(quint8 status)
{
    QByteArray report(SimDevice::ReportSize - 1, '\0');
    report[0] = char(CommandReportId);
    report[1] = char(StatusReport);
    report[2] = char(status);
    return report;
}

bool SimVirovedModule::acceptsFrame(bool data, const QByteArray& report, Effects& effects)
{
    m_frameFault = SimBootLoader::Fault::None;
    const bool enterCommand = !data && report.size() > 1 && quint8(report.at(1)) == EnterUpdate;
    // Data frames outside update mode reach no session: the interface is not
    // on offer then, and the device fails them before this.
    if (!enterCommand && !(data && m_updateMode))
        return true;
    using Fault = SimBootLoader::Fault;
    // Only enter-update commands and data frames in update mode get this far, so other reports use
    // up no frame. The check below runs before the piece is added: with a 70-byte image and 63
    // bytes in, 63 + 63 reaches 70, so the second frame is the last.
    m_frameFault = m_loader.takeFrame();
    // The data frame that completes the image its header announced is the last.
    if (m_frameFault == Fault::None && data && !m_sessionBad && m_received.size() >= HeaderBytes
        && m_received.size() + PieceBytes >= int(virovedImageSize(m_received)))
        m_frameFault = m_loader.lastFrameFault();
    switch (m_frameFault) {
    case Fault::Vanish:
        effects.unplug = true;
        leaveUpdateMode(effects);
        return false;
    case Fault::Reset:
        leaveUpdateMode(effects);
        return false;
    case Fault::Fail:
    case Fault::NotDone:
        // A refused command is answered; a refused data frame fails its write.
        return !data;
    case Fault::Stall:
    case Fault::Lost:
    case Fault::None:
        break;
    }
    return true;
}

void SimVirovedModule::handleFrame(bool data, const QByteArray& report, Effects& effects)
{
    using Fault = SimBootLoader::Fault;
    const Fault fault = m_frameFault;
    // Cleared at once so that the fault cannot act on a later report.
    m_frameFault = Fault::None;
    if (!data) {
        if (report.size() < 3 || quint8(report.at(1)) != EnterUpdate)
            return;
        ++m_enterCommands;
        m_lastTarget = quint8(report.at(2));
        if (fault == Fault::Stall)
            return;
        QByteArray answer = statusReport(fault == Fault::Fail ? 0x00 : 0x01);
        answer[1] = char(EnterUpdate);
        effects.statusReports.append(answer);
        if (fault == Fault::Fail)
            return;
        m_loader.accept(report);
        m_loader.enterBootLoader();
        m_updateMode = true;
        m_received.clear();
        m_sessionBad = false;
        m_hung = false;
        m_busy = false;
        // Restarting at 0 lets the scripted busy frame count per session. m_badFrames and
        // m_enterCommands are not reset and run on across sessions.
        m_dataFrames = 0;
        m_framesWhileBusy = 0;
        effects.showData = true;
        return;
    }
    if (!m_updateMode)
        return;
    // Takes the number before counting, so the first frame is 0. Frames that are dropped below
    // count as well.
    const int frame = m_dataFrames++;
    if (m_busy)
        ++m_framesWhileBusy;
    if (fault == Fault::Stall) {
        // The module hangs busy: it takes nothing more.
        m_hung = true;
        m_sessionBad = true;
        m_busy = true;
        effects.statusReports.append(statusReport(0xFF));
        return;
    }
    if (m_sessionBad || m_hung) {
        ++m_badFrames;
        return;
    }
    // Skips the report id in byte 0. A busy module still takes the piece; only a spoiled or hung
    // session drops it.
    m_received.append(report.mid(1, PieceBytes));
    m_loader.accept(report);
    if (frame == m_busyAt) {
        m_busy = true;
        effects.statusReports.append(statusReport(0xFF));
    }
    if (m_received.size() < HeaderBytes)
        return;
    const quint32 size = virovedImageSize(m_received);
    // This bound also keeps the int conversions below in range, and acceptsFrame() avoids the size
    // of a session marked bad.
    if (size < quint32(HeaderBytes) || size > quint32(FlashBytes)) {
        ++m_badFrames;
        m_sessionBad = true;
        return;
    }
    if (quint32(m_received.size()) < size)
        return;
    m_loader.eraseFlash(int(size));
    // Cuts off the filling of the last piece: a 70-byte image sent as two full pieces brings 126
    // bytes, of which 56 are dropped.
    m_loader.writeFlash(0, m_received.left(int(size)));
    m_loader.restart(int(size));
    effects.restarted = true;
    // Comes after the flash write because it clears m_received, and before the ready report so
    // that m_busy already agrees with it.
    leaveUpdateMode(effects);
    effects.statusReports.append(statusReport(0x00));
}

void SimVirovedModule::setBusy(bool busy, Effects& effects)
{
    // A hung module ignores this; only an enter-update command that is taken clears m_hung.
    if (m_hung)
        return;
    m_busy = busy;
    effects.statusReports.append(statusReport(busy ? 0xFF : 0x00));
}

void SimVirovedModule::leaveUpdateMode(Effects& effects)
{
    // The data interface is withdrawn only if it was on offer. The frame counters are left alone
    // and can still be read after the session.
    if (m_updateMode)
        effects.hideData = true;
    m_updateMode = false;
    m_busy = false;
    m_received.clear();
    m_loader.leaveBootLoader();
}

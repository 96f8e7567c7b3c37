/*
 * Shows one simulated chip as either a normal controller or its boot code, each appearance being
 * its own object over the same shared chip state. Output reports go by path to the command handler
 * or the update handler. An enter command moves the chip into its boot code and swaps the
 * appearance; a restart seen after an update report swaps it back. The chip's mutex covers only
 * the changes to chip state and is released before anything is pushed or the device leaves the
 * bus.
 */
#include "SimLightController.h"

#include "TelinkOtaReport.h"

#include <QMutexLocker>

namespace {

constexpr quint16 LightOnCommandFirstPid = 0x1801;
constexpr quint16 LightOnCommandLastPid = 0x1FFF;
constexpr int LightPrefixByte = 1;
constexpr int LightCommandByte = 2;
constexpr quint8 LightWiredPrefix = 0xFF;
constexpr quint8 LightWiredEnter = 0xA8;
constexpr quint8 LightWirelessEnter = 0xB1;

} // namespace

bool SimLightController::entersBootCodeOnCommand(quint16 productId)
{
    // Both ends belong to the range: 0x1801 and 0x1FFF give true, 0x1800 and 0x2000 false.
    return productId >= LightOnCommandFirstPid && productId <= LightOnCommandLastPid;
}

// Gives one of three shapes: command collection alone (on-demand controller in normal mode),
// update collection alone (boot code), or both (any other product id).
SimLightController::SimLightController(std::shared_ptr<LightChip> chip, bool bootLoader)
    : SimIapDevice(chip->identity.vendorId, chip->identity.productId, chip->identity.serialNumber,
                   chip, bootLoader)
{
    const Identity& identity = chip->identity;
    if (!bootLoader) {
        addInterface(CommandInterface,
                     QList<SimCollection>{vendorCollection(0x0E, {identity.commandReportId},
                                                           {identity.commandReportId})});
    }
    if (bootLoader || !entersBootCodeOnCommand(identity.productId)) {
        // The paths are fixed while the command collection is the only one present; in the boot
        // code appearance there is none to fix.
        if (!collections().isEmpty()) {
            // The controller is still opened on its command collection.
            setCommandPath(commandPath());
            setReportPath(reportPath());
        }
        addInterface(OtaInterface, QList<SimCollection>{SimTelinkOtaTarget::collection()});
        // Stays empty in the normal mode of an on-demand controller, which has no update
        // collection.
        m_otaPath = collections().last().path;
    }
}

std::shared_ptr<SimLightController> SimLightController::create(SimHidBackend& backend,
                                                               const Identity& identity,
                                                               const QByteArray& image,
                                                               bool inBootCode)
{
    auto chip = std::make_shared<LightChip>();
    chip->identity = identity;
    chip->loader.setRunningImage(image);
    chip->loader.setFlash(image);
    // The constructor is private, so std::make_shared could not call it. The boot code request
    // counts only for on-demand ids: with 0x2000 the controller starts in normal mode regardless.
    std::shared_ptr<SimLightController> controller(
        new SimLightController(chip, inBootCode && entersBootCodeOnCommand(identity.productId)));
    attach(backend, controller);
    return controller;
}

QByteArray SimLightController::otaPath() const
{
    return m_otaPath;
}

std::shared_ptr<SimIapDevice> SimLightController::makeAppearance(bool bootLoader) const
{
    // The cast holds because create makes every chip a LightChip. Sharing it carries the flash,
    // the counters and the update state over to the new appearance.
    return std::shared_ptr<SimLightController>(
        new SimLightController(std::static_pointer_cast<LightChip>(m_chip), bootLoader));
}

bool SimLightController::isBootLoaderFrame(int, const QByteArray&) const
{
    // The boot code's target takes the faults itself, report by report.
    return false;
}

bool SimLightController::isLastFrame(const QByteArray& report) const
{
    return TelinkOtaReport::opcode(report.left(TelinkOtaReport::Size)) == TelinkOtaReport::EndOpcode;
}

void SimLightController::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    // The path is tested for emptiness first so that an unset one can never match.
    if (!m_otaPath.isEmpty() && path == m_otaPath)
        handleOtaReport(report);
    else
        handleCommand(report);
}

void SimLightController::handleCommand(const QByteArray& report)
{
    const bool wiredEnter = quint8(report.at(LightPrefixByte)) == LightWiredPrefix
                            && quint8(report.at(LightCommandByte)) == LightWiredEnter;
    // Wireless needs only the byte after the report id to be 0xB1, while wired needs the pair 0xFF
    // 0xA8.
    const bool wirelessEnter = quint8(report.at(LightPrefixByte)) == LightWirelessEnter;
    if (!wiredEnter && !wirelessEnter) {
        reply(QByteArray(1, char(StatusDone)));
        return;
    }
    {
        QMutexLocker lock(&m_chip->mutex);
        // Counted even for a controller that then ignores the command; neither case sends a reply.
        ++m_chip->enterCommands;
        if (!entersBootCodeOnCommand(light().identity.productId))
            return;
        m_chip->loader.enterBootLoader();
    }
    reappearLocked(true);
}

void SimLightController::handleOtaReport(const QByteArray& report)
{
    SimTelinkOtaTarget::Outcome outcome;
    bool restarted = false;
    {
        QMutexLocker lock(&m_chip->mutex);
        // A restart is recognised by the loader's counter changing across the call.
        const int restartsBefore = m_chip->loader.restarts();
        outcome = light().ota.take(report, m_chip->loader);
        restarted = m_chip->loader.restarts() != restartsBefore;
    }
    // Vanishing wins over the rest: a pending answer is dropped and no appearance change follows.
    if (outcome.vanish) {
        unplugLocked();
        return;
    }
    // The answer must go out before the swap below, while this appearance is still on the bus. A
    // controller showing both collections never counts as boot loader here, so it restarts in
    // place.
    if (!outcome.answer.isEmpty())
        pushLocked(m_otaPath, outcome.answer);
    // A controller whose boot code ran on demand shows in normal mode again.
    if (restarted && showsBootLoader())
        reappearLocked(false);
}

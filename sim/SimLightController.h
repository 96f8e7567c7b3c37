#pragma once

#include "SimIapDevice.h"
#include "SimTelinkOtaTarget.h"

// A lighting controller on a Telink chip. In normal mode it shows its own ids
// with a vendor collection (usage page 0xFF00, usage 0x0E, the family's
// command report id) that answers every command done.
//
// A controller whose boot code runs on demand (the product ids 0x1801 to
// 0x1FFF) takes the enter-boot-loader command of its protocol (wired: prefix
// 0xFF, command 0xA8; wireless: command 0xB1), leaves the bus and comes back
// under the same ids as its Telink boot code: the over-the-air collection of
// SimTelinkOtaTarget (usage page 0xFFEF, report id 5) alone. Once the boot code
// has taken a whole image it restarts on it and shows in normal mode again. A
// controller of any other product id keeps its boot code's collection on an
// interface of its own beside the command collection all the time and restarts
// on the new image without leaving the bus; it ignores the command.
//
// The boot code's checks, answers and faults are SimTelinkOtaTarget's, on the
// chip's boot-loader model shared by both appearances: faults scripted on the
// controller apply to the over-the-air reports, counted from clearRecord();
// Vanish takes the controller off the bus (plugIn() on onBus() brings it back,
// still in its boot code).
class SimLightController : public SimIapDevice
{
public:
    static constexpr int CommandInterface = 1;
    static constexpr int OtaInterface = 2;

    struct Identity
    {
        quint16 vendorId = 0x24AE;
        quint16 productId = 0x1801;
        QString serialNumber = QStringLiteral("SIMLIGHT");
        quint8 commandReportId = 0x06;
    };

    // Whether a controller of this product id runs its boot code only after the
    // enter-boot-loader command.
    static bool entersBootCodeOnCommand(quint16 productId);

    // The controller in normal mode running `image` (or already in its boot
    // code), added to the backend.
    static std::shared_ptr<SimLightController> create(SimHidBackend& backend,
                                                      const Identity& identity,
                                                      const QByteArray& image,
                                                      bool inBootCode = false);

    QByteArray otaPath() const;

protected:
    std::shared_ptr<SimIapDevice> makeAppearance(bool bootLoader) const override;
    bool isBootLoaderFrame(int interfaceNumber, const QByteArray& report) const override;
    bool isLastFrame(const QByteArray& report) const override;
    bool failRefusesWrite() const override { return false; }
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    struct LightChip : Chip
    {
        Identity identity;
        SimTelinkOtaTarget ota;
    };

    SimLightController(std::shared_ptr<LightChip> chip, bool bootLoader);
    LightChip& light() const { return static_cast<LightChip&>(*m_chip); }
    void handleOtaReport(const QByteArray& report);
    void handleCommand(const QByteArray& report);

    QByteArray m_otaPath;
};

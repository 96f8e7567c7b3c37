#pragma once

#include "SimIapDevice.h"

// A device on a WCH microcontroller with the chip's in-application
// programming boot loader. In normal mode it shows its own ids with a vendor
// collection (usage page 0xFF00, usage 0x0E, the family's command report id);
// the enter-boot-loader command of its protocol (wired: prefix 0xFF, command
// 0xA8; wireless: command 0xB1) sends it off the bus, and it comes back as the
// boot loader: product id 0x3015 under its own vendor id, or WCH's
// 0x1A86:0xFE07, one vendor collection (usage page 0xFF00, usage 0x01) with
// unnumbered 511-byte reports.
//
// The boot loader takes the 512-byte commands report id 0, command, length,
// address (little-endian), data: erase 0x81 (the whole application flash),
// program 0x80 and verify 0x82 (1 to 32 bytes at the address; verify compares
// the flash) and answers each with one input report (the command, then status
// 0, or 1 for a frame it could not carry out); the end command 0x83 is not
// answered: the chip restarts on the flash when every byte it programmed,
// from address 0 on without gap, has been verified, and shows in normal mode
// again; otherwise it stays in its boot loader. Its error answer is a refused
// write; NotDone answers status 1 without acting on the frame, and a Lost
// frame brings back the chip's previous answer.
class SimWchPart : public SimIapDevice
{
public:
    static constexpr quint16 BootLoaderPid = 0x3015;
    static constexpr quint16 WchVid = 0x1A86;
    static constexpr quint16 WchBootLoaderPid = 0xFE07;
    static constexpr int ReportBytes = 512;
    static constexpr int FlashBytes = 65536;

    struct Identity
    {
        quint16 vendorId = 0x24AE;
        quint16 productId = 0x4001;
        QString serialNumber = QStringLiteral("SIMWCH");
        quint8 commandReportId = 0xBA;
        // The boot loader under WCH's ids, with this manufacturer string.
        bool wchIds = false;
        QString bootLoaderManufacturer = QStringLiteral("Zorvi");
    };

    // The part in normal mode running `image` (or already in its boot
    // loader), added to the backend.
    static std::shared_ptr<SimWchPart> create(SimHidBackend& backend, const Identity& identity,
                                              const QByteArray& image, bool inBootLoader = false);

protected:
    std::shared_ptr<SimIapDevice> makeAppearance(bool bootLoader) const override;
    bool isLastFrame(const QByteArray& report) const override;
    bool failRefusesWrite() const override { return true; }
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    struct Session
    {
        bool erased = false;
        int programmedEnd = 0;
        int verifiedEnd = 0;
    };
    struct WchChip : Chip
    {
        Identity identity;
        Session session;
        // The last answer sent, which a lost frame brings back.
        QByteArray lastAnswer;
    };

    SimWchPart(std::shared_ptr<WchChip> chip, bool bootLoader);
    WchChip& wch() const { return static_cast<WchChip&>(*m_chip); }
    void handleBootLoaderFrame(const QByteArray& report);
};

#pragma once

#include "SimIapDevice.h"

// A device or receiver on a WCH CH585 with the chip's in-application
// programming boot loader on an interface of 64-byte unnumbered reports
// (usage page 0xFF70, usage 0x71) under the device's own ids.
//
// A receiver shows only its vendor collection in normal mode (usage page
// 0xFF00, usage 0x0E, the chip's command report id); the device object's
// enter-boot-loader command (wired: prefix 0xFF, command 0xA8; wireless:
// command 0xB1) sends it off the bus, and it comes back with the boot
// loader's interface alone. A keyboard of the tool-tag kind shows both
// interfaces all the time; its boot loader takes frames only after the
// switch with its tool tag.
//
// The boot loader checks each 63-byte frame (command, length, arguments, the
// low byte of the sum of all bytes before it) and answers with 64 bytes:
// byte 0 the report id 0, byte 1 the command, byte 2 the status (0 done, 0xFF
// refused). 0x5A switches (receiver: its product id, little-endian; keyboard:
// its tool tag); 0x84 jumps into the programming session and describes the
// flash area (receiver: start, size, block size; keyboard: total size and
// the start, which is also the block size); 0x81 erases blocks from the
// start; 0x80 programs and 0x82 verifies chunks in order from the start
// (address in 16-byte units); 0x83 ends: status 0 and a restart on the flash
// only when every byte programmed has been verified, else status 1 and the
// chip stays in its boot loader. A receiver that restarts shows in normal
// mode again. Its error answer is status 0xFF (NotDone gives it too); a Lost
// frame brings back the chip's previous answer.
class SimCh585Part : public SimIapDevice
{
public:
    static constexpr int IapUsagePage = 0xFF70;
    static constexpr int IapUsage = 0x71;
    static constexpr int ReportBytes = 64;

    enum class Kind { Receiver, ToolTag };
    struct Identity
    {
        Kind kind = Kind::Receiver;
        quint16 vendorId = 0x24AE;
        quint16 productId = 0x4822;
        QString serialNumber = QStringLiteral("SIMCH585");
        quint8 commandReportId = 0x06;
        QByteArray toolTag = QByteArrayLiteral("SIMTAG01");
        // The flash area the jump describes.
        quint32 flashStart = 0x3000;
        quint32 flashSize = 0x10000;
        quint16 blockSize = 0x1000;
    };

    static std::shared_ptr<SimCh585Part> create(SimHidBackend& backend, const Identity& identity,
                                                const QByteArray& image,
                                                bool inBootLoader = false);

protected:
    std::shared_ptr<SimIapDevice> makeAppearance(bool bootLoader) const override;
    bool isBootLoaderFrame(int interfaceNumber, const QByteArray& report) const override;
    bool isLastFrame(const QByteArray& report) const override;
    bool failRefusesWrite() const override { return false; }
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;

private:
    struct Session
    {
        bool switched = false;
        bool jumped = false;
        bool erased = false;
        quint32 erasedBytes = 0;
        quint32 programmedEnd = 0;
        quint32 verifiedEnd = 0;
    };
    struct Ch585Chip : Chip
    {
        Identity identity;
        Session session;
        // The last answer sent, which a lost frame brings back.
        QByteArray lastAnswer;
    };

    SimCh585Part(std::shared_ptr<Ch585Chip> chip, bool bootLoader);
    Ch585Chip& ch585() const { return static_cast<Ch585Chip&>(*m_chip); }
    // The answer to a good frame; empty when the frame is refused.
    QByteArray carryOut(const QByteArray& frame, bool* restart);
    void handleBootLoaderFrame(const QByteArray& report);

    QByteArray m_iapPath;
};

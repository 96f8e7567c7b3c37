#pragma once

#include "SimMemoryDevice.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVector>

#include <functional>
#include <memory>

// A simulated Telink mouse of the "LW760" family, by cable or through its
// receiver (the prefix byte tells which: 0xFF wired, 0xA5 through the receiver),
// with the Telink settings memory:
//   35      the host the mouse serves now        52      the RF buffer (32 bytes)
//   0x600   eleven 4-byte key entries             0x630   report-rate codes
//   0x638   the DPI block (level byte 0x648)      0x64C   the LE DPI block (0x65C)
//   0x1000  twelve macro slots of 4096 bytes
// ("codes": "nearLink21E" in a scenario gives the LW760 NL's command codes,
// "telink8373" those of the 8373 mice with their image.)
// It answers, behind [report id][prefix]:
//   A4/A5   memory read and write (status 1, data from reply byte 4)
//   A3      the mouse's version: reply bytes 1-4 (V<4>.<3>.<2>.<1>)
//   AA      battery; AD 52 3D the factory reset (restores the image)
//   AE      host switch (2018): a, b, index; the index becomes byte 35
//   AF      the link bytes of the host arrangement (2019), from frame byte 3
//   B0      the stored link bytes (2020) in reply bytes 1-8
// and, as its receiver, [report id][B0] (1011) with the receiver's version and
// [report id][A3][A4][count][address] (1004), the receiver's memory, which holds
// the RF address of the receiver at 0x20 ("receiverRf" in a scenario).
// bleResponder() answers the frames of the Bluetooth LE command table from the
// same memory: 05 version, 02 read, 01 write, 03 reset, 04 battery (one byte
// each), and the host commands behind 08 A6; a notification carries at most 21
// bytes.
// Failures are scripted per exchange: the n-th exchange from now answers status
// 0 without acting, or the mouse vanishes at it.
// addOtaInterface() (SimMemoryDevice) gives it the firmware update collection
// of the Telink boot code on an interface of its own, by cable or under the
// receiver's ids.
class SimTelinkMouse : public SimMemoryDevice
{
public:
    static constexpr quint32 HostIdAddress = 35;
    static constexpr quint32 RfBufferAddress = 52;
    static constexpr quint32 KeyTableAddress = 0x600;
    static constexpr quint32 ReturnRateAddress = 0x630;
    static constexpr quint32 DpiBlockAddress = 0x638;
    static constexpr quint32 BleDpiBlockAddress = 0x64C;
    static constexpr quint32 MacroAddress = 0x1000;
    static constexpr int LinkCount = 8;
    static constexpr int BleNotificationSize = 21;
    static constexpr quint32 ReceiverRfAddress = 0x20;
    static constexpr int ReceiverMemorySize = 0x100;

    // The commands whose answer status can be scripted.
    enum class Query { Version, ReceiverVersion, HostSwitch, SetLinks, GetLinks };

    struct HostSwitch
    {
        quint16 a = 0;
        quint16 b = 0;
        quint8 index = 0;
    };

    // The codes of the memory and version commands behind the prefix, and the
    // two bytes of the receiver's version command (behind the report id).
    struct CommandCodes
    {
        quint8 read = SimMemoryDevice::ReadMemory;
        quint8 write = SimMemoryDevice::WriteMemory;
        quint8 version = 0xA3;
        quint8 receiverVersion[2] = {0xB0, 0x00};
        bool receiverSecondByte = false;
        // The part's restart commands (behind the prefix; the receiver's two
        // bytes behind the report id), 0 for none: with a NearLink boot mode
        // behind the mouse they send the part into it, unanswered.
        quint8 reset = 0;
        quint8 receiverReset[2] = {0x00, 0x00};
    };
    // The "LW760 NL" (NearLink 21E): read F6, write F7, version F1, the
    // receiver's version E2 F1, restart F5 and the receiver's FE A7; through
    // its receiver the prefix is F7.
    static CommandCodes nearLink21ECodes();
    static constexpr quint8 NearLink21EWirelessPrefix = 0xF7;
    // The Telink 8373 mice (chip type 13): read A1, write A2, version A0, the
    // receiver's version A7; and their image: the configuration word at 12
    // (configuration 0), configuration blocks of 72 bytes at 16 and 88.
    static CommandCodes telink8373Codes();
    static QList<QPair<quint32, QByteArray>> telink8373Memory();
    static constexpr quint32 Telink8373ConfigWord = 12;
    static constexpr quint32 Telink8373FirstBlock = 16;
    static constexpr quint32 Telink8373SecondBlock = 88;

    SimTelinkMouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                   quint8 prefix);
    void setCommandCodes(const CommandCodes& codes);
    CommandCodes commandCodes() const;

    // The image of a mouse as it leaves the factory, as (address, bytes) blocks.
    static QList<QPair<quint32, QByteArray>> factoryMemory();

    // The scenario family "telinkMouse": "vid", "pid", "serial", "prefix",
    // "memory" blocks over the factory image, "version" and "receiverVersion"
    // (the four reply bytes as hex), "bootMode" (SimMemoryDevice), "links" (the
    // stored link bytes of the arrangement as hex) and "receiverRf" (the RF
    // address of the receiver the mouse is reached through).
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

    // The answers of a Bluetooth LE peripheral holding this mouse.
    std::function<QList<QByteArray>(const QByteArray& frame)> bleResponder();

    void setVersion(const QByteArray& replyBytes);
    void setReceiverVersion(const QByteArray& replyBytes);
    void setQueryStatus(Query query, quint8 status);
    void setLinkBytes(const QByteArray& links);
    // The RF address of the receiver through which this PC reaches the mouse.
    void setReceiverRfAddress(quint32 address);
    quint32 receiverRfAddress() const;
    // A mouse paired with the receivers of several PCs: their RF addresses by
    // receiver index (the RF buffer), their order from left to right, the
    // receiver it serves now, and the one this PC reaches it through.
    void setCrossScreen(const QVector<quint32>& receivers, const QVector<int>& arrangement, int current,
                        int own);
    // The link bytes the mouse stores for an arrangement (a single receiver as
    // its link with itself).
    static QByteArray arrangementLinks(const QVector<int>& arrangement);
    QByteArray linkBytes() const;
    QList<HostSwitch> hostSwitches() const;
    // The n-th exchange from now (1: the next) answers status 0 and changes
    // nothing; 0 clears it.
    void failExchange(int n);
    // The mouse vanishes at the n-th exchange from now: it gets no answer.
    void unplugAtExchange(int n);
    // Exchanges answered (or refused) so far.
    int exchanges() const;
    int restoreCount() const;

protected:
    bool handleFamilyCommand(const QByteArray& report) override;
    // The settings memory and the links ("links").
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

private:
    enum class Command { None, Read, Write, Version, ReceiverVersion, ReceiverMemory, Battery,
                         Restore, HostSwitch, SetLinks, GetLinks };
    // The answer to one command whose payload starts at `payload` of `frame`;
    // empty when the mouse vanished. Runs with the pump's lock held.
    QByteArray answerLocked(Command command, const QByteArray& frame, int payload);
    void restoreFactoryLocked();
    quint8 statusOf(Query query) const;

    CommandCodes m_codes;
    QByteArray m_version = QByteArray::fromHex("07000102");
    QByteArray m_receiverVersion = QByteArray::fromHex("03020001");
    QMap<Query, quint8> m_queryStatus;
    QByteArray m_links = QByteArray(LinkCount, '\0');
    QByteArray m_receiverMemory = QByteArray(ReceiverMemorySize, '\0');
    QList<HostSwitch> m_hostSwitches;
    int m_exchanges = 0;
    int m_failAt = 0;
    int m_unplugAt = 0;
    int m_restores = 0;
    quint8 m_battery = 80;
};

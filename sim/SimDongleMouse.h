#pragma once

#include "SimNordic54Mouse.h"

// A simulated mouse with the Nordic-54 memory (SimNordic54Mouse) answered
// together with its USB receiver: the internet-café mice and the NearLink mouse.
// Besides the mouse's commands it answers
//   1001 receiver mode ([id][A0][mode]: 0x85 MTP, 0x80 normal), status 1;
//   1004 / 1005 the receiver's own memory ([id][A3][A4|A5][count][address]...),
//        where the café receiver keeps its radio channel at 0x70 and the NearLink
//        receiver its radio addresses at 24 and 30;
//   the framed asynchronous memory read ([BA][FF|A5][D3][count][address]),
//        answered as an input report on the report collection: 04, 00, status
//        1, 00, then the data;
//   the boot-loader entries 2008 and 1012, which it records and never answers;
//        with a NearLink boot mode behind it (setNearLinkBootMode()), the entry
//        with mode 0 sends the part off the bus and into that boot mode.
// It sends the café status report (0xBB), the café Nordic-54 notification
// (report 7, code 0xB0) and the NearLink status report (0xBC) on demand.
class SimDongleMouse : public SimNordic54Mouse
{
public:
    static constexpr quint8 ModeCommand = 0xA0;
    static constexpr quint8 ReceiverMemoryCommand = 0xA3;
    static constexpr quint8 ModeMtp = 0x85;
    static constexpr quint8 ModeNormal = 0x80;
    static constexpr quint8 FramedReportId = 0xBA;
    static constexpr quint8 FramedCommand = 0xD3;
    static constexpr quint8 AsyncReplyId = 0x04;
    static constexpr int ReceiverMemorySize = 0x100;

    struct CafeStatus
    {
        quint8 code = 0;
        quint8 dpiLevel = 0; // from 0
        quint8 dpiCount = 4; // levels minus 1
        quint8 batteryStatus = 0;
        quint8 battery = 100;
        quint16 mousePid = 0;
    };
    struct Nordic54CafeStatus
    {
        quint8 dpiLevel = 0;
        quint8 batteryStatus = 0;
        quint8 battery = 100;
        quint8 rateCode = 0x01;
        quint8 configuration = 0;
        quint16 mousePid = 0;
    };
    struct NearLinkStatus
    {
        quint8 marker = 0; // byte 1: 0xFF makes the report one to ignore
        quint8 dpiLevel = 0;
        quint8 batteryStatus = 0;
        quint8 battery = 100;
        quint8 rateCode = 0x01;
        quint8 configuration = 0;
    };

    SimDongleMouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                   quint8 prefix);

    void pushCafeStatus(const CafeStatus& status);
    void pushNordic54CafeStatus(const Nordic54CafeStatus& status);
    void pushNearLinkStatus(const NearLinkStatus& status);

    QByteArray receiverMemory(quint32 address, int count) const;
    void setReceiverMemory(quint32 address, const QByteArray& bytes);
    // The receiver's modes in the order it was put into them.
    QList<quint8> receiverModes() const;
    // Receiver memory writes answer status 0 from now on.
    void failReceiverWrites(bool fail);
    // The framed reads go unanswered from now on (the reply never comes).
    void silenceFramedReads(bool silent);
    // Boot-loader entries received, with their mode byte.
    QList<quint8> bootLoaderEntries() const;

    // The scenario family "donglemouse": the entries of "nordic54mouse" (without
    // "layout") and "receiverMemory", blocks of the receiver's memory as
    // "address" and "hex", and "bootMode", the product id of the NearLink
    // boot mode the mode command sends the part into.
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;
    // The mouse's memory and the receiver's ("receiverMemory").
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

private:
    void answerFramedRead(const QByteArray& report);

    QByteArray m_receiverMemory;
    QList<quint8> m_modes;
    QList<quint8> m_bootEntries;
    bool m_failReceiverWrites = false;
    bool m_silentFramedReads = false;
};

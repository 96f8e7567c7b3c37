#pragma once

#include "CommandTable.h"
#include "SimDevice.h"

#include <QVariantMap>

#include <memory>

class SimHidBackend;

// A simulated USB receiver (dongle) for the pairing procedures. It answers the
// receiver commands behind the headers that a command protocol object builds
// for the receiver's information map, so every chip family's header bytes come
// from the library's own command table:
//   1001 pairing mode (payload 0x81, also the 32-byte form with an RF address)
//        and other modes (0x85 MTP, ...)
//   1002 pairing state (0x01 poll), leave pairing (0x80, 0x84), RF address write
//        (0x8F, the address stored at receiver memory 0x20)
//   1004 / 1005 receiver memory read / write, 1008 current mode, 1009 reset,
//   1013 product-id change, 2004 / 2005 memory of the paired device.
// Replies carry the status in byte 0 (1 done, 0 refused) and echo bytes 1 to 3
// of the command; memory reads carry the data from byte 4, the state queries
// their value in byte 1.
//
// A receiver that takes a new product id leaves the bus and comes back as its
// successor (a new SimReceiver under the new id, with this one's script and
// memories) through SimHidBackend::replaceDevice. The old receiver answers
// nothing once it has left.
//
// Families with reports of their own derive from it and answer them in
// handleFamilyReport(); createSuccessor() makes the successor of their class.
//
// Build it with std::make_shared (the product-id change hands the receiver
// itself to the backend). Scripting and queries are thread-safe.
class SimReceiver : public SimDevice, public std::enable_shared_from_this<SimReceiver>
{
public:
    // Receiver memory: where the RF access address and the product id live.
    static constexpr quint32 RfAddressMemory = 0x20;
    static constexpr quint32 PidMemory = 0x04;
    static constexpr int MemorySize = 0x1000;
    static constexpr quint8 StatusRefused = 0;
    // Counts for the scripting knobs.
    static constexpr int Never = -1;
    static constexpr int Forever = -1;

    // How the RF address write (1002 0x8F) lays out its payload: 8F 00 and the
    // address, or 8F and the address (then two zeros on CH585 receivers).
    enum class RfAddressLayout { LeadingZero, Plain };

    // What a poll of the pairing state found (for families' own polls).
    enum class PollResult { Pairing, Joined, Failed, Unplugged };

    // `protocolInfo` is what a command protocol object reads: "DeviceName",
    // "ConnectType", "DeviceType", "ChipType". The receiver has one interface
    // `interfaceNumber` with one vendor collection of `usage`.
    // A `reportUsage` other than 0 adds the collection of the reports the
    // receiver sends by itself, as the device list expects of a receiver.
    SimReceiver(quint16 vendorId, quint16 productId, const QVariantMap& protocolInfo,
                int interfaceNumber, quint16 usage,
                const QString& serialNumber = QStringLiteral("RCV0001"), quint16 reportUsage = 0);
    ~SimReceiver() override;

    // The backend that lists this receiver; product-id changes go through it.
    void setBackend(SimHidBackend* backend);

    // Scripting (carried over to the successor).
    // Status byte of the product-id change (1013) and whether the receiver takes
    // the new id; by default status 1 and it does.
    void setPidChangeStatus(quint8 status, bool takesNewPid);
    // Enumerations after an id change that find neither the old nor the new id.
    void setReenumerationDelay(int absentEnumerations);
    // The next `times` pairing-mode requests (1001 0x81) answer status 0;
    // Forever refuses every one.
    void refusePairingMode(int times);
    // The device joins at the `polls`-th poll after pairing mode was entered
    // (1: at the first poll; Never: it never does). Polls are 1008 and 1002 0x01.
    void joinAfterPolls(int polls);
    // Byte 1 of the pairing-state reply once the device has joined (1 by
    // default; the Telink-style waits expect 2 keyboard, 1 mouse, 3 other) and
    // the reply's status byte.
    void setPairedState(quint8 state);
    void setPairStateStatus(quint8 status);
    // From the `poll`-th poll on, the receiver refuses every poll (status 0 and
    // nothing else in the reply).
    void failPollsFrom(int poll);
    // The receiver vanishes at the `poll`-th poll: that exchange fails (no
    // reply to read) and so does every later open.
    void unplugAtPoll(int poll);
    void setRfAddressLayout(RfAddressLayout layout);
    // Status of the RF address write, and whether an accepted write is kept
    // (false: acknowledged but the old address stays, so a read-back differs).
    void setRfAddressStatus(quint8 status);
    void setKeepsRfAddress(bool keeps);

    // What happened.
    bool inPairingMode() const;
    bool joined() const;
    int pairingModeRequests() const;
    int pollCount() const;
    int resetCount() const;
    int pidChangeRequests() const;
    quint32 rfAddress() const;
    // The last 1001 pairing-mode report (accepted or refused), padded to 65 bytes.
    // Every 0x81 request counts, also the one a product-id change sends first.
    QByteArray lastPairingModeReport() const;
    QByteArray receiverMemory(quint32 address, int count) const;
    void setReceiverMemory(quint32 address, const QByteArray& bytes);
    // Grows (or shrinks) the receiver memory, for chips whose records lie
    // above the default size (the Telink receivers keep theirs at 0x1A000).
    void setReceiverMemorySize(int bytes);
    QByteArray deviceMemory(quint32 address, int count) const;
    void setDeviceMemory(quint32 address, const QByteArray& bytes);
    // The receiver that came back after an id change, if any; latest() follows
    // the chain to the receiver that is (or will be) on the bus now.
    std::shared_ptr<SimReceiver> successor() const;
    std::shared_ptr<SimReceiver> latest();
    // The header the receiver expects for a command id (empty when the
    // receiver's command table lacks it), for building golden frames.
    QByteArray commandHeader(quint16 id) const;
    QVariantMap protocolInfo() const { return m_protocolInfo; }
    int interfaceNumber() const { return m_interfaceNumber; }
    quint16 usage() const { return m_usage; }
    quint16 reportUsage() const { return m_reportUsage; }

protected:
    // The pair-state sub-commands that end a pairing, the generic one and the Telink one.
    static constexpr quint8 PairStateLeave = 0x80;
    static constexpr quint8 PairStateLeaveTelink = 0x84;

    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    // A family's own reports, offered first (pump lock held); return true when
    // answered.
    virtual bool handleFamilyReport(const QByteArray& path, const QByteArray& report);
    // The receiver under `newPid` that replaces this one after an id change.
    // Overrides build their own class and call copyStateTo().
    virtual std::shared_ptr<SimReceiver> createSuccessor(quint16 newPid) const;
    // Copies script, memories and RF address into a successor (pump lock held).
    void copyStateTo(SimReceiver& successor) const;
    // The receiver's memory ("receiverMemory") and the paired device's ("deviceMemory").
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

    // Helpers for handlers (pump lock held).
    // Queues a reply: `status`, bytes 1 to 3 of `report`, then `data` from
    // `dataOffset` on.
    void answerLocked(quint8 status, const QByteArray& report, const QByteArray& data = {},
                      int dataOffset = 4);
    // Counts a pairing-mode request; false when the script refuses it.
    bool enterPairingModeLocked(const QByteArray& report);
    void leavePairingModeLocked();
    // Counts one poll. For Failed and Unplugged the receiver has already reacted
    // (refused or gone); the caller answers only Pairing and Joined.
    PollResult pollLocked();
    // Leaves the bus and comes back under `newPid` after the scripted delay.
    void changeProductIdLocked(quint16 newPid);
    void storeRfAddressLocked(quint32 address);
    bool hasLeftLocked() const { return m_left; }

private:
    struct Script
    {
        quint8 pidChangeStatus = StatusDone;
        bool takesNewPid = true;
        int absentEnumerations = 0;
        int pairingRefusals = 0;
        int joinAfterPolls = 1;
        quint8 pairedState = 1;
        quint8 pairStateStatus = StatusDone;
        int failPollsFrom = Never;
        int unplugAtPoll = Never;
        RfAddressLayout rfLayout = RfAddressLayout::LeadingZero;
        quint8 rfAddressStatus = StatusDone;
        bool keepsRfAddress = true;
    };

    void handleModeCommand(const QByteArray& report, int payload);
    void handlePairStateCommand(const QByteArray& report, int payload);
    void handleMemoryRead(const QByteArray& report, int payload, const QByteArray& memory);
    void handleMemoryWrite(const QByteArray& report, int payload, QByteArray& memory);
    void handlePidChange(const QByteArray& report, int payload);
    void handleReset(const QByteArray& report);
    quint16 matchCommand(const QByteArray& report, int* headerLength) const;

    QVariantMap m_protocolInfo;
    CommandTable m_commands;
    int m_interfaceNumber;
    quint16 m_usage;
    quint16 m_reportUsage = 0;
    SimHidBackend* m_backend = nullptr;

    Script m_script;
    QByteArray m_receiverMemory;
    QByteArray m_deviceMemory;
    bool m_inPairing = false;
    bool m_mtpMode = false;
    bool m_joined = false;
    bool m_left = false;
    int m_pairingRequests = 0;
    int m_polls = 0;
    int m_pollsInPairing = 0;
    int m_resets = 0;
    int m_pidChanges = 0;
    QByteArray m_lastPairingReport;
    std::shared_ptr<SimReceiver> m_successor;
};

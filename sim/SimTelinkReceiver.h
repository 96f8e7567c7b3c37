#pragma once

#include "SimReceiver.h"

#include <QByteArray>

// A simulated Telink receiver: the receiver commands of SimReceiver plus the
// Telink receivers' own reports:
//   BA C0 <pid lo> <pid hi> 00 00 <product type>   raw product-id change, no answer;
//        the receiver leaves the bus and comes back under the new id.
//   <1001 header> 81 <kind> ...                     Telink pairing mode with the
//        Bluetooth product id: kind 1 mouse (01 pid FF FF), kind 2 keyboard
//        (02 FF FF pid), kind 3 other (03 pid pid). While it is active the
//        pairing-state poll (1002 01) answers, once the device has joined, with
//        byte 1 = 1 for a mouse, 2 for a keyboard, 3 otherwise.
//   BA A5 B4 <code, 12 bytes>                       write the paired mouse's
//        authentication code; BA A5 B5 reads it back in reply bytes 1 to 12.
// Build it with std::make_shared, like SimReceiver.
class SimTelinkReceiver : public SimReceiver
{
public:
    static constexpr int AuthCodeLength = 12;
    static constexpr quint8 KindMouse = 1;
    static constexpr quint8 KindKeyboard = 2;
    static constexpr quint8 KindOther = 3;

    SimTelinkReceiver(quint16 vendorId, quint16 productId, const QVariantMap& protocolInfo,
                      int interfaceNumber, quint16 usage,
                      const QString& serialNumber = QStringLiteral("RCV0001"),
                      quint16 reportUsage = 0);
    ~SimTelinkReceiver() override;

    // Scripting (carried over to the successor).
    // The mouse acknowledges code writes but keeps the code it has.
    void setIgnoresAuthCodeWrites(bool ignores);
    // The code read answers these bytes (up to 12) instead of the stored code.
    void setAuthCodeReadBytes(const QByteArray& bytes);
    // The receiver vanishes at the first code write or code read (that exchange
    // gets no reply, and no later one does).
    enum class AuthCodeReport { None, Write, Read };
    void unplugAtAuthCodeReport(AuthCodeReport report);
    // The raw product-id change is taken but the receiver keeps its id.
    void setIgnoresRawPidChange(bool ignores);
    // The mouse's code as stored (12 bytes, zero padded).
    void setAuthCode(const QByteArray& code);

    // What happened.
    QByteArray authCode() const;
    int authCodeWrites() const;
    int authCodeReads() const;
    int rawPidChanges() const;
    // The kind and Bluetooth product id of the last Telink pairing-mode request
    // (0 before any).
    quint8 telinkKind() const;
    quint16 telinkBlePid() const;

protected:
    bool handleFamilyReport(const QByteArray& path, const QByteArray& report) override;
    std::shared_ptr<SimReceiver> createSuccessor(quint16 newPid) const override;

private:
    bool handleRawPidChange(const QByteArray& report);
    bool handleTelinkPairingMode(const QByteArray& report);
    bool handleTelinkPoll(const QByteArray& report);
    bool handleAuthCode(const QByteArray& report);

    // Headers of the receiver's pairing-mode and pairing-state commands.
    QByteArray m_modeHeader;
    QByteArray m_pairStateHeader;

    // Script.
    bool m_ignoresAuthCodeWrites = false;
    QByteArray m_authCodeReadBytes;
    AuthCodeReport m_unplugAt = AuthCodeReport::None;
    bool m_ignoresRawPidChange = false;

    // State.
    QByteArray m_authCode = QByteArray(AuthCodeLength, '\0');
    int m_authCodeWrites = 0;
    int m_authCodeReads = 0;
    int m_rawPidChanges = 0;
    bool m_telinkPairing = false;
    quint8 m_telinkKind = 0;
    quint16 m_telinkBlePid = 0;
};

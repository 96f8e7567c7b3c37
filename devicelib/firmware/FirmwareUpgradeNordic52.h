#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QString>

#include <atomic>

class SerialPortManager;

// The upgrader of the nRF52 devices whose boot loader shows as a USB serial port
// (chip type 9): the nRF5 secure DFU over that port. Every request and answer is
// a SLIP frame; the init packet (the package's DAT file) goes first as the
// command object, then the image (its BIN file) as a run of data objects, each
// checked against the CRC-32 the boot loader computes over everything it took
// and then executed. The boot loader activates the image after the last Execute.
//
// The package is checked in loadPackage, before the device is sent into its
// boot loader: exactly two files, one BIN image and one DAT init packet by their
// suffixes, neither empty. The dispatch then names the boot loader's USB ids
// through upgradeThroughPort(s) and starts the thread: the update runs on the
// upgrader's thread, so the window of the page that started it keeps turning.
//
// Every run ends with exactly one signal: emitUpdateFinished after the last
// object was executed, else updateError at the first failure, after which
// nothing more is sent: no port (2002), no loaded package (2008), an MTU or
// object size the transfer cannot use (2009), a checksum answer missing or
// failed or an Execute refused (1018), a CRC that differs (1019), the port
// failing or an answer
// not arriving (2003, with the channel's text).
class ZORVIDEVICE_EXPORT FirmwareUpgradeNordic52 : public FirmwareUpgrade
{
    Q_OBJECT
public:
    // SLIP bytes.
    static constexpr quint8 SlipEnd = 0xC0;
    static constexpr quint8 SlipEsc = 0xDB;
    static constexpr quint8 SlipEscEnd = 0xDC;
    static constexpr quint8 SlipEscEsc = 0xDD;
    // Requests and the answer's fields (after SLIP decoding).
    static constexpr quint8 OpCreate = 0x01;
    static constexpr quint8 OpSetReceipt = 0x02;
    static constexpr quint8 OpChecksum = 0x03;
    static constexpr quint8 OpExecute = 0x04;
    static constexpr quint8 OpSelect = 0x06;
    static constexpr quint8 OpGetMtu = 0x07;
    static constexpr quint8 OpWrite = 0x08;
    static constexpr quint8 ResponseMark = 0x60;
    static constexpr quint8 ResultSuccess = 0x01;
    static constexpr int ResultByte = 2;
    static constexpr int PayloadByte = 3;
    static constexpr quint8 CommandObject = 1;
    static constexpr quint8 DataObject = 2;

    static constexpr int ResponseTimeoutMs = 3000;
    static constexpr int BootLoaderStartMs = 3000;
    static constexpr int LastChunkPauseMs = 1000;
    // The smallest MTU that carries a chunk of one byte, escaped, with its
    // opcode and END.
    static constexpr int MinimumMtu = 5;

    static constexpr int ChecksumFailedCode = 1018;
    static constexpr int CrcMismatchCode = 1019;
    static constexpr int NoPortCode = 2002;
    static constexpr int PortErrorCode = 2003;
    static constexpr int NoPackageCode = 2008;
    static constexpr int UnusableSizesCode = 2009;

    FirmwareUpgradeNordic52(const QVariantMap& deviceMap, const QString& connectType,
                            QObject* parent = nullptr);
    ~FirmwareUpgradeNordic52() override;

    // Loads the package of "binPath" (loadUpdateFiles); false, with nothing
    // loaded, for a package the boot loader cannot be given.
    bool loadPackage() override;
    // Names the boot loader's serial port by its USB ids (with a second product
    // id to try); the run started next finds it. 1: the ids are kept.
    int upgradeThroughPort(quint16 vendorId, quint16 productId) override;
    int upgradeThroughPorts(quint16 vendorId, quint16 productId, quint16 fallbackProductId) override;
    int doUpgrade() override { return 0; }

    // The package folder: exactly two files, the image with suffix BIN and the
    // init packet with suffix DAT (any case), neither empty.
    bool loadUpdateFiles(const QString& folder);

    // SLIP and CRC-32 of the transfer.
    static QByteArray slipEncode(const QByteArray& data);
    static QByteArray slipDecode(const QByteArray& frame);
    static quint32 calculateCrc32(const QByteArray& data, quint32 crc);
    // A request frame: the opcode, the parameters, SLIP-escaped, END.
    static QByteArray requestFrame(quint8 opcode, const QByteArray& parameters = QByteArray());
    // A field of an answer's decoded content, little-endian; bytes beyond the
    // end read as 0.
    static quint32 fieldOf(const QByteArray& content, int offset, int size);

protected:
    void run() override;

private:
    // The run's steps; each returns false when the run has ended (its error
    // reported).
    bool runSerialDfu();
    bool sendInitPacket();
    bool sendFirmwareImage();
    bool fail(int code, const QString& text);
    bool stillRunning();

    // The requests (FirmwareUpgradeNordic52Requests.cpp).
    QByteArray exchange(const QByteArray& frame);
    void setReceiptNotification(quint16 count);
    void requestMtu();
    void selectObject(quint8 type);
    void createObject(quint8 type, quint32 size);
    void writeInitPacket();
    void writeChunk(const QByteArray& chunk);
    bool verifyObjectChecksum();
    // True when the boot loader took the object (answered success).
    bool executeObject();
    void onSerialDataReceived(const QByteArray& data);
    void onSerialError(const QString& text);

    // The package.
    QByteArray binData;
    QByteArray initPacket;
    QByteArray encodedInitPacket;
    quint32 initPacketCrc = 0;

    // The boot loader's port, named by the dispatch before the start.
    quint16 m_portVendorId = 0;
    quint16 m_portProductId = 0;
    quint16 m_portFallbackProductId = 0;

    // The request layer's state during a run (on the upgrader's thread).
    SerialPortManager* serialPort = nullptr;
    quint16 mtu = 0;
    quint16 commandObjectMaxSize = 0;
    quint16 dataObjectMaxSize = 0;
    quint8 objectType = 0;
    quint32 crcValue = 0;
    quint32 returnCrcValue = 0;
    quint32 sendLenth = 0;
    // The first failure of the port during the run, with the channel's text.
    bool m_portFailed = false;
    // The boot loader refused an Execute.
    bool m_executeRefused = false;
    QString m_portError;
};

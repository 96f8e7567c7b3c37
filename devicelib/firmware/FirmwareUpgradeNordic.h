#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QMutex>

class UHid;

// The upgrader of the Nordic family (chip types 1, 3 and 17) over HID feature
// reports: an opening sequence of requests, the image's size and checksum,
// the image in chunks that stop at every sync boundary the device announces,
// and a closing sequence, after which the device restarts on the new image.
//
// loadPackage() reads and checks the image of the package folder before
// anything reaches the device; run() sends that image. The first exchange
// that fails ends the run with that one error, and nothing more is sent: the
// device keeps its old image until it has seen the closing sequence after a
// whole, matching image. Every run ends with exactly one of
// emitUpdateFinished() and updateError(), and with the transport closed.
class ZORVIDEVICE_EXPORT FirmwareUpgradeNordic : public FirmwareUpgrade
{
    Q_OBJECT
public:
    // Failed exchanges: the feature report was refused, or no answer came.
    static constexpr int WriteFailedCode = 0x7E9;
    static constexpr int NoAnswerCode = 0x7EA;
    static constexpr int ListFailedCode = 1002;
    static constexpr int OpenFailedCode = 1003;
    static constexpr int FileErrorCode = 1001;
    static constexpr int Attempts = 5;
    static constexpr quint16 UsagePage = 0xFF00;

    FirmwareUpgradeNordic(const QVariantMap& deviceMap, const QString& connectType,
                          QObject* parent = nullptr);
    ~FirmwareUpgradeNordic() override;

    // Reads the one image file of "binPath" ("SUIT" for chip types 1 and 3,
    // "BIN" for 17, any suffix for others) and its checksum. False, and no
    // image held, for a missing folder, another number of files, a wrong
    // suffix, an unreadable or empty file.
    bool loadPackage() override;
    int doUpgrade() override;

protected:
    void run() override;

private:
    // The usage of the chip type's update collection, and its image suffix
    // (empty: any).
    quint16 usage() const;
    QString imageSuffix() const;
    // Each step returns false when the run has ended with an error.
    bool openDevice();
    bool openingSequence();
    bool transfer();
    bool closingSequence();
    // One request and its answer, with the pauses the device needs before
    // the request and before its answer.
    bool exchange(quint8 option, quint8 code, const QByteArray& data = QByteArray());
    bool exchangeReport(const QByteArray& request);
    bool sendData(int offset, int length);
    bool sync();
    // Ends the run with the error: nothing is sent after it.
    void fail(int code, const QString& text);
    void releaseTransport();

    UHid* hid() const;

    QByteArray m_lastReply;
    QByteArray m_imageData;
    quint32 m_imageChecksum = 0;
    quint16 m_syncInterval = 0;
    QMutex m_reportMutex;
    int m_chipType = 0;
    int m_chunkSize = 244;
    int m_syncPause = 1500;
    int m_reportLength = 249;
};

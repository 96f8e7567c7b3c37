#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class UHid;

// The burner of NearLink parts: it finds the device's boot-mode interface
// (its own product id, usage page 0xFFB2, usage 1), opens it with a transport
// of its own and exchanges one 1,025-byte output report for one 65-byte input
// report, each carrying a command frame (NearLinkBurnFrame) or a chunk of
// image data; the reply to an image's last chunk starts with the device's
// CRC-16 of the image.
//
// Everything runs on the calling thread (the update's thread) and blocks it;
// the signals are emitted there.
class ZORVIDEVICE_EXPORT BurnCtrlHidDfu : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 BootUsagePage = 0xFFB2;
    static constexpr quint16 BootUsage = 1;
    // A part whose own boot code is gone answers under these ids.
    static constexpr quint16 FallbackVendorId = 0x1111;
    static constexpr quint16 FallbackProductId = 0xFF04;
    static constexpr int OutputReportBytes = 1025;
    static constexpr int MaxExchangeBytes = OutputReportBytes - 1;
    static constexpr int InputReportBytes = 65;
    static constexpr int ReplyTimeoutMs = 6000;
    static constexpr int SearchAttempts = 100;
    static constexpr int SearchPauseMs = 5;
    static constexpr int OpenPauseMs = 20;
    // Opens that fail and may be retried; the next one gives up.
    static constexpr int RetriedOpens = 4;
    static constexpr int CrcMismatch = 20018;
    static constexpr int ProgressMaximum = 32767;

    BurnCtrlHidDfu(const QVariantMap& deviceMap, const QString& connectType, QObject* parent = nullptr);
    ~BurnCtrlHidDfu() override;

    // The boot mode's product id: 0x3020 (ChipType 10) or 0x3014 for
    // "wireless" (compared case-sensitively), 0x3080 or 0x3047 otherwise.
    static quint16 bootModeProductId(const QString& connectType, int chipType);
    // The path of the one boot-mode interface: the maker's list, or, only when
    // that list is empty, the fallback ids' list; empty unless the list in
    // hand holds exactly one entry.
    static QString chooseBootModePath(const QVariantList& makerList,
                                      const std::function<QVariantList()>& fallbackList);
    // Report id 0, the data, 0xFF up to 1,025 bytes; empty above 1,024 bytes.
    static QByteArray outputReport(const unsigned char* data, int length);

    // Searches for the boot-mode interface (100 times, 5 ms apart) and opens
    // it: 0 opened, 2 none or more than one found or an open failed that may
    // be retried, -1 after the fifth failed open (every later call too).
    int OpenBootMode();
    // One exchange: 0, -1 (more than 1,024 bytes, a failed write, no reply
    // within 6 s) or CrcMismatch when `checkCrc` and the reply's first two
    // bytes (little-endian) differ from `expectedCrc`.
    int ExchangeReport(const unsigned char* data, int length, bool checkCrc, quint16 expectedCrc);
    // Closes the boot-mode interface and drops the transport.
    void ReleaseTransport();

    bool IsDeviceOpen() const { return m_deviceOpen; }
    bool IsFailed() const { return m_failed; }
    void SetFailed(bool failed) { m_failed = failed; }
    void SetAppendFinishStep(bool append) { m_appendFinishStep = append; }
    void SetCountTransferredOnly(bool transferredOnly) { m_countTransferredOnly = transferredOnly; }
    quint16 BurnVendorId() const { return m_burnVendorId; }
    quint16 DfuProductId() const { return m_dfuProductId; }
    QString DevicePath() const { return m_devicePath; }

signals:
    void SignalSetProgressRange(int minimum, int maximum);
    void SignalSetProgressValue(int progress);
    void SignalBurnFileFinish();
    void SignalBurnProgress(QString progress);

private:
    QVariantMap m_deviceMap;
    quint16 m_burnVendorId = 0;
    quint16 m_dfuProductId = 0;
    std::unique_ptr<UHid> m_transport;
    QString m_devicePath;
    bool m_deviceOpen = false;
    int m_openFailCount = 0;
    bool m_failed = false;
    int m_chipCode = 14;
    bool m_appendFinishStep = true;
    bool m_countTransferredOnly = false;
};

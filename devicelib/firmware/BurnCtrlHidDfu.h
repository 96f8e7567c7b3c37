#pragma once

#include "FirmwareImageRecord.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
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
// The burn plan has one step per image record (a loader step sends nothing
// and restarts the progress scale; an image step sends the image's frame and
// then the image in chunks of 1,024 bytes, the last answered with the
// device's CRC) and, by default, the finish step (the finish frame, then
// SignalBurnFileFinish). An image whose CRC differs is sent again, at most
// MaxCrcRepeats times, its bytes counted once in the progress; any other
// failure stops the plan. The finish step ends well only when the device
// answers its frame: an error answer (0xFF 0xFF) or the last chunk's answer
// read again (the frame was lost) stops it.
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
    static constexpr int ChunkBytes = 1024;
    static constexpr int MaxCrcRepeats = 3;
    // Results of an image step besides 0, -1 and CrcMismatch.
    static constexpr int NoImageFile = 51;
    static constexpr int ImageReadFailed = 52;
    static constexpr int NotOpen = 3215;
    // The words of a stopped finish step, in place of an image's name.
    static QString finishRefusedText() { return QStringLiteral("The device refused the finish frame."); }
    static QString finishUnansweredText() { return QStringLiteral("The device did not answer the finish frame."); }
    // Step types.
    static constexpr int ImageStep = 0;
    static constexpr int FinishStep = 2;
    static constexpr int LoaderStep = 3;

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
    // The same into `report` (1,025 bytes); false above 1,024 bytes.
    static bool fillOutputReport(const unsigned char* data, int length, unsigned char* report);

    // Searches for the boot-mode interface (100 times, 5 ms apart) and opens
    // it: 0 opened, 2 none or more than one found or an open failed that may
    // be retried, -1 after the fifth failed open (every later call too).
    int OpenBootMode();
    // One exchange: 0, -1 (more than 1,024 bytes, a failed write, no reply
    // within 6 s) or CrcMismatch when `checkCrc` and the reply's first two
    // bytes (little-endian) differ from `expectedCrc`.
    int ExchangeReport(const unsigned char* data, int length, bool checkCrc, quint16 expectedCrc);
    // Opens the boot-mode interface (OpenBootMode) and runs the plan from its
    // current step: 0 once the plan has run, whatever its outcome (see
    // PlanFinished and PlanResult), else OpenBootMode's 2 or -1.
    int StartBurn();
    // Replaces the plan with one step per record of keys 0 to n - 1 (a
    // missing key is a new record) and the finish step when it is appended.
    void BuildBurnPlan(const QMap<int, FirmwareImageRecord>& images);
    // Runs the plan from the current step until it stops or finishes.
    void RunCurrentStep();
    // How the last run ended: finished (the finish frame answered), or the
    // result of the step that stopped it and that step's image name.
    bool PlanFinished() const { return m_planFinished; }
    int PlanResult() const { return m_planResult; }
    QString PlanStoppedImage() const { return m_planStoppedImage; }
    // The plan's steps, for the update's checks: frame texts ("\n" for a
    // loader step) and step types.
    QStringList CommandList() const { return m_commandList; }
    QMap<int, int> StepTypes() const { return m_stepTypes; }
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
    // The image of the running step, read from the package file.
    struct DfuFile
    {
        QString name;
        QByteArray data;
        qint64 total = 0;
    };

    // Records the result and the stopped image's name, or `reason`.
    void stopPlan(int result, const QString& reason = QString());
    int TransferCurrentImage();
    int DfuloadDoDnloadHidDfu(const DfuFile& file);
    void ProgressBar(const QString& description, quint64 current, quint64 maximum);
    void UpdateProgressValue(int bytes, quint32 total);
    void ResetProgressRange();
    void FinishBurn();
    bool IsWholeCountChip() const;
    // The bytes the progress counts: every image the value counts, or (for a
    // new range) the images that are not loaders.
    quint32 imagesTotal(bool forRange) const;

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

    QStringList m_commandList;
    QMap<int, int> m_stepTypes;
    QMap<int, QString> m_stepFiles;
    QMap<int, FirmwareImageRecord> m_stepImages;
    int m_currentStep = 0;
    int m_retryCount = 0;
    int m_progressAccumulated = 0;
    // The replies of the last two exchanges: the finish frame's must be its
    // own, not the last chunk's read again.
    QByteArray m_lastReply;
    QByteArray m_previousReply;
    DfuFile m_dfuFile;
    bool m_planFinished = false;
    int m_planResult = 0;
    QString m_planStoppedImage;
};

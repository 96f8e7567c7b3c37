#pragma once

#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class UHid;

// The upgrader of the headsets that carry a Viroved module. The module shows
// two vendor interfaces under the headset's ids: its command interface
// (usage page 0xFF90, usage 1), which takes the enter-update command 55 55
// <target> and answers it (byte 2: 0x01 accepted), then reports busy (byte 2
// 0xFF) or ready (anything else); and, once in update mode, its data
// interface (usage page 0xFF82, usage 1), which takes the image in 0x41
// reports of 63 bytes each, in order, without offsets or checks: the module
// knows where the image ends.
//
// The run is a chain of steps on the upgrader's thread, each pause taken from
// the clock: find and open the command interface (seven searches and seven
// opens, 2000 ms apart), enter update mode, wait 2000 ms for the module, find
// and open the data interface (seven searches 1000 ms apart, four opens 20 ms
// apart), then stream two frames a pass, 1 ms apart (startFwTransfer, one
// pass per sendNextFwChunk), polling the status every 10 ms of the stream's
// time (pollTimer) and holding the stream while the module is busy. After the
// last frame the run reads the module's status reports until none comes: a
// module that reports busy is waited for. A module busy for longer than the
// device map's "BusyLimitMs" (the app's setting; 30 s by default) ends the
// run with 2029.
//
// The image (the folder's one BIN file, not empty) is read and checked in
// loadPackage(), before anything reaches the module. Every start runs; a run
// ends with exactly one of emitUpdateFinished (after its last frame, once the
// module is no longer busy; progress 100 comes with it) and updateError, or
// with neither when the device object clears the running flag, which ends the
// steps: only the device object clears it, when it drops the upgrader, and a
// late error would reach a run that no longer exists.
class ZORVIDEVICE_EXPORT FirmwareUpgradeForViroved : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr int CommandUsagePage = 0xFF90;
    static constexpr int CommandUsage = 0x01;
    static constexpr int DataUsagePage = 0xFF82;
    static constexpr int DataUsage = 0x01;

    // Every report is 64 bytes, its id in byte 0.
    static constexpr int ReportBytes = 64;
    static constexpr quint8 CommandReportId = 0x55;
    static constexpr quint8 EnterUpdateCommand = 0x55;
    static constexpr int TargetByte = 2;
    static constexpr quint8 DataReportId = 0x41;
    static constexpr int PieceBytes = ReportBytes - 1;
    // The answer's and the status reports' one meaningful byte.
    static constexpr int StatusByte = 2;
    static constexpr quint8 StatusAccepted = 0x01;
    static constexpr quint8 StatusBusy = 0xFF;

    static constexpr int SearchAttempts = 7;
    static constexpr int CommandOpenAttempts = 7;
    static constexpr int CommandRetryMs = 2000;
    static constexpr int ModuleRestartMs = 2000;
    static constexpr int DataSearchRetryMs = 1000;
    static constexpr int DataOpenAttempts = 4;
    static constexpr int DataOpenRetryMs = 20;
    static constexpr int CommandGapMs = 2;
    static constexpr int AnswerTimeoutMs = 2000;
    static constexpr int PollIntervalMs = 10;
    static constexpr int PollTimeoutMs = 10;
    static constexpr int FramesPerPass = 2;
    static constexpr int PassPauseMs = 1;
    static constexpr int BusyPauseMs = 2;
    static constexpr int DefaultBusyLimitMs = 30000;
    // The ready reports read after the last frame before the run ends.
    static constexpr int ReportsAfterEnd = 64;

    enum Error {
        NotFound = 1002,
        DataOpenFailed = 1003,
        CommandOpenFailed = 2004,
        WriteFailed = 0x7E9,
        NoAnswer = 0x7EA,
        EnterRefused = 2027,
        FileFailed = 2028,
        BusyTooLong = 2029,
    };
    static QString errorText(int code);

    FirmwareUpgradeForViroved(const QVariantMap& deviceMap, const QString& connectType,
                              QObject* parent = nullptr);
    ~FirmwareUpgradeForViroved() override;

    // Reads the one BIN file (any letter case) of the folder "binPath"; false,
    // and nothing kept, for another count of files, another suffix, a file
    // that does not read or an empty one.
    bool loadPackage() override;
    // Whether the update is for the headphone: the enter-update command's
    // third byte.
    void setDeviceIsHeadPhone(bool headPhone) override;
    int doUpgrade() override { return 0; }

    // The enter-update command frame and the data frame of the piece at
    // `offset` (its zero tail only on a last, short piece).
    static QByteArray enterUpdateFrame(bool headPhone);
    static QByteArray dataFrame(const QByteArray& image, int offset);
    // The folder's image as loadPackage() reads it; empty when refused.
    static QByteArray loadFirmwareFile(const QString& folder);

protected:
    void run() override;

private:
    // Each step returns 0 or the code of the error that ends the run; Stopped
    // when the running flag was cleared.
    static constexpr int Stopped = -1;
    // How one of the module's interfaces is looked for: its usage, the pause
    // after a search that did not find exactly one, how often it is opened
    // and the pause after a failed open, and what a failed open ends with.
    struct Search
    {
        int usagePage;
        int usage;
        int searchPauseMs;
        int openAttempts;
        int openPauseMs;
        int openFailedCode;
        const char* notFoundLog;
        const char* openFailedLog;
    };
    // The status poll's pace, counted in the pauses the stream takes so that
    // the polls keep their pace on any clock.
    struct PollTimer
    {
        void start(int intervalMs) { interval = intervalMs, sinceMs = 0, running = true; }
        void stop() { running = false; }
        void advance(int ms) { sinceMs += ms; }
        // True (and counting again) when a poll is due.
        bool due()
        {
            if (!running || sinceMs < interval)
                return false;
            sinceMs = 0;
            return true;
        }
        int interval = 0;
        int sinceMs = 0;
        bool running = false;
    };
    // What sendNextFwChunk leaves to its caller besides an end code.
    static constexpr int NextPass = -2;

    // The interface of `search` found and opened: 0, or the code that ends the run.
    int findAndOpen(UHid& hid, const Search& search);
    // The search pauses in slices and ends as soon as the run is stopped.
    bool searchGoesOn() const override;
    void searchPause(int milliseconds) override;
    int doUpgradeStep();
    int doNextStepAfterEnterUpdate();
    int startFwTransfer();
    int sendNextFwChunk();
    // One status poll; true when a report arrived.
    bool handleTimerOut();
    // Takes the stream's pause (the poll timer counts it); 0, or the code
    // that ends a module busy for too long.
    int holdWhileBusy();
    void streamPause(int milliseconds);
    void finishUpgrade();
    bool active() const;
    // A pause that the running flag's clearing cuts short at its next slice.
    bool pause(int milliseconds);
    // One exchange on the command interface: 0 when the answer accepts.
    int sendCommand(const QByteArray& frame);
    bool writeDataFrame(const QByteArray& frame);

    QMutex m_commandMutex;
    QMutex m_dataMutex;
    QByteArray m_fwData;
    QByteArray m_lastReply;
    std::unique_ptr<UHid> m_command;
    std::unique_ptr<UHid> m_data;
    bool m_deviceBusy = false;
    PollTimer m_pollTimer;
    // When the module turned busy on the clock; -1 while it is ready.
    qint64 m_busySinceNs = -1;
    int m_reportsAfterEnd = 0;
    quint8 m_upgradeTarget = 0;
    int m_fwOffset = 0;
    bool m_upgradeActive = false;
};

#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QByteArray>
#include <QList>

// The Viroved module of a simulated headset: the part the device that carries
// it (SimHeadset) hands the reports of the module's two interfaces to, under
// its pump lock, and whose asks (status reports to send, the data interface
// to offer or withdraw, the device to leave the bus) it carries out.
//
// The command interface (usage page 0xFF90, usage 1, report 0x55 in and out)
// takes the enter-update command 55 55 <target> and answers 55 55 01; the
// module then offers its data interface (usage page 0xFF82, usage 1, report
// 0x41 out) and takes the image in 63-byte pieces, in order. Its status
// reports on the command interface say busy (55 AA FF) or ready (55 AA 00).
// The module's image begins with its size (4 bytes, little-endian) and its
// version (major, minor): once the size is in, the module writes its flash,
// restarts on the image, withdraws the data interface and reports ready; a
// size shorter than that header or beyond the flash spoils the session (its
// frames are bad frames) and the module keeps its old image.
//
// Frames are counted for the boot-loader model from its clearRecord(): the
// enter-update command is a frame, each data frame is one. Fail: the module
// refuses the command (55 55 00) or fails the data write; Stall: it does not
// answer the command, or it hangs busy at a data frame; Reset: it leaves
// update mode and loses the session (the write fails, the data interface
// goes); Vanish: the headset leaves the bus and the write fails.
class SimVirovedModule
{
public:
    static constexpr quint16 CommandUsagePage = 0xFF90;
    static constexpr quint16 DataUsagePage = 0xFF82;
    static constexpr quint16 Usage = 0x01;
    static constexpr quint8 CommandReportId = 0x55;
    static constexpr quint8 EnterUpdate = 0x55;
    static constexpr quint8 StatusReport = 0xAA;
    static constexpr quint8 DataReportId = 0x41;
    static constexpr int PieceBytes = 63;
    static constexpr int HeaderBytes = 6;
    // The largest image the module's flash takes.
    static constexpr int FlashBytes = 1 << 20;

    // What the module asks of the device that carries it.
    struct Effects
    {
        QList<QByteArray> statusReports;
        bool showData = false;
        bool hideData = false;
        bool unplug = false;
        bool restarted = false;
    };

    // A module image: the header and then `body`.
    static QByteArray image(quint8 major, quint8 minor, const QByteArray& body);

    explicit SimVirovedModule(const QByteArray& runningImage = image(1, 0, QByteArray(64, '\x5A')));

    // Whether the module takes the output report written to its command
    // (data false) or data interface; false fails the write.
    bool acceptsFrame(bool data, const QByteArray& report, Effects& effects);
    void handleFrame(bool data, const QByteArray& report, Effects& effects);

    // Scripting from a test: the module turns busy when it takes this data
    // frame (counted from 0 in each session), and ready again on setBusy().
    void scriptBusyAt(int dataFrame) { m_busyAt = dataFrame; }
    void setBusy(bool busy, Effects& effects);

    SimBootLoader& bootLoader() { return m_loader; }
    const SimBootLoader& bootLoader() const { return m_loader; }
    bool inUpdateMode() const { return m_updateMode; }
    bool isBusy() const { return m_busy; }
    // The data frames of the session now or last, and those the host sent
    // while the module was busy.
    int dataFrames() const { return m_dataFrames; }
    int framesWhileBusy() const { return m_framesWhileBusy; }
    int badFrames() const { return m_badFrames; }
    // The enter-update commands taken and the target byte of the last.
    int enterCommands() const { return m_enterCommands; }
    quint8 lastTarget() const { return m_lastTarget; }
    // The version of the image the module runs (major, minor; 0 without a
    // header).
    quint8 major() const;
    quint8 minor() const;

private:
    static QByteArray statusReport(quint8 status);
    void leaveUpdateMode(Effects& effects);

    SimBootLoader m_loader;
    SimBootLoader::Fault m_frameFault = SimBootLoader::Fault::None;
    bool m_updateMode = false;
    bool m_busy = false;
    bool m_hung = false;
    int m_busyAt = -1;
    int m_dataFrames = 0;
    int m_framesWhileBusy = 0;
    int m_badFrames = 0;
    int m_enterCommands = 0;
    quint8 m_lastTarget = 0;
    QByteArray m_received;
    bool m_sessionBad = false;
};

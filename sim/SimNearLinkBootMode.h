#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QList>
#include <QMap>

#include <functional>
#include <memory>

class FakeClock;

// A NearLink part in its boot mode: one interface (usage page 0xFFB2,
// usage 1) of 1,024-byte output and 64-byte input reports, report id 0. It
// checks every command frame (start word, length, CRC-16/XMODEM, the length
// of its command's payload) and answers a bad one with 0xFF 0xFF; takes the
// image length a frame announces in chunks of at most 1,024 bytes, answers
// the last chunk with its CRC-16 of the image and writes the image at the
// frame's burn address; the finish frame restarts the part on its flash.
//
// Faults, scripted by report (every output report counts, chunks included):
// Fail (and NotDone) answers 0xFF 0xFF, Stall answers nothing, Reset loses
// the image in progress without an answer, Vanish takes the part off the bus
// before it takes the report, Lost loses the report and the part's previous
// answer is read again; faultAtFinish() scripts the finish frame's fault,
// wherever it comes; answerWrongCrc() spoils the CRC of the next images;
// addSecondInterface() shows the boot-mode collection on a second interface
// too.
//
// Behind a normal mode (behind()), the part is one chip with two
// appearances on the bus: the boot mode is absent until the normal-mode model
// takes its mode command and calls appear() (the normal mode leaves the bus
// itself); once the host has read the answer to the finish frame, the boot
// mode leaves and the normal mode comes back, running the new flash. A boot
// mode that vanished mid-burn comes back with plugIn(), still in its boot
// mode. Lock order: a normal mode's handler takes the boot mode's lock, the
// boot mode's restart the normal mode's; the two never run at once, as only
// one of them is on the bus.
class SimNearLinkBootMode : public SimDevice
{
public:
    using Fault = SimBootLoader::Fault;

    SimNearLinkBootMode(quint16 vendorId, quint16 productId, FakeClock* clock = nullptr);

    // The boot mode of a part whose normal mode is `normal`, absent; the
    // normal mode's companionDevices() list it, and it goes on the bus beside
    // the normal mode (a scenario does that).
    static std::shared_ptr<SimNearLinkBootMode> behind(const std::shared_ptr<SimDevice>& normal,
                                                       quint16 productId, FakeClock* clock = nullptr);
    // The normal mode's mode command: the part shows in its boot mode, ready
    // for a new burn.
    void appear();
    // Called, with the boot mode's lock held, when the part restarts into its
    // normal mode with this flash (a model that shows its new version).
    void setRestartAction(std::function<void(const QByteArray& flash)> action);
    void addSecondInterface();

    // Scripting, before the burn.
    void answerWrongCrc(int images);
    void faultAtReport(int report, Fault fault);
    // The fault the finish frame meets, whatever its report's index.
    void faultAtFinish(Fault fault);
    // Each report the part takes moves the test clock on (its own time per
    // report).
    void setMsPerReport(int ms);

    // What the part took, for the checks.
    QList<quint16> commands() const;
    QList<int> chunkSizes() const;
    QList<bool> crcAnswered() const;
    // The images written, by burn address.
    QMap<quint32, QByteArray> burned() const;
    QByteArray flash() const;
    // What the part runs: the flash it restarted on after its last finish
    // frame (empty before one).
    QByteArray runningImage() const;
    int badFrames() const;
    int finishes() const;
    int restarts() const;

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    void inputReadLocked() override;

private:
    bool takeFrame(const QByteArray& data);
    static bool isFinishFrame(const QByteArray& report);
    void takeChunk(const char* data, int size, QByteArray& answer);

    FakeClock* m_clock = nullptr;
    QByteArray m_path;
    SimBootLoader m_loader;
    int m_msPerReport = 0;
    int m_wrongCrcLeft = 0;
    quint32 m_announced = 0;
    // The last answer pushed, which a lost report brings back.
    QByteArray m_lastAnswer;
    quint32 m_address = 0;
    QByteArray m_image;
    QList<quint16> m_commands;
    QList<int> m_chunkSizes;
    QList<bool> m_crcAnswered;
    QMap<quint32, QByteArray> m_burned;
    int m_badFrames = 0;
    int m_finishes = 0;
    std::weak_ptr<SimDevice> m_normal;
    std::function<void(const QByteArray&)> m_restartAction;
    bool m_restartPending = false;
};

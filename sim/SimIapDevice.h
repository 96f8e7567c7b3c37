#pragma once

#include "SimBootLoader.h"
#include "SimDevice.h"

#include <QMutex>

#include <memory>

class SimHidBackend;

// A device whose chip has an in-application programming boot loader that
// shows on the bus as an interface of its own: the device runs its
// application in one appearance and its boot loader in another, and moves
// between them the way the real device does, leaving the bus and coming back
// (SimHidBackend::replaceDevice). Both appearances share one chip: the
// boot-loader model (flash, running image, record, scripted faults), its
// session state and the counters, so a test keeps the first object and reads
// the chip through it whichever appearance is on the bus.
//
// Faults scripted on the chip apply to the frames of the boot-loader
// interface, counted from clearRecord(): Fail gives the family's error answer
// (failWrite() for a chip whose error is a refused write), Stall leaves the
// frame unanswered, Reset loses the session without an answer (the chip
// stays in its boot loader), Vanish takes the device off the bus before it
// takes the frame (the write fails; plugIn() on onBus() brings it back, still
// in its boot loader).
class SimIapDevice : public SimDevice, public std::enable_shared_from_this<SimIapDevice>
{
public:
    ~SimIapDevice() override;

    bool showsBootLoader() const { return m_bootLoaderAppearance; }
    // The appearance now on the bus (or the last one, after a vanish).
    std::shared_ptr<SimIapDevice> onBus() const;

    // The chip, for tests; each call takes the chip's lock.
    void scriptFault(int frame, SimBootLoader::Fault fault);
    void scriptLastFrameFault(SimBootLoader::Fault fault);
    void clearFaults();
    QList<QByteArray> acceptedFrames() const;
    void clearRecord();
    int framesTaken() const;
    QByteArray flash() const;
    QByteArray runningImage() const;
    bool inBootLoader() const;
    int restarts() const;
    // Enter-boot-loader commands the application took; frames the boot
    // loader found malformed.
    int enterCommands() const;
    int badFrames() const;

protected:
    struct Chip
    {
        mutable QMutex mutex;
        SimBootLoader loader;
        SimHidBackend* backend = nullptr;
        std::weak_ptr<SimIapDevice> onBus;
        int enterCommands = 0;
        int badFrames = 0;
    };

    SimIapDevice(quint16 vendorId, quint16 productId, const QString& serialNumber,
                 std::shared_ptr<Chip> chip, bool bootLoaderAppearance);

    // Adds the first appearance to the backend.
    static void attach(SimHidBackend& backend, const std::shared_ptr<SimIapDevice>& device);
    // The family's other appearance, sharing this one's chip.
    virtual std::shared_ptr<SimIapDevice> makeAppearance(bool bootLoader) const = 0;
    // Whether an output report is a boot-loader frame (the faults apply to
    // those); by default every report of the boot-loader appearance.
    virtual bool isBootLoaderFrame(int interfaceNumber, const QByteArray& report) const;
    // Whether the frame is the last of an update (the end command).
    virtual bool isLastFrame(const QByteArray& report) const = 0;
    // Whether the chip's error answer is a refused write.
    virtual bool failRefusesWrite() const = 0;

    // From a handler: the device leaves the bus and comes back as its other
    // appearance (the chip's state goes with it). With `closeFiles` the open
    // files fail at once; without, they still read what the chip sent before
    // it left (its last answer).
    void reappearLocked(bool bootLoader, bool closeFiles = true);
    // The fault of the frame being handled (None outside a boot-loader
    // frame); set by acceptsWrite under the pump lock.
    SimBootLoader::Fault frameFault() const { return m_frameFault; }

    bool acceptsWrite(int interfaceNumber, const QByteArray& report) override;

    std::shared_ptr<Chip> m_chip;

private:
    bool m_bootLoaderAppearance;
    SimBootLoader::Fault m_frameFault = SimBootLoader::Fault::None;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

// What every simulated boot loader keeps, whatever its chip speaks: the flash
// it writes, the image the device runs (the one it restarts on), a record of
// the frames it accepted in order, and the faults a test scripts at a frame.
//
// A chip model owns one and calls it from its report handlers, under its pump
// lock: takeFrame() before it acts on a frame tells it what to do with that
// frame; accept() records a frame it took; restart() ends an update by
// running what the flash holds; a model that finds its image bad keeps the
// running image as it was.
//
// Frames are counted from 0 in the order the host sent them since the last
// clearRecord() (a new update session starts from the frame counter the test
// left: script faults from clearRecord() on).
class SimBootLoader
{
public:
    enum class Fault {
        None,
        Fail,   // the chip answers with its error answer
        Stall,  // the chip does not answer at all
        Reset,  // the chip resets into its boot loader: the session is lost
        Vanish, // the device leaves the bus
        NotDone, // the chip takes the frame and answers that it did not carry it out
        Lost    // the frame never reaches the chip, which sends its previous answer again
    };

    explicit SimBootLoader(const QByteArray& runningImage = QByteArray());

    // Scripting from a test: the frame with this index meets the fault. A
    // fault is used once.
    void scriptFault(int frame, Fault fault);
    // The fault at the last frame of the transfer, whatever its index: the
    // model asks lastFrameFault() when it takes the frame it knows is last.
    void scriptLastFrameFault(Fault fault);
    void clearFaults();

    // Called by the model for every frame the host sent, before it acts on
    // it: the fault to apply (None to act normally). Counts the frame.
    Fault takeFrame();
    // For the model's last frame of a transfer.
    Fault lastFrameFault();
    int framesTaken() const { return m_framesTaken; }

    // A frame the model took and acted on.
    void accept(const QByteArray& frame);
    QList<QByteArray> acceptedFrames() const { return m_accepted; }
    // Forgets the record and the frame count (the faults stay).
    void clearRecord();

    // The boot loader's state.
    bool inBootLoader() const { return m_inBootLoader; }
    void enterBootLoader() { m_inBootLoader = true; }
    void leaveBootLoader() { m_inBootLoader = false; }
    // Restarts of the device on its flash (the completed updates).
    int restarts() const { return m_restarts; }

    // The flash the boot loader writes: bytes it never wrote read 0xFF.
    QByteArray flash() const { return m_flash; }
    void eraseFlash(int size);
    void writeFlash(int offset, const QByteArray& bytes);
    void setFlash(const QByteArray& flash) { m_flash = flash; }
    // The image the device runs; restart() runs the first `size` bytes of
    // the flash (all of it for -1) and leaves the boot loader.
    QByteArray runningImage() const { return m_running; }
    void setRunningImage(const QByteArray& image) { m_running = image; }
    void restart(int size = -1);

private:
    QMap<int, Fault> m_faults;
    Fault m_lastFault = Fault::None;
    int m_framesTaken = 0;
    QList<QByteArray> m_accepted;
    bool m_inBootLoader = false;
    int m_restarts = 0;
    QByteArray m_flash;
    QByteArray m_running;
};

#pragma once

#include "SimBootLoader.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>

#include <functional>

class SmpLineReader;

// A boot loader that takes MCUmgr management requests as serial lines (see
// SmpSerialFrames) and answers the same way: the image state of its two
// slots, an upload checked against what arrived ("len" and "sha" at offset 0,
// each "off" against the bytes received, the image's MCUboot header), the
// confirming state write (the hash must be the uploaded image's) and the
// reset, after which the device runs the confirmed image from the other slot.
//
// Requests are the frames of the boot-loader model: Fail answers the request
// with an error code, Stall leaves it unanswered, Reset and Vanish reach the
// carrier (setLost): the boot loader restarts or leaves the bus. Answers may
// be cut into single bytes (split lines) or have one line corrupted.
//
// Thread-safe: the carrier feeds it on its own thread.
class SimSmpBootLoader
{
public:
    using Output = std::function<void(const QByteArray& bytes)>;
    using Event = std::function<void(SimBootLoader::Fault fault)>;

    static constexpr int FailCode = 6;

    SimSmpBootLoader(const QByteArray& runningImage, const QByteArray& runningHash);
    ~SimSmpBootLoader();

    void setOutput(Output output);
    // Called without the lock: Reset and Vanish faults, and Fault::None for
    // the restart after a reset request.
    void setLost(Event event);
    void receive(const QByteArray& bytes);

    void scriptFault(int request, SimBootLoader::Fault fault);
    void clearFaults();
    void setSplitAnswers(bool split);
    void scriptCorruptAnswer(int request);
    // The answer to one request carries this CBOR body instead of its own
    // (a boot loader that reports something else than what happened).
    void scriptAnswerBody(int request, const QByteArray& body);

    // The messages taken, in order.
    QList<QByteArray> requests() const;
    int requestCount() const;
    QByteArray runningImage() const;
    QByteArray slotImage(int slot) const;
    int activeSlot() const;
    int restarts() const;
    // Forgets a half-done upload (a restart of the boot loader).
    void resetSession();

private:
    QByteArray answer(const QByteArray& request, SimBootLoader::Fault* lost);
    QByteArray imageState() const;

    mutable QMutex m_mutex;
    SimBootLoader m_loader;
    SmpLineReader* m_reader;
    Output m_output;
    Event m_lost;
    QList<QByteArray> m_requests;
    QByteArray m_slots[2];
    QByteArray m_hashes[2];
    int m_active = 0;
    bool m_pending = false;
    QByteArray m_received;
    qint64 m_length = 0;
    QByteArray m_sha;
    bool m_split = false;
    QList<int> m_corrupt;
    QMap<int, QByteArray> m_bodies;
    int m_restarts = 0;
};

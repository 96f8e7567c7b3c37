/*
 * Turns serial bytes into SMP answers inside receive(): the line reader assembles requests, the
 * fault model decides what becomes of each, answer() works out the reply, and the framed lines are
 * gathered and sent at the end. One mutex guards the state, and the callbacks run after it is
 * released. Corrupted answers and replaced bodies are scripted by a request's position in
 * m_requests, which counts from 0 over the object's whole life. An update takes an upload from
 * offset 0 to its full length, a state write that names the new hash, then a reset, which makes
 * the other slot the active one.
 */
#include "SimSmpBootLoader.h"

#include "McubootImage.h"
#include "SmpLineReader.h"
#include "SmpMessage.h"
#include "SmpSerialFrames.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCryptographicHash>
#include <QMutexLocker>

namespace {

constexpr quint16 SmpOsGroup = 0;
constexpr quint16 SmpImageGroup = 1;
constexpr int SmpEinval = 3;
constexpr int SmpEcorrupt = 9;

} // namespace

// Slot 1 starts out empty, so the image state lists a single image until the first upload is
// complete.
SimSmpBootLoader::SimSmpBootLoader(const QByteArray& runningImage, const QByteArray& runningHash)
    : m_loader(runningImage)
    , m_reader(new SmpLineReader)
{
    m_slots[0] = runningImage;
    m_hashes[0] = runningHash;
    m_loader.enterBootLoader();
}

SimSmpBootLoader::~SimSmpBootLoader()
{
    // Deleted in this file because the header only forward-declares SmpLineReader, and delete
    // needs the complete type to run its destructor.
    delete m_reader;
}

void SimSmpBootLoader::setOutput(Output output)
{
    QMutexLocker lock(&m_mutex);
    m_output = std::move(output);
}

void SimSmpBootLoader::setLost(Event event)
{
    QMutexLocker lock(&m_mutex);
    m_lost = std::move(event);
}

void SimSmpBootLoader::scriptFault(int request, SimBootLoader::Fault fault)
{
    QMutexLocker lock(&m_mutex);
    m_loader.scriptFault(request, fault);
}

// Drops scripted faults, corruptions and bodies alike; the split mode and the request numbering
// stay as they are.
void SimSmpBootLoader::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_loader.clearFaults();
    m_corrupt.clear();
    m_bodies.clear();
}

void SimSmpBootLoader::setSplitAnswers(bool split)
{
    QMutexLocker lock(&m_mutex);
    m_split = split;
}

void SimSmpBootLoader::scriptCorruptAnswer(int request)
{
    QMutexLocker lock(&m_mutex);
    m_corrupt.append(request);
}

void SimSmpBootLoader::scriptAnswerBody(int request, const QByteArray& body)
{
    QMutexLocker lock(&m_mutex);
    m_bodies.insert(request, body);
}

QList<QByteArray> SimSmpBootLoader::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int SimSmpBootLoader::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

QByteArray SimSmpBootLoader::runningImage() const
{
    QMutexLocker lock(&m_mutex);
    return m_slots[m_active];
}

QByteArray SimSmpBootLoader::slotImage(int slot) const
{
    QMutexLocker lock(&m_mutex);
    // The mask keeps the index inside the two slots: 2 reads slot 0, 3 reads slot 1.
    return m_slots[slot & 1];
}

int SimSmpBootLoader::activeSlot() const
{
    QMutexLocker lock(&m_mutex);
    return m_active;
}

int SimSmpBootLoader::restarts() const
{
    QMutexLocker lock(&m_mutex);
    return m_restarts;
}

// Clears the line reader and the upload, but not the slots or m_pending, so an image already
// confirmed still takes over at the next reset request. Takes the mutex itself, so it must be
// called with the lock free.
void SimSmpBootLoader::resetSession()
{
    QMutexLocker lock(&m_mutex);
    m_reader->clear();
    m_received.clear();
    m_length = 0;
    m_sha.clear();
}

void SimSmpBootLoader::receive(const QByteArray& bytes)
{
    QList<QByteArray> out;
    Output output;
    Event lost;
    SimBootLoader::Fault lostWith = SimBootLoader::Fault::None;
    bool restarted = false;
    {
        QMutexLocker lock(&m_mutex);
        output = m_output;
        lost = m_lost;
        for (const QByteArray& request : m_reader->take(bytes)) {
            // Numbered before the fault is looked at, so a request that is stalled or failed uses
            // up its number too.
            const int index = m_requests.size();
            m_requests.append(request);
            const SimBootLoader::Fault fault = m_loader.takeFrame();
            if (fault == SimBootLoader::Fault::Stall)
                continue;
            if (fault == SimBootLoader::Fault::Reset || fault == SimBootLoader::Fault::Vanish) {
                // Requests behind this one in the same batch are dropped and not recorded. Answers
                // gathered before it still go out ahead of the loss event.
                lostWith = fault;
                break;
            }
            QByteArray message;
            if (fault == SimBootLoader::Fault::Fail) {
                const SmpMessage asked(request);
                SmpMessage failed;
                failed.startMessage(smpResponseOp(asked.op() == SmpMessage::WriteRequest),
                                    asked.version(), asked.group(), asked.command());
                failed.writer().append(QLatin1String("rc"));
                failed.writer().append(FailCode);
                failed.endMessage();
                failed.setSequence(asked.sequence());
                message = failed.contents();
            } else {
                SimBootLoader::Fault restart = SimBootLoader::Fault::None;
                message = answer(request, &restart);
                restarted = restarted || restart == SimBootLoader::Fault::Reset;
                // answer() has already run, so an upload or a reset takes effect even when the
                // host reads another body. The header of the real answer is kept with its length
                // brought up to date, and take() uses the script up.
                if (m_bodies.contains(index)) {
                    SmpMessage replaced(message.left(SmpMessage::HeaderSize));
                    replaced.appendRaw(m_bodies.take(index));
                    replaced.updateLength();
                    message = replaced.contents();
                }
            }
            if (message.isEmpty())
                continue;
            QList<QByteArray> lines = SmpSerialFrames::lines(message);
            // The swap changes the character whatever it was: an 'A' becomes 'B', anything else
            // becomes 'A'. Only the fourth character of the first line is touched.
            if (m_corrupt.removeAll(index) > 0)
                lines.first()[3] = lines.first().at(3) == 'A' ? 'B' : 'A';
            for (const QByteArray& line : lines) {
                if (m_split) {
                    for (char byte : line)
                        out.append(QByteArray(1, byte));
                } else {
                    out.append(line);
                }
            }
        }
    }
    // The lock is free from here on. QMutex is not recursive, so resetSession() below, or a
    // callback that calls back into this object, would deadlock under it.
    if (output) {
        for (const QByteArray& piece : out)
            output(piece);
    }
    if (lostWith != SimBootLoader::Fault::None) {
        resetSession();
        if (lost)
            lost(lostWith);
    } else if (restarted && lost) {
        // Reported after the output loop, so the reset answer is handed over before the carrier
        // hears of the restart.
        lost(SimBootLoader::Fault::None);
    }
}

// Needs the mutex held by the caller. Empty slots are left out, and a pending image shows on the
// inactive slot only.
QByteArray SimSmpBootLoader::imageState() const
{
    QCborArray images;
    for (int slot = 0; slot < 2; ++slot) {
        if (m_slots[slot].isEmpty())
            continue;
        QCborMap entry;
        entry.insert(QLatin1String("image"), 0);
        entry.insert(QLatin1String("slot"), slot);
        entry.insert(QLatin1String("version"), QStringLiteral("1.0.%1").arg(slot));
        entry.insert(QLatin1String("hash"), m_hashes[slot]);
        entry.insert(QLatin1String("bootable"), true);
        entry.insert(QLatin1String("pending"), slot != m_active && m_pending);
        entry.insert(QLatin1String("confirmed"), slot == m_active);
        entry.insert(QLatin1String("active"), slot == m_active);
        entry.insert(QLatin1String("permanent"), false);
        images.append(entry);
    }
    QCborMap body;
    body.insert(QLatin1String("images"), images);
    return body.toCborValue().toCbor();
}

// Runs under the lock of receive(). A branch either fills reply with a whole body or leaves it
// empty and sets fields and rc, from which the end builds the body; for a reset both stay
// untouched, which gives an empty map. The restart argument is written only by a reset request.
QByteArray SimSmpBootLoader::answer(const QByteArray& request, SimBootLoader::Fault* restart)
{
    const SmpMessage asked(request);
    const QCborMap body = QCborValue::fromCbor(asked.data()).toMap();
    const bool write = asked.op() == SmpMessage::WriteRequest;
    QByteArray reply;
    QCborMap fields;
    int rc = 0;
    const int other = 1 - m_active;
    if (asked.group() == SmpImageGroup && asked.command() == 0 && !write) {
        reply = imageState();
    } else if (asked.group() == SmpImageGroup && asked.command() == 1 && write) {
        // A missing "off" reads as -1 and is refused; a default of 0 would start the upload over.
        const qint64 off = body.value(QLatin1String("off")).toInteger(-1);
        const QByteArray data = body.value(QLatin1String("data")).toByteArray();
        if (off == 0) {
            m_length = body.value(QLatin1String("len")).toInteger(0);
            m_sha = body.value(QLatin1String("sha")).toByteArray();
            // Emptied so that offset 0 equals the size received and the shared step below stores
            // the first chunk as well.
            m_received.clear();
            McubootImage::ByteOrder order;
            if (m_length <= 0 || m_sha.size() != 32 || !McubootImage::checkMagic(data, &order))
                rc = SmpEinval;
        } else if (off != m_received.size() || m_length == 0) {
            // Not where the upload stands: the device says where it is.
            if (off < 0)
                rc = SmpEinval;
        }
        // A chunk at another offset is skipped with rc still 0: with 512 bytes held, one at 256 is
        // not stored and the answer says 512, from where the host can go on.
        if (rc == 0 && off == m_received.size()) {
            m_received.append(data);
            if (m_received.size() > m_length)
                rc = SmpEinval;
            else if (m_received.size() == m_length
                     && QCryptographicHash::hash(m_received, QCryptographicHash::Sha256) != m_sha)
                rc = SmpEcorrupt;
            // The slot is written only when the upload is whole and its digest matches, so a
            // failed upload leaves the earlier image there. A confirmation given for that earlier
            // image does not carry over to the new one.
            if (rc == 0 && m_received.size() == m_length) {
                m_slots[other] = m_received;
                QByteArray hash;
                QString why;
                McubootImage::check(m_received, &hash, &why);
                m_hashes[other] = hash;
                m_pending = false;
            }
        }
        if (rc == 0)
            fields.insert(QLatin1String("off"), m_received.size());
        else
            m_received.clear();
    } else if (asked.group() == SmpImageGroup && asked.command() == 0 && write) {
        // Compared with the inactive slot's hash alone. The write only marks the image; the slots
        // change roles at the reset.
        const QByteArray hash = body.value(QLatin1String("hash")).toByteArray();
        if (m_slots[other].isEmpty() || hash != m_hashes[other])
            rc = SmpEinval;
        else
            m_pending = true;
        if (rc == 0)
            reply = imageState();
    } else if (asked.group() == SmpOsGroup && asked.command() == 5 && write) {
        // Without a pending image the same slot starts again. After a switch from slot 0 to slot 1
        // the old image stays in slot 0, and a state write with its hash can bring it back until
        // an upload replaces it.
        if (m_pending) {
            m_active = other;
            m_pending = false;
            m_loader.setRunningImage(m_slots[m_active]);
        }
        ++m_restarts;
        m_received.clear();
        *restart = SimBootLoader::Fault::Reset;
    } else {
        rc = 8;
    }
    if (reply.isEmpty()) {
        if (rc != 0)
            fields.insert(QLatin1String("rc"), rc);
        reply = fields.toCborValue().toCbor();
    }
    SmpMessage message;
    message.startMessage(smpResponseOp(write), asked.version(), asked.group(), asked.command());
    message.endMessageWithBody(reply);
    // The request's sequence number is echoed so that the host can pair the answer with its
    // request.
    message.setSequence(asked.sequence());
    return message.contents();
}

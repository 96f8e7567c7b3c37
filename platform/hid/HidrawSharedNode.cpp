/*
 * Shares one node among several readers by letting whichever reader needs data read for all.
 * read() takes from the reader's own queue or, if no other thread is reading, reads the node and
 * passes the report through route() and deliver() to the queues. m_mutex guards the readers, the
 * queues and the failure state; m_controlMutex serialises the other node operations. The two are
 * never held together, and neither is held while the node waits for input.
 */
#include "HidrawSharedNode.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

// m_identity is read through m_node, so m_node has to stay declared before it in the class.
HidrawSharedNode::HidrawSharedNode(std::unique_ptr<HidrawNode> node, const QByteArray& name,
                                   std::shared_ptr<const HidReportDescriptor> descriptor)
    : m_node(std::move(node))
    , m_name(name)
    , m_descriptor(std::move(descriptor))
    , m_identity(m_node->identity())
{
}

HidrawSharedNode::~HidrawSharedNode() = default;

bool HidrawSharedNode::hasFailed() const
{
    QMutexLocker lock(&m_mutex);
    return m_failed;
}

// Ids count up and are not reused after detach(), so a stale id cannot reach a newer reader's
// queue.
int HidrawSharedNode::attach(int collection)
{
    QMutexLocker lock(&m_mutex);
    const int id = m_nextReader++;
    m_readers[id].collection = collection;
    return id;
}

// Discards the reports still queued. The wake-up lets a read() waiting under this id notice that
// it is gone and return -1.
void HidrawSharedNode::detach(int reader)
{
    QMutexLocker lock(&m_mutex);
    m_readers.erase(reader);
    m_changed.wakeAll();
}

int HidrawSharedNode::readers() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_readers.size());
}

// Called with m_mutex held. With 64 reports queued, the next one pushes out the oldest. The
// warning comes once per backlog: its flag is cleared only when a report meets an empty queue.
void HidrawSharedNode::deliver(Reader& reader, const QByteArray& report)
{
    if (int(reader.queue.size()) >= QueueLimit) {
        reader.queue.pop_front();
        if (!reader.overflowLogged)
            qWarning().noquote() << QStringLiteral("%1: collection %2 is not read, its oldest "
                                                   "input reports are dropped")
                                        .arg(QString::fromUtf8(m_name))
                                        .arg(reader.collection + 1);
        reader.overflowLogged = true;
    } else if (reader.queue.empty()) {
        reader.overflowLogged = false;
    }
    reader.queue.push_back(report);
}

// Called with m_mutex held and a report of at least one byte, since byte 0 is looked at. If
// collection 1 declares id 3, a report 03 .. goes to the readers of collection 1 and to whole-node
// readers; the latter also get ids that nobody declares.
void HidrawSharedNode::route(const QByteArray& report)
{
    const bool numbered = m_descriptor && m_descriptor->usesReportIds();
    int owner = WholeNode;
    if (numbered) {
        const quint8 id = quint8(report.at(0));
        owner = m_descriptor->inputOwner(id);
        if (owner < 0 && !m_unclaimedLogged.contains(id)) {
            m_unclaimedLogged.insert(id);
            qWarning().noquote() << QStringLiteral("%1: input report id 0x%2 belongs to no "
                                                   "collection of the interface; dropped")
                                        .arg(QString::fromUtf8(m_name))
                                        .arg(id, 2, 16, QLatin1Char('0'));
        }
    }
    for (auto& entry : m_readers) {
        Reader& reader = entry.second;
        if (!numbered || reader.collection == WholeNode || reader.collection == owner)
            deliver(reader, report);
    }
}

int HidrawSharedNode::read(int reader, unsigned char* data, std::size_t length, int milliseconds)
{
    if (!data)
        return -1;
    // One deadline covers the whole call, so wake-ups for other readers' reports do not extend the
    // time-out.
    QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer::Forever
                                             : QDeadlineTimer(milliseconds));
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Looked up anew each round, because the mutex was released meanwhile and the reader may
        // be detached. A failure is tested before the queue, so reports still queued are not
        // returned after it.
        auto it = m_readers.find(reader);
        if (it == m_readers.end() || m_failed)
            return -1;
        std::deque<QByteArray>& queue = it->second.queue;
        if (!queue.empty()) {
            const QByteArray report = queue.front();
            queue.pop_front();
            // The report has already left the queue, so whatever does not fit into length is lost.
            const std::size_t count = std::min(length, std::size_t(report.size()));
            std::memcpy(data, report.constData(), count);
            return int(count);
        }
        if (m_reading) {
            // Another reader reads the node; it hands over what is ours.
            if (deadline.hasExpired())
                return 0;
            m_changed.wait(&m_mutex, deadline);
            continue;
        }
        // A zero time-out has expired from the start but must still poll the node. It polls again
        // as long as reports for other readers come in.
        if (deadline.hasExpired() && milliseconds != 0)
            return 0;
        // Set before unlocking, so that no second thread enters readTimeout() while the mutex is
        // free.
        m_reading = true;
        const qint64 remaining = deadline.isForever() ? -1 : deadline.remainingTime();
        lock.unlock();
        unsigned char buffer[LongestReport];
        const int result = m_node->readTimeout(buffer, sizeof buffer, int(remaining));
        QString why;
        if (result < 0) {
            // Fetched before m_mutex is taken again, which keeps the two mutexes from nesting.
            QMutexLocker control(&m_controlMutex);
            why = m_node->errorText();
        }
        lock.relock();
        m_reading = false;
        if (result < 0) {
            m_failed = true;
            m_error = why.isEmpty() ? QStringLiteral("reading %1 failed").arg(QString::fromUtf8(m_name))
                                    : why;
        } else if (result > 0) {
            route(QByteArray(reinterpret_cast<const char*>(buffer), result));
        }
        // Wakes everyone: some may have a report now, and one of the others has to take over
        // reading the node.
        m_changed.wakeAll();
        // A node that found nothing has waited out the time it was given (a
        // simulated node on the process's clock, which may be a test's).
        if (result == 0) {
            // The old iterator may be invalid, as detach() can run during the unlocked read.
            it = m_readers.find(reader);
            if (it == m_readers.end() || it->second.queue.empty())
                return 0;
        }
    }
}

// Takes only m_controlMutex, so a request can go out while another thread waits in read() for the
// answer.
int HidrawSharedNode::write(const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_controlMutex);
    return m_node->write(data, length);
}

int HidrawSharedNode::getInputReport(unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_controlMutex);
    return m_node->getInputReport(data, length);
}

int HidrawSharedNode::sendFeatureReport(const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_controlMutex);
    return m_node->sendFeatureReport(data, length);
}

int HidrawSharedNode::getFeatureReport(unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_controlMutex);
    return m_node->getFeatureReport(data, length);
}

// The text of a failed read is kept and takes precedence over the node's current one.
QString HidrawSharedNode::errorText() const
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_error.isEmpty())
            return m_error;
    }
    QMutexLocker lock(&m_controlMutex);
    return m_node->errorText();
}

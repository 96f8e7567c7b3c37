/*
 * Plays a HID device in memory: its report descriptors, its open nodes and the answers to what the
 * host sends. Interfaces are added first and land in m_collections, where later calls look up ids,
 * lengths and paths. An output report runs through write(), handleOutputReport() and reply(); the
 * answer then waits in m_replies, m_held, m_lateAnswers or the queues of the open files until
 * getInputReport() or readTimeout() fetches it. m_mutex guards this traffic, and methods ending in
 * Locked, like reply(), expect it held. m_shownMutex is taken inside m_mutex, so never take them
 * the other way round.
 */
#include "SimDevice.h"

#include "Clock.h"
#include "HidReportDescriptor.h"
#include "HidrawPathLayer.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

// Items of the report descriptors the simulated devices give.
constexpr char CollectionApplication[] = "\xA1\x01";
constexpr char EndCollection = char(0xC0);
constexpr unsigned char ReportIdItem = 0x85;
// Usage 1, logical minimum 0, maximum 255, 8 bits a field; the report count
// (the data bytes) follows.
constexpr char ReportFields[] = "\x09\x01\x15\x00\x26\xFF\x00\x75\x08";
// The low two bits of a short item's prefix give its data size. They are left zero here because
// appendSized() fills them in, while the prefixes around it already carry a size of one byte.
constexpr unsigned char ReportCountItem = 0x94;
constexpr unsigned char InputItem = 0x81;
constexpr unsigned char OutputItem = 0x91;
constexpr unsigned char FeatureItem = 0xB1;
constexpr unsigned char DataVariableAbsolute = 0x02;

// Writes a short item with the smallest data size that holds the value, low byte first. Prefix
// 0x04 with 0x0C gives 05 0C, and with 0xFF00 it gives 06 00 FF.
void appendSized(QByteArray& bytes, unsigned char shortPrefix, quint16 value)
{
    if (value <= 0xFF) {
        bytes.append(char(shortPrefix | 0x1)).append(char(value));
    } else {
        bytes.append(char(shortPrefix | 0x2)).append(char(value & 0xFF)).append(char(value >> 8));
    }
}

// Describes one report per id, all with the same length. The usage is written again for each one
// because a main item uses up the local items before it.
void appendReports(QByteArray& bytes, const QList<quint8>& ids, int dataBytes,
                   unsigned char mainItem)
{
    for (quint8 id : ids) {
        // Id 0 means that the device numbers its reports not at all; HID reserves 0, so no report
        // id item may be written for it.
        if (id != 0)
            bytes.append(char(ReportIdItem)).append(char(id));
        // ReportFields contains zero bytes, so its length must come from sizeof, less the
        // terminating zero, and not from a search for the end of the string.
        bytes.append(ReportFields, int(sizeof ReportFields) - 1);
        appendSized(bytes, ReportCountItem, quint16(dataBytes));
        bytes.append(char(mainItem)).append(char(DataVariableAbsolute));
    }
}

} // namespace

QList<quint8> SimDevice::commandReportIds()
{
    return {0xBA, 0x06, 0x55, 0x08};
}

QList<quint8> SimDevice::deviceReportIds()
{
    return {0x04, 0x07, 0xBB, 0xBC, 0xBD};
}

SimDevice::SimDevice(quint16 vendorId, quint16 productId, const QString& serialNumber)
    : m_vendorId(vendorId)
    , m_productId(productId)
    , m_serialNumber(serialNumber)
    , m_commandIds(commandReportIds())
{
}

SimDevice::~SimDevice() = default;

// Lists each interface once, in the order in which it was first added, without the hidden ones.
// The hidden list is copied so that m_shownMutex is held only for a moment.
QList<int> SimDevice::interfaceNumbers() const
{
    QList<int> hidden;
    {
        QMutexLocker lock(&m_shownMutex);
        hidden = m_hiddenInterfaces;
    }
    QList<int> result;
    for (const SimCollection& collection : m_collections) {
        if (!result.contains(collection.interfaceNumber) && !hidden.contains(collection.interfaceNumber))
            result.append(collection.interfaceNumber);
    }
    return result;
}

// The product id is shifted by 8 bits to leave the low byte to the interface number: product
// 0x1234 contributes 0x123400, and interfaces 0 and 1 of one device differ in the last bit.
QString SimDevice::instance(int interfaceNumber) const
{
    return QStringLiteral("8&%1&0")
        .arg(qHash(m_serialNumber) ^ (quint32(m_productId) << 8) ^ quint32(interfaceNumber), 8, 16,
             QLatin1Char('0'));
}

SimCollection SimDevice::consumerCollection(quint8 reportId)
{
    SimCollection collection;
    collection.usagePage = 0x0C;
    collection.usage = 0x01;
    collection.inputIds = {reportId};
    return collection;
}

// The usage page stays at its default of 0xFF00. Path and interface number are still unset here;
// addInterface() fills them in.
SimCollection SimDevice::vendorCollection(quint16 usage, const QList<quint8>& inputIds,
                                          const QList<quint8>& outputIds)
{
    SimCollection collection;
    collection.usage = usage;
    collection.inputIds = inputIds;
    collection.outputIds = outputIds;
    return collection;
}

void SimDevice::setCommandReportIds(const QList<quint8>& ids)
{
    m_commandIds = ids;
}

void SimDevice::addCommandReportId(quint8 id)
{
    // An id that is already present keeps its place; a new one goes to the front and so comes
    // first in the collections built from the list.
    if (!m_commandIds.contains(id))
        m_commandIds.prepend(id);
}

void SimDevice::addInterface(int interfaceNumber, const QList<quint16>& usages)
{
    QList<SimCollection> collections;
    const QList<quint8> deviceIds = deviceReportIds();
    // A command id that is also a device report id (0x04 of the interrupt
    // chips) goes out on the command collection and comes back on the report
    // collection.
    QList<quint8> commandInputs = m_commandIds;
    // Only the inputs lose the shared ids. With 0x04 among the command ids, the first collection
    // still declares it as an output, and the last one declares it as an input.
    for (quint8 id : deviceIds)
        commandInputs.removeAll(id);
    for (int i = 0; i < usages.size(); ++i) {
        SimCollection collection;
        collection.usage = usages.at(i);
        if (i == 0) {
            collection.inputIds = commandInputs;
            collection.outputIds = m_commandIds;
        }
        // Appends instead of assigning, because with a single usage the first collection is also
        // the last and must keep the command inputs it was just given.
        if (i == usages.size() - 1)
            collection.inputIds += deviceIds;
        collections.append(collection);
    }
    addInterface(interfaceNumber, collections);
}

// Collections are numbered from 1 within each call, and the count passed to the path is that of
// this call, so give all collections of an interface at once. The order of the calls matters too:
// the first collection added is the default command path and the last one the default report path.
void SimDevice::addInterface(int interfaceNumber, QList<SimCollection> collections)
{
    const QString paths = instance(interfaceNumber);
    for (int i = 0; i < collections.size(); ++i) {
        SimCollection& collection = collections[i];
        collection.interfaceNumber = interfaceNumber;
        collection.path = HidrawPathLayer::windowsPath(m_vendorId, m_productId, interfaceNumber,
                                                       i + 1, collections.size(), paths);
        m_collections.append(collection);
    }
}

bool SimDevice::addDescribedInterface(int interfaceNumber, const QByteArray& reportDescriptor)
{
    const HidReportDescriptor descriptor = HidReportDescriptor::parse(reportDescriptor);
    // Checked before anything is stored, so a refused descriptor leaves the device as it was.
    if (!descriptor.isValid() || descriptor.collections().isEmpty())
        return false;
    QList<SimCollection> collections;
    for (const HidTopLevelCollection& declared : descriptor.collections()) {
        SimCollection collection;
        collection.usagePage = declared.usagePage;
        collection.usage = declared.usage;
        collection.inputIds = declared.inputReportIds;
        collection.outputIds = declared.outputReportIds;
        collection.featureIds = declared.featureReportIds;
        // The data bytes after the id byte.
        collection.inputBytes = std::max(0, declared.inputReportLength - 1);
        collection.outputBytes = std::max(0, declared.outputReportLength - 1);
        collection.featureBytes = std::max(0, declared.featureReportLength - 1);
        collections.append(collection);
    }
    addInterface(interfaceNumber, collections);
    // Keeps the original bytes, since a descriptor rebuilt from the collections would hold only
    // ids and lengths in the fixed layout of appendReports().
    m_descriptors.insert(interfaceNumber, reportDescriptor);
    return true;
}

// Bytes given by addDescribedInterface() win; otherwise the interface's collections are written
// one after the other in the order they were added. An unknown interface gives an empty array.
QByteArray SimDevice::reportDescriptor(int interfaceNumber) const
{
    const auto given = m_descriptors.constFind(interfaceNumber);
    if (given != m_descriptors.constEnd())
        return *given;
    QByteArray bytes;
    for (const SimCollection& collection : m_collections) {
        if (collection.interfaceNumber != interfaceNumber)
            continue;
        appendSized(bytes, 0x04, collection.usagePage);
        appendSized(bytes, 0x08, collection.usage);
        bytes.append(CollectionApplication, 2);
        appendReports(bytes, collection.inputIds, collection.inputBytes, InputItem);
        appendReports(bytes, collection.outputIds, collection.outputBytes, OutputItem);
        appendReports(bytes, collection.featureIds, collection.featureBytes, FeatureItem);
        bytes.append(EndCollection);
    }
    return bytes;
}

// An empty m_commandPath means the default, so setting an empty path restores it. A device without
// collections gives an empty path.
QByteArray SimDevice::commandPath() const
{
    if (!m_commandPath.isEmpty())
        return m_commandPath;
    return m_collections.isEmpty() ? QByteArray() : m_collections.first().path;
}

QByteArray SimDevice::reportPath() const
{
    if (!m_reportPath.isEmpty())
        return m_reportPath;
    return m_collections.isEmpty() ? QByteArray() : m_collections.last().path;
}

void SimDevice::setCommandPath(const QByteArray& path)
{
    m_commandPath = path;
}

void SimDevice::setReportPath(const QByteArray& path)
{
    m_reportPath = path;
}

// The pointer leads into m_collections and holds only until the list changes, so use it at once
// and do not keep it across an addInterface(). Null when no collection has this path.
const SimCollection* SimDevice::collectionAt(const QByteArray& path) const
{
    for (const SimCollection& collection : m_collections) {
        if (collection.path == path)
            return &collection;
    }
    return nullptr;
}

bool SimDevice::declaresInput(int interfaceNumber, quint8 reportId) const
{
    for (const SimCollection& collection : m_collections) {
        if (collection.interfaceNumber == interfaceNumber && collection.inputIds.contains(reportId))
            return true;
    }
    return false;
}

// Falls back to the interface's first collection when none declares the id, so the handler still
// gets a path for a report that the descriptor does not name.
QByteArray SimDevice::outputCollection(int interfaceNumber, quint8 reportId) const
{
    QByteArray first;
    for (const SimCollection& collection : m_collections) {
        if (collection.interfaceNumber != interfaceNumber)
            continue;
        if (collection.outputIds.contains(reportId))
            return collection.path;
        if (first.isEmpty())
            first = collection.path;
    }
    return first;
}

// The result of 0 tells the callers to skip their length check. 64 data bytes give 65 with the id
// byte, and when several collections declare the id the longest counts.
int SimDevice::declaredLength(int interfaceNumber, quint8 reportId, bool feature) const
{
    int longest = 0;
    for (const SimCollection& collection : m_collections) {
        if (collection.interfaceNumber != interfaceNumber)
            continue;
        const QList<quint8>& ids = feature ? collection.featureIds : collection.outputIds;
        if (ids.contains(reportId))
            longest = std::max(longest, 1 + (feature ? collection.featureBytes
                                                     : collection.outputBytes));
    }
    return longest;
}

void SimDevice::scriptBusy(int count)
{
    QMutexLocker lock(&m_mutex);
    m_busyRemaining = std::max(0, count);
}

void SimDevice::scriptAnswerFault(int reportIndex, AnswerFault fault, int busyAnswers)
{
    QMutexLocker lock(&m_mutex);
    // Report numbers restart only while no fault is scripted; with entries in the map, a restart
    // would shift the reports they stand for.
    if (m_answerFaults.isEmpty())
        m_reportsTaken = 0;
    // The key is an absolute report number: after 3 reports taken, index 1 is stored under 4 and
    // meets the second report from now. Used entries stay in the map but cannot match again, as
    // the count only rises until clearAnswerFaults() empties it.
    m_answerFaults.insert(m_reportsTaken + std::max(0, reportIndex),
                          ScriptedFault{fault, std::max(0, busyAnswers)});
}

// Also discards answers that are held back or already late. Answers in m_replies and the count of
// scripted busy answers remain.
void SimDevice::clearAnswerFaults()
{
    QMutexLocker lock(&m_mutex);
    m_answerFaults.clear();
    m_held.clear();
    m_lateAnswers.clear();
}

// Releases one answer per call, oldest first. On the reply collection its status byte is
// overwritten with the report id; otherwise it joins the queue of its id, where getInputReport()
// finds it.
void SimDevice::releaseHeldLocked()
{
    if (m_held.isEmpty())
        return;
    const HeldAnswer held = m_held.takeFirst();
    if (!m_replyCollection.isEmpty()) {
        QByteArray input = held.answer;
        input[0] = char(held.reportId);
        pushLocked(m_replyCollection, input);
        return;
    }
    m_lateAnswers[held.reportId].push_back(held.answer);
}

void SimDevice::pushReport(const QByteArray& report)
{
    pushReport(reportPath(), report);
}

void SimDevice::pushReport(const QByteArray& path, const QByteArray& report)
{
    QMutexLocker lock(&m_mutex);
    pushLocked(path, report);
}

void SimDevice::unplug()
{
    QMutexLocker lock(&m_mutex);
    unplugLocked();
}

void SimDevice::unplugLocked()
{
    // Cleared before the wake-up, so that a blocked readTimeout() sees it and returns -1. Entries
    // in m_files stay: openConnections() still counts them, and their numbers work again after
    // plugIn().
    m_present = false;
    m_inputArrived.wakeAll();
}

void SimDevice::plugIn()
{
    QMutexLocker lock(&m_mutex);
    m_present = true;
}

bool SimDevice::isPresent() const
{
    QMutexLocker lock(&m_mutex);
    return m_present;
}

void SimDevice::refuseOpen(const QByteArray& path)
{
    QMutexLocker lock(&m_mutex);
    // The whole interface is refused, whichever of its collections the path names. An unknown path
    // changes nothing, and files that are already open go on working.
    if (const SimCollection* collection = collectionAt(path))
        m_refusedInterfaces.append(collection->interfaceNumber);
}

bool SimDevice::opensInterface(int interfaceNumber) const
{
    QMutexLocker lock(&m_mutex);
    return m_present && !m_refusedInterfaces.contains(interfaceNumber);
}

QList<QByteArray> SimDevice::writtenReports() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

void SimDevice::clearWrittenReports()
{
    QMutexLocker lock(&m_mutex);
    m_written.clear();
}

int SimDevice::openConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_files.size();
}

int SimDevice::unansweredRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_unanswered;
}

int SimDevice::undeclaredRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_undeclared;
}

int SimDevice::reportsFrom(const QThread* thread) const
{
    QMutexLocker lock(&m_mutex);
    return m_reportsFrom.value(thread);
}

bool SimDevice::interfaceShown(int interfaceNumber) const
{
    QMutexLocker lock(&m_shownMutex);
    return !m_hiddenInterfaces.contains(interfaceNumber);
}

void SimDevice::setInterfaceShown(int interfaceNumber, bool shown)
{
    QMutexLocker lock(&m_shownMutex);
    // Removing first keeps at most one entry per interface, however often it is hidden.
    m_hiddenInterfaces.removeAll(interfaceNumber);
    if (!shown)
        m_hiddenInterfaces.append(interfaceNumber);
}

void SimDevice::holdOpens(bool held)
{
    QMutexLocker lock(&m_openHoldMutex);
    m_opensHeld = held;
    if (!held)
        m_openReleased.wakeAll();
}

int SimDevice::heldOpens() const
{
    QMutexLocker lock(&m_openHoldMutex);
    return m_heldOpens;
}

void SimDevice::holdAnswers(bool held)
{
    QMutexLocker lock(&m_openHoldMutex);
    m_answersHeld = held;
    if (!held)
        m_answersReleased.wakeAll();
}

int SimDevice::heldAnswers() const
{
    QMutexLocker lock(&m_openHoldMutex);
    return m_heldAnswers;
}

// Both references are members guarded by m_openHoldMutex, so they are read and changed only after
// it is locked. Call it without m_mutex, or the whole device would stand still while one caller is
// held.
void SimDevice::waitWhileHeld(const bool& held, QWaitCondition& released, int& waiting)
{
    constexpr unsigned long holdCapMs = 60000;
    QMutexLocker hold(&m_openHoldMutex);
    if (!held)
        return;
    ++waiting;
    QDeadlineTimer cap(holdCapMs);
    // The condition is tested again after each wake-up, against one fixed deadline, so stray
    // wake-ups neither release the caller nor lengthen the wait. When the cap runs out, the caller
    // goes on as if released.
    while (held && released.wait(&m_openHoldMutex, cap)) {
    }
    --waiting;
}

// Waits before it looks at the device, so an unplug or a refusal during the hold still makes the
// open fail. File numbers start at 1 and are not given out twice; the queue starts empty, so a
// file sees only reports pushed after its open.
int SimDevice::openFile(int interfaceNumber)
{
    waitWhileHeld(m_opensHeld, m_openReleased, m_heldOpens);
    QMutexLocker lock(&m_mutex);
    if (!m_present || m_refusedInterfaces.contains(interfaceNumber) || !interfaceShown(interfaceNumber))
        return -1;
    const int file = m_nextFile++;
    m_files[file].interfaceNumber = interfaceNumber;
    return file;
}

void SimDevice::closeFile(int file)
{
    QMutexLocker lock(&m_mutex);
    m_files.remove(file);
    // A read blocked on this file wakes, no longer finds it in m_files and returns -1.
    m_inputArrived.wakeAll();
}

// Returns the full length, or -1 when the report is refused. A refused report is neither recorded
// nor counted for scripted faults, though the per-thread count includes it.
int SimDevice::write(int file, const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    // Reports are taken on the sender's thread.
    ++m_reportsFrom[QThread::currentThread()];
    auto it = m_files.constFind(file);
    if (!m_present || !data || length == 0 || it == m_files.constEnd()
        || !interfaceShown(it->interfaceNumber))
        return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<int>(length));
    const int declared = declaredLength(it->interfaceNumber, data[0], false);
    // With 64 declared data bytes, 65 bytes pass and 66 fail. An id that is not declared has no
    // limit.
    if (declared > 0 && static_cast<int>(length) > declared)
        return -1;
    if (!acceptsWrite(it->interfaceNumber, report))
        return -1;
    m_written.append(report);
    // reply() takes the report id and the fault from these members, not from arguments, so a
    // handler must answer before it returns; after that the fault is reset and the id belongs to
    // whichever report came last.
    m_handledReportId = data[0];
    const auto fault = m_answerFaults.constFind(m_reportsTaken++);
    if (fault != m_answerFaults.constEnd())
        m_handledFault = *fault;
    handleOutputReport(outputCollection(it->interfaceNumber, data[0]), padded(report));
    m_handledFault.reset();
    // The observer runs with m_mutex held, and the mutex is not recursive: calling flashState() or
    // another locking method from it would deadlock.
    if (m_flashObserver)
        m_flashObserver();
    return static_cast<int>(length);
}

// Returns the bytes copied, 0 on a time-out and -1 when the device or the file is gone. A negative
// time-out waits without a deadline on the system's clock; 0 only looks at the queue.
int SimDevice::readTimeout(int file, unsigned char* data, std::size_t length, int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer::Forever
                                             : QDeadlineTimer(milliseconds));
    for (;;) {
        // Looked up anew in every round, because the wait gives up the lock and closeFile() may
        // have removed the entry meanwhile.
        auto it = m_files.find(file);
        if (!m_present || it == m_files.end())
            return -1;
        if (!it->queue.empty()) {
            const QByteArray report = it->queue.front();
            it->queue.pop_front();
            // A buffer shorter than the report gets its start; the rest is lost, since the report
            // has already left the queue.
            const std::size_t count = std::min(length, static_cast<std::size_t>(report.size()));
            std::memcpy(data, report.constData(), count);
            // Called after the copy, so that a device which unplugs itself here still delivers
            // this last report.
            inputReadLocked();
            return static_cast<int>(count);
        }
        const bool woken = m_readsOnClock
                               ? !deadline.hasExpired()
                                     && Clock::current().waitMs(m_inputArrived, m_mutex,
                                                                milliseconds < 0 ? 60000
                                                                                 : milliseconds)
                               : !deadline.hasExpired() && m_inputArrived.wait(&m_mutex, deadline);
        if (m_readsOnClock && !woken)
            deadline = QDeadlineTimer(0);
        if (!woken) {
            // A report may arrive between the end of the wait and the return of the lock. The
            // queue is therefore checked once more, and if it is filled the loop goes round to
            // deliver it instead of reporting a time-out.
            it = m_files.find(file);
            if (!m_present || it == m_files.end())
                return -1;
            if (it->queue.empty()) {
                // An answer kept back on the reply collection comes once a
                // read has given up on it, for the next read to find.
                if (!m_replyCollection.isEmpty())
                    releaseHeldLocked();
                readTimedOutLocked();
                return 0;
            }
        }
    }
}

// Byte 0 of the buffer carries the report id in and the status out. The order of the cases
// matters: scripted busy answers come first and use up no stored answer, then held, late and
// current answers.
int SimDevice::getInputReport(int file, unsigned char* data, std::size_t length)
{
    waitWhileHeld(m_answersHeld, m_answersReleased, m_heldAnswers);
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_files.constFind(file);
        if (!m_present || !data || length == 0 || it == m_files.constEnd())
            return -1;
        const quint8 reportId = data[0];
        // The device stalls a request for a report it does not have.
        if (!declaresInput(it->interfaceNumber, reportId)) {
            ++m_undeclared;
            return -1;
        }
        if (m_busyRemaining > 0) {
            --m_busyRemaining;
            std::memset(data, 0, length);
            data[0] = StatusBusy;
            return static_cast<int>(length);
        }
        if (!m_held.isEmpty() && m_held.first().reportId == reportId
            && m_held.first().busyLeft > 0) {
            // Still at work on a command the host will give up on.
            if (--m_held.first().busyLeft == 0)
                releaseHeldLocked();
            std::memset(data, 0, length);
            data[0] = StatusBusy;
            return static_cast<int>(length);
        }
        auto late = m_lateAnswers.find(reportId);
        if (late != m_lateAnswers.end() && !late->empty()) {
            std::memset(data, 0, length);
            const QByteArray& front = late->front();
            std::memcpy(data, front.constData(), std::min(length, std::size_t(front.size())));
            // Popped only after the copy, because front refers into the queue. The emptied queue
            // stays in the map, which is why the callers test empty() as well as the iterator.
            late->pop_front();
            return static_cast<int>(length);
        }
        auto answer = m_replies.find(reportId);
        if (answer != m_replies.end()) {
            std::memset(data, 0, length);
            const std::size_t count = std::min(length, static_cast<std::size_t>(answer->size()));
            std::memcpy(data, answer->constData(), count);
            // A device that answered busy stays busy: it answers the same again.
            if (static_cast<quint8>(answer->at(0)) != StatusBusy)
                m_replies.erase(answer);
            return static_cast<int>(length);
        }
        ++m_unanswered;
    }
    // Nothing to answer with: the request times out on the host's side.
    Clock::current().sleepMs(UnansweredRequestMs);
    QMutexLocker lock(&m_mutex);
    // The answer the device kept back arrives now that nobody waits for it.
    if (!m_held.isEmpty() && m_held.first().busyLeft == 0 && m_replyCollection.isEmpty())
        releaseHeldLocked();
    return -1;
}

// The report is handled at its own length, without padding, and does not advance the count that
// scripted faults go by. m_handledReportId is not set either, so an answer belongs in
// setFeatureAnswerLocked() and not in reply().
int SimDevice::sendFeatureReport(int file, const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    ++m_reportsFrom[QThread::currentThread()];
    auto it = m_files.constFind(file);
    if (!m_present || !data || length == 0 || it == m_files.constEnd())
        return -1;
    const int declared = declaredLength(it->interfaceNumber, data[0], true);
    if (declared > 0 && static_cast<int>(length) > declared)
        return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<int>(length));
    if (!acceptsFeatureReport(it->interfaceNumber, report))
        return -1;
    m_written.append(report);
    handleFeatureReport(report);
    if (m_flashObserver)
        m_flashObserver();
    return static_cast<int>(length);
}

// Fails at once, without the simulated time-out, when nothing is stored. The stored report stays
// for further requests, and bytes of the buffer beyond the returned count are left untouched.
int SimDevice::getFeatureReport(int file, unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_files.constFind(file);
    if (!m_present || !data || length == 0 || it == m_files.constEnd())
        return -1;
    const QByteArray stored = m_featureReports.value(data[0]);
    if (stored.isEmpty())
        return -1;
    std::size_t count = std::min(length, static_cast<std::size_t>(stored.size()));
    const int declared = declaredLength(it->interfaceNumber, data[0], true);
    if (declared > 0)
        count = std::min(count, static_cast<std::size_t>(declared));
    std::memcpy(data, stored.constData(), count);
    return static_cast<int>(count);
}

bool SimDevice::acceptsWrite(int, const QByteArray&)
{
    return true;
}

bool SimDevice::acceptsFeatureReport(int, const QByteArray&)
{
    return true;
}

void SimDevice::setFeatureAnswerLocked(quint8 reportId, const QByteArray& answer)
{
    if (answer.isEmpty())
        m_featureReports.remove(reportId);
    else
        m_featureReports.insert(reportId, answer);
}

void SimDevice::handleFeatureReport(const QByteArray& report)
{
    m_featureReports.insert(static_cast<quint8>(report.at(0)), report);
}

void SimDevice::setReadsOnClock(bool onClock)
{
    QMutexLocker lock(&m_mutex);
    m_readsOnClock = onClock;
}

void SimDevice::setReplyCollection(const QByteArray& path)
{
    QMutexLocker lock(&m_mutex);
    m_replyCollection = path;
}

void SimDevice::reply(const QByteArray& report)
{
    // The fault covers every answer given while the report is handled: a dropped one vanishes
    // here, and a late one is put behind those already held.
    if (m_handledFault) {
        if (m_handledFault->fault == AnswerFault::Late)
            m_held.append(HeldAnswer{m_handledReportId, padded(report), m_handledFault->busyAnswers});
        return;
    }
    if (!m_replyCollection.isEmpty()) {
        // An input report: its first byte is its report id, not a status.
        QByteArray input = padded(report);
        input[0] = char(m_handledReportId);
        pushLocked(m_replyCollection, input);
        return;
    }
    // A device that still owes older answers gives this one after them.
    auto late = m_lateAnswers.find(m_handledReportId);
    if (late != m_lateAnswers.end() && !late->empty()) {
        // A queue keeps each answer, while m_replies has room for one per report id and would
        // replace it with the next.
        late->push_back(padded(report));
        return;
    }
    m_replies.insert(m_handledReportId, padded(report));
}

// The path only selects the interface: each open file of it gets its own queue entry, whichever
// collection was named. An unknown path or an empty report is logged and not sent.
void SimDevice::pushLocked(const QByteArray& path, const QByteArray& report)
{
    const SimCollection* collection = collectionAt(path);
    if (!collection || report.isEmpty()) {
        qWarning() << "simulated device" << m_serialNumber << "has no collection" << path;
        return;
    }
    const int interfaceNumber = collection->interfaceNumber;
    const QByteArray input = padded(report);
    for (OpenFile& file : m_files) {
        // The kernel drops what an open file that is not read has no room for.
        if (file.interfaceNumber == interfaceNumber && int(file.queue.size()) < FileBufferReports)
            file.queue.push_back(input);
    }
    m_inputArrived.wakeAll();
}

QByteArray SimDevice::padded(const QByteArray& report)
{
    // Long raw reports (firmware and picture blocks) keep their length.
    QByteArray result = report;
    // A report of 3 bytes gains 62 zeros to reach 65. Stored answers therefore have a byte 0,
    // which reply() and getInputReport() access without a check.
    if (result.size() < ReportSize)
        result.append(QByteArray(ReportSize - result.size(), '\0'));
    return result;
}

QJsonObject SimDevice::flashState() const
{
    QMutexLocker lock(&m_mutex);
    QJsonObject state;
    saveFlashLocked(state);
    return state;
}

bool SimDevice::restoreFlash(const QJsonObject& state)
{
    QMutexLocker lock(&m_mutex);
    return restoreFlashLocked(state);
}

void SimDevice::setFlashObserver(std::function<void()> observer)
{
    QMutexLocker lock(&m_mutex);
    m_flashObserver = std::move(observer);
}

void SimDevice::saveFlashLocked(QJsonObject&) const
{
}

// The base class keeps no flash of its own, so it has nothing to refuse and accepts any state.
bool SimDevice::restoreFlashLocked(const QJsonObject&)
{
    return true;
}

QJsonValue SimDevice::flashBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Writes *bytes only on success, so a caller can check several values before it changes anything.
// "AQI=" decodes to 2 bytes and passes for size 2 or -1, but not for 3.
bool SimDevice::readFlashBytes(const QJsonValue& value, int size, QByteArray* bytes)
{
    if (!value.isString())
        return false;
    // The abort option makes a stray character fail the whole text; the default decoding would
    // skip it and return damaged bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (size >= 0 && decoded.decoded.size() != size))
        return false;
    *bytes = decoded.decoded;
    return true;
}

#include "SimDevice.h"

#include "HidrawPathLayer.h"

#include <QDeadlineTimer>
#include <QHash>

#include <algorithm>
#include <cstring>

SimDevice::SimDevice(quint16 vendorId, quint16 productId, const QString& serialNumber)
    : m_vendorId(vendorId), m_productId(productId), m_serialNumber(serialNumber)
{
}

SimDevice::~SimDevice() = default;

void SimDevice::addCollection(const SimCollection& collection)
{
    m_collections.append(collection);
}

void SimDevice::addInterface(int interfaceNumber, const QList<quint16>& usages)
{
    // A stable instance id per device and interface, like the one Windows derives
    // from the USB port.
    const QString instance = QStringLiteral("8&%1&0")
        .arg(qHash(m_serialNumber) ^ (quint32(m_productId) << 8) ^ quint32(interfaceNumber), 8, 16,
             QLatin1Char('0'));
    for (int i = 0; i < usages.size(); ++i) {
        SimCollection collection;
        collection.path = HidrawPathLayer::windowsPath(m_vendorId, m_productId, interfaceNumber,
                                                       i + 1, usages.size(), instance);
        collection.usagePage = 0xFF00;
        collection.usage = usages.at(i);
        collection.interfaceNumber = interfaceNumber;
        m_collections.append(collection);
    }
}

QByteArray SimDevice::commandPath() const
{
    return m_collections.isEmpty() ? QByteArray() : m_collections.first().path;
}

QByteArray SimDevice::reportPath() const
{
    return m_collections.isEmpty() ? QByteArray() : m_collections.last().path;
}

void SimDevice::scriptBusy(int count)
{
    QMutexLocker lock(&m_mutex);
    m_busyRemaining = std::max(0, count);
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
    m_refusedPaths.append(path);
}

bool SimDevice::opensPath(const QByteArray& path) const
{
    QMutexLocker lock(&m_mutex);
    return m_present && !m_refusedPaths.contains(path);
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
    return m_openConnections;
}

void SimDevice::connectionOpened()
{
    QMutexLocker lock(&m_mutex);
    ++m_openConnections;
}

void SimDevice::connectionClosed()
{
    QMutexLocker lock(&m_mutex);
    --m_openConnections;
}

int SimDevice::write(const QByteArray& path, const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    if (!m_present || !data)
        return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<int>(length));
    m_written.append(report);
    handleOutputReport(path, padded(report));
    return static_cast<int>(length);
}

int SimDevice::readTimeout(const QByteArray& path, unsigned char* data, std::size_t length,
                           int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer::Forever
                                             : QDeadlineTimer(milliseconds));
    for (;;) {
        if (!m_present)
            return -1;
        auto& queue = m_inputQueues[path];
        if (!queue.empty()) {
            const QByteArray report = queue.front();
            queue.pop_front();
            const std::size_t count = std::min(length, static_cast<std::size_t>(report.size()));
            std::memcpy(data, report.constData(), count);
            return static_cast<int>(count);
        }
        if (deadline.hasExpired() || !m_inputArrived.wait(&m_mutex, deadline)) {
            if (!m_present)
                return -1;
            if (m_inputQueues[path].empty())
                return 0;
        }
    }
}

int SimDevice::getInputReport(const QByteArray&, unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    if (!m_present || !data || length == 0)
        return -1;
    std::memset(data, 0, length);
    if (m_busyRemaining > 0) {
        --m_busyRemaining;
        data[0] = StatusBusy;
        return static_cast<int>(length);
    }
    if (!m_replies.empty()) {
        m_lastReply = m_replies.front();
        m_replies.pop_front();
    }
    const std::size_t count = std::min(length, static_cast<std::size_t>(m_lastReply.size()));
    std::memcpy(data, m_lastReply.constData(), count);
    return static_cast<int>(length);
}

int SimDevice::sendFeatureReport(const QByteArray&, const unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    if (!m_present || !data || length == 0)
        return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<int>(length));
    m_written.append(report);
    handleFeatureReport(report);
    return static_cast<int>(length);
}

int SimDevice::getFeatureReport(const QByteArray&, unsigned char* data, std::size_t length)
{
    QMutexLocker lock(&m_mutex);
    if (!m_present || !data || length == 0)
        return -1;
    const QByteArray stored = m_featureReports.value(data[0]);
    if (stored.isEmpty())
        return -1;
    const std::size_t count = std::min(length, static_cast<std::size_t>(stored.size()));
    std::memcpy(data, stored.constData(), count);
    return static_cast<int>(count);
}

void SimDevice::handleFeatureReport(const QByteArray& report)
{
    m_featureReports.insert(static_cast<quint8>(report.at(0)), report);
}

void SimDevice::setReplyCollection(const QByteArray& path)
{
    QMutexLocker lock(&m_mutex);
    m_replyCollection = path;
}

void SimDevice::reply(const QByteArray& report)
{
    if (!m_replyCollection.isEmpty()) {
        pushLocked(m_replyCollection, report);
        return;
    }
    m_replies.push_back(padded(report));
}

void SimDevice::pushLocked(const QByteArray& path, const QByteArray& report)
{
    m_inputQueues[path].push_back(padded(report));
    m_inputArrived.wakeAll();
}

QByteArray SimDevice::padded(const QByteArray& report)
{
    // Long raw reports (firmware and picture blocks) keep their length.
    QByteArray result = report;
    if (result.size() < ReportSize)
        result.append(QByteArray(ReportSize - result.size(), '\0'));
    return result;
}

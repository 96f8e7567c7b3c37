#include "HidChannel.h"

#include "HidBackend.h"
#include "HidConnection.h"

#include <algorithm>
#include <cstring>
#include <vector>

HidChannel::HidChannel() = default;

HidChannel::HidChannel(quint16 vendorId, quint16 productId, quint16 interfaceNumber)
{
    if (vendorId || productId || interfaceNumber)
        Open(vendorId, productId, interfaceNumber, 0);
}

HidChannel::~HidChannel()
{
    Close();
}

bool HidChannel::HasReportId(const HidDeviceInfo& info, quint8 reportId)
{
    if (reportId == 0)
        return true;
    return info.inputReportIds.contains(reportId) || info.outputReportIds.contains(reportId)
        || info.featureReportIds.contains(reportId);
}

bool HidChannel::matches(const HidDeviceInfo& info, quint16 vendorId, quint16 productId, quint16 interfaceNumber,
                         quint8 reportId)
{
    // Interface 0 with report id 0 names no collection at all.
    if (interfaceNumber == 0 && reportId == 0)
        return false;
    return (vendorId == 0 || info.vendorId == vendorId) && (productId == 0 || info.productId == productId)
        && info.interfaceNumber == int(interfaceNumber) && HasReportId(info, reportId);
}

bool HidChannel::Open(quint16 vendorId, quint16 productId, quint16 interfaceNumber, quint8 reportId)
{
    Close();
    HidBackend& backend = HidBackend::current();
    for (const HidDeviceInfo& info : backend.enumerate(vendorId, productId)) {
        if (!matches(info, vendorId, productId, interfaceNumber, reportId))
            continue;
        std::unique_ptr<HidConnection> connection = backend.openPath(info.path);
        if (!connection)
            continue;
        setUp(std::move(connection), info);
        return true;
    }
    return false;
}

bool HidChannel::OpenPath(const QByteArray& path)
{
    Close();
    HidBackend& backend = HidBackend::current();
    for (const HidDeviceInfo& info : backend.enumerate(0, 0)) {
        if (info.path != path)
            continue;
        std::unique_ptr<HidConnection> connection = backend.openPath(path);
        if (!connection)
            return false;
        setUp(std::move(connection), info);
        return true;
    }
    return false;
}

bool HidChannel::OpenInterfaceAt(int index, QByteArray* path)
{
    Close();
    HidBackend& backend = HidBackend::current();
    const QList<HidDeviceInfo> listed = backend.enumerate(0, 0);
    m_end = index < 0 || index >= listed.size();
    if (m_end)
        return false;
    const HidDeviceInfo& info = listed.at(index);
    if (path)
        *path = info.path;
    std::unique_ptr<HidConnection> connection = backend.openPath(info.path);
    if (!connection)
        return false;
    setUp(std::move(connection), info);
    return true;
}

int HidChannel::FindFirst(quint16 vendorId, quint16 productId, quint16 interfaceNumber, quint8 reportId,
                          const FoundCallback& callback)
{
    for (const HidDeviceInfo& info : HidBackend::current().enumerate(vendorId, productId)) {
        if (info.vendorId != vendorId || info.productId != productId
            || !matches(info, vendorId, productId, interfaceNumber, reportId))
            continue;
        if (callback)
            callback(info.path);
        return 1;
    }
    return 0;
}

void HidChannel::setUp(std::unique_ptr<HidConnection> connection, const HidDeviceInfo& info)
{
    m_connection = std::move(connection);
    m_inputLength = info.inputReportLength;
    m_outputLength = info.outputReportLength;
    m_featureLength = info.featureReportLength;
    m_open = true;
    // Reports that came in before the open are not answers to what follows.
    if (m_inputLength > 0) {
        std::vector<unsigned char> stale(static_cast<size_t>(m_inputLength));
        while (m_connection->readTimeout(stale.data(), stale.size(), 0) > 0) {
        }
    }
}

bool HidChannel::WriteReport(const unsigned char* data, quint8 reportId, int timeoutMs)
{
    Q_UNUSED(timeoutMs)
    if (!m_open || m_outputLength <= 0)
        return false;
    std::vector<unsigned char> report(size_t(m_outputLength), 0);
    report[0] = reportId;
    if (data)
        std::memcpy(report.data() + 1, data, size_t(m_outputLength - 1));
    return m_connection->write(report.data(), report.size()) == m_outputLength;
}

int HidChannel::ReadReport(unsigned char* destination, quint8 reportId, int timeoutMs)
{
    Q_UNUSED(reportId)
    if (!m_open || m_inputLength <= 0)
        return 0;
    std::vector<unsigned char> report(size_t(m_inputLength), 0);
    const int read = m_connection->readTimeout(report.data(), report.size(), timeoutMs > 0 ? timeoutMs : -1);
    if (read <= 0)
        return 0;
    if (destination) {
        std::memset(destination, 0, size_t(m_inputLength - 1));
        std::memcpy(destination, report.data() + 1, size_t(std::min(read, m_inputLength) - 1));
    }
    return read;
}

void HidChannel::Close()
{
    m_connection.reset();
    m_open = false;
    m_inputLength = m_outputLength = m_featureLength = 0;
}

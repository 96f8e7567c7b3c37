#include "SimHidBackend.h"

#include "HidConnection.h"
#include "SimDevice.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// One open collection; it keeps the device alive while open, as a real handle
// keeps a vanished device's node until it is closed.
class SimConnection : public HidConnection
{
public:
    SimConnection(std::shared_ptr<SimDevice> device, QByteArray path)
        : m_device(std::move(device)), m_path(std::move(path))
    {
        m_device->connectionOpened();
    }
    ~SimConnection() override { m_device->connectionClosed(); }

    int write(const unsigned char* data, std::size_t length) override
    {
        return m_device->write(m_path, data, length);
    }
    int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override
    {
        return m_device->readTimeout(m_path, data, length, milliseconds);
    }
    int getInputReport(unsigned char* data, std::size_t length) override
    {
        return m_device->getInputReport(m_path, data, length);
    }
    int sendFeatureReport(const unsigned char* data, std::size_t length) override
    {
        return m_device->sendFeatureReport(m_path, data, length);
    }
    int getFeatureReport(unsigned char* data, std::size_t length) override
    {
        return m_device->getFeatureReport(m_path, data, length);
    }
    QString errorText() const override
    {
        return m_device->isPresent() ? QString() : QStringLiteral("device disconnected");
    }

private:
    std::shared_ptr<SimDevice> m_device;
    QByteArray m_path;
};

} // namespace

SimHidBackend::SimHidBackend() = default;
SimHidBackend::~SimHidBackend() = default;

void SimHidBackend::addDevice(std::shared_ptr<SimDevice> device)
{
    QMutexLocker lock(&m_mutex);
    m_devices.push_back(std::move(device));
}

void SimHidBackend::removeDevice(const std::shared_ptr<SimDevice>& device)
{
    QMutexLocker lock(&m_mutex);
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
}

void SimHidBackend::replaceDevice(const std::shared_ptr<SimDevice>& old,
                                  std::shared_ptr<SimDevice> successor, int absentEnumerations)
{
    QMutexLocker lock(&m_mutex);
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), old), m_devices.end());
    if (!successor)
        return;
    if (absentEnumerations <= 0)
        m_devices.push_back(std::move(successor));
    else
        m_pending.push_back({std::move(successor), absentEnumerations});
}

int SimHidBackend::pendingDevices() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_pending.size());
}

std::vector<std::shared_ptr<SimDevice>> SimHidBackend::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

int SimHidBackend::init()
{
    QMutexLocker lock(&m_mutex);
    ++m_inits;
    return 0;
}

int SimHidBackend::exit()
{
    QMutexLocker lock(&m_mutex);
    ++m_exits;
    return 0;
}

QList<HidDeviceInfo> SimHidBackend::enumerate(quint16 vendorId, quint16 productId)
{
    {
        // Each enumeration brings a re-enumerating device one step closer.
        QMutexLocker lock(&m_mutex);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->absentEnumerations <= 0) {
                m_devices.push_back(std::move(it->device));
                it = m_pending.erase(it);
            } else {
                --it->absentEnumerations;
                ++it;
            }
        }
    }
    QList<HidDeviceInfo> result;
    for (const auto& device : devices()) {
        if (!device->isPresent())
            continue;
        if ((vendorId && device->vendorId() != vendorId)
            || (productId && device->productId() != productId))
            continue;
        for (const SimCollection& collection : device->collections()) {
            HidDeviceInfo info;
            info.path = collection.path;
            info.vendorId = device->vendorId();
            info.productId = device->productId();
            info.serialNumber = device->serialNumber();
            info.releaseNumber = device->releaseNumber();
            info.manufacturer = device->manufacturer();
            info.product = device->productName();
            info.usagePage = collection.usagePage;
            info.usage = collection.usage;
            info.interfaceNumber = collection.interfaceNumber;
            result.append(info);
        }
    }
    return result;
}

std::unique_ptr<HidConnection> SimHidBackend::openPath(const QByteArray& path)
{
    for (const auto& device : devices()) {
        for (const SimCollection& collection : device->collections()) {
            if (collection.path != path)
                continue;
            if (!device->opensPath(path)) {
                QMutexLocker lock(&m_mutex);
                m_error = QStringLiteral("cannot open %1").arg(QString::fromUtf8(path));
                return nullptr;
            }
            return std::make_unique<SimConnection>(device, path);
        }
    }
    QMutexLocker lock(&m_mutex);
    m_error = QStringLiteral("no device at %1").arg(QString::fromUtf8(path));
    return nullptr;
}

std::unique_ptr<HidConnection> SimHidBackend::open(quint16 vendorId, quint16 productId,
                                                   const QString& serialNumber)
{
    for (const auto& device : devices()) {
        if (device->vendorId() == vendorId && device->productId() == productId
            && (serialNumber.isEmpty() || device->serialNumber() == serialNumber))
            return openPath(device->commandPath());
    }
    QMutexLocker lock(&m_mutex);
    m_error = QStringLiteral("no device %1:%2").arg(vendorId, 4, 16, QLatin1Char('0'))
                  .arg(productId, 4, 16, QLatin1Char('0'));
    return nullptr;
}

QString SimHidBackend::errorText() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

int SimHidBackend::countPresent(quint16 vendorId)
{
    int count = 0;
    for (const auto& device : devices()) {
        if (device->isPresent() && (!vendorId || device->vendorId() == vendorId))
            count += device->collections().size();
    }
    return count;
}

int SimHidBackend::initCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_inits;
}

int SimHidBackend::exitCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_exits;
}

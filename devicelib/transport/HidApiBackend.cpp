#include "HidApiBackend.h"

#include "HidConnection.h"

#include <hidapi/hidapi.h>

#include <QDebug>
#include <QMutexLocker>

#include <cerrno>
#include <unistd.h>

#include <vector>

namespace {

QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

class HidApiConnection : public HidConnection
{
public:
    explicit HidApiConnection(hid_device* device) : m_device(device) {}
    ~HidApiConnection() override { hid_close(m_device); }

    int write(const unsigned char* data, std::size_t length) override
    {
        return hid_write(m_device, data, length);
    }
    int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override
    {
        return hid_read_timeout(m_device, data, length, milliseconds);
    }
    int getInputReport(unsigned char* data, std::size_t length) override
    {
        return hid_get_input_report(m_device, data, length);
    }
    int sendFeatureReport(const unsigned char* data, std::size_t length) override
    {
        return hid_send_feature_report(m_device, data, length);
    }
    int getFeatureReport(unsigned char* data, std::size_t length) override
    {
        return hid_get_feature_report(m_device, data, length);
    }
    QString errorText() const override { return fromWide(hid_error(m_device)); }

private:
    hid_device* m_device;
};

} // namespace

int HidApiBackend::init()
{
    return hid_init();
}

int HidApiBackend::exit()
{
    return hid_exit();
}

QList<HidDeviceInfo> HidApiBackend::enumerate(quint16 vendorId, quint16 productId)
{
    QList<HidDeviceInfo> result;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (hid_device_info* item = list; item; item = item->next) {
        HidDeviceInfo info;
        info.path = QByteArray(item->path);
        info.vendorId = item->vendor_id;
        info.productId = item->product_id;
        info.serialNumber = fromWide(item->serial_number);
        info.releaseNumber = item->release_number;
        info.manufacturer = fromWide(item->manufacturer_string);
        info.product = fromWide(item->product_string);
        info.usagePage = item->usage_page;
        info.usage = item->usage;
        info.interfaceNumber = item->interface_number;
        result.append(info);
    }
    hid_free_enumeration(list);
    return m_paths.present(result);
}

std::unique_ptr<HidConnection> HidApiBackend::openPath(const QByteArray& path)
{
    QByteArray node = m_paths.nodeFor(path);
    if (node.isEmpty()) {
        // A path from an enumeration of another backend object or an earlier
        // run: list the devices again to learn it.
        enumerate(0, 0);
        node = m_paths.nodeFor(path);
    }
    if (node.isEmpty()) {
        setError(QStringLiteral("no HID device at %1").arg(QString::fromUtf8(path)));
        return nullptr;
    }
    if (::access(node.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        setError(QStringLiteral("permission denied on %1: install the udev rules for Zorvi "
                                "devices (see README)")
                     .arg(QString::fromUtf8(node)));
        qWarning().noquote() << m_error;
        return nullptr;
    }
    hid_device* device = hid_open_path(node.constData());
    if (!device) {
        setError(fromWide(hid_error(nullptr)));
        return nullptr;
    }
    return std::make_unique<HidApiConnection>(device);
}

std::unique_ptr<HidConnection> HidApiBackend::open(quint16 vendorId, quint16 productId,
                                                   const QString& serialNumber)
{
    std::vector<wchar_t> serial(static_cast<std::size_t>(serialNumber.size()) + 1, 0);
    serialNumber.toWCharArray(serial.data());
    hid_device* device =
        hid_open(vendorId, productId, serialNumber.isEmpty() ? nullptr : serial.data());
    if (!device) {
        setError(fromWide(hid_error(nullptr)));
        return nullptr;
    }
    return std::make_unique<HidApiConnection>(device);
}

QString HidApiBackend::errorText() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_error;
}

void HidApiBackend::setError(const QString& text)
{
    QMutexLocker lock(&m_errorMutex);
    m_error = text;
}

int HidApiBackend::countPresent(quint16 vendorId)
{
    return m_paths.countPresent(vendorId);
}

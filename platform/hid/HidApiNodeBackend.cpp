#include "HidApiNodeBackend.h"

#include "HidrawPathLayer.h"

#include <hidapi/hidapi.h>

#include <QDebug>
#include <QHash>
#include <QMutexLocker>

#include <cerrno>
#include <unistd.h>

namespace {

QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// One open node. hidapi's handle is not made for two threads at once, and the
// node is read on the listen loop's thread while commands go out on the
// callers': the node is opened twice, one handle only reads and the other does
// everything else. Both files get every input report; the second one's are
// never read, and the kernel drops them when its buffer is full.
class HidApiNode : public HidrawNode
{
public:
    HidApiNode(hid_device* reader, hid_device* control, HidrawNodeIdentity identity)
        : m_reader(reader), m_control(control), m_identity(std::move(identity))
    {
    }
    ~HidApiNode() override
    {
        hid_close(m_reader);
        hid_close(m_control);
    }

    HidrawNodeIdentity identity() const override { return m_identity; }
    int write(const unsigned char* data, std::size_t length) override
    {
        return hid_write(m_control, data, length);
    }
    int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override
    {
        return hid_read_timeout(m_reader, data, length, milliseconds);
    }
    int getInputReport(unsigned char* data, std::size_t length) override
    {
        return hid_get_input_report(m_control, data, length);
    }
    int sendFeatureReport(const unsigned char* data, std::size_t length) override
    {
        return hid_send_feature_report(m_control, data, length);
    }
    int getFeatureReport(unsigned char* data, std::size_t length) override
    {
        return hid_get_feature_report(m_control, data, length);
    }
    QString errorText() const override { return fromWide(hid_error(m_control)); }

private:
    hid_device* m_reader;
    hid_device* m_control;
    HidrawNodeIdentity m_identity;
};

} // namespace

HidApiNodeBackend::HidApiNodeBackend(const HidrawSysfs& sysfs) : m_sysfs(sysfs) {}

int HidApiNodeBackend::init()
{
    return hid_init();
}

int HidApiNodeBackend::exit()
{
    return hid_exit();
}

QList<HidrawNodeInfo> HidApiNodeBackend::enumerateNodes(quint16 vendorId, quint16 productId)
{
    // hidapi lists each top-level collection of a node as an entry of its own,
    // all with the node's path.
    QList<HidrawNodeInfo> result;
    QHash<QByteArray, int> index;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (hid_device_info* item = list; item; item = item->next) {
        const QByteArray node(item->path);
        auto known = index.constFind(node);
        if (known != index.constEnd()) {
            result[known.value()].listedCollections.append({item->usage_page, item->usage});
            continue;
        }
        HidrawNodeInfo info;
        info.node = node;
        info.vendorId = item->vendor_id;
        info.productId = item->product_id;
        info.serialNumber = fromWide(item->serial_number);
        info.releaseNumber = item->release_number;
        info.manufacturer = fromWide(item->manufacturer_string);
        info.product = fromWide(item->product_string);
        info.interfaceNumber = item->interface_number;
        info.reportDescriptor = m_sysfs.reportDescriptor(node);
        info.instance = HidrawPathLayer::instanceId(m_sysfs.interfaceKey(node));
        info.deviceKey = m_sysfs.deviceKey(node);
        info.listedCollections.append({item->usage_page, item->usage});
        index.insert(node, result.size());
        result.append(info);
    }
    hid_free_enumeration(list);
    return result;
}

std::unique_ptr<HidrawNode> HidApiNodeBackend::openNode(const QByteArray& node)
{
    if (::access(node.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        setError(QStringLiteral("permission denied on %1: install the udev rules for Zorvi "
                                "devices (see README)")
                     .arg(QString::fromUtf8(node)));
        qWarning().noquote() << errorText();
        return nullptr;
    }
    hid_device* reader = hid_open_path(node.constData());
    hid_device* control = reader ? hid_open_path(node.constData()) : nullptr;
    if (!control) {
        setError(fromWide(hid_error(nullptr)));
        if (reader)
            hid_close(reader);
        return nullptr;
    }
    // The identity comes from the open handles themselves, not from a listing
    // that may be older than the node's present owner.
    HidrawNodeIdentity identity;
    const hid_device_info* first = hid_get_device_info(reader);
    const hid_device_info* second = hid_get_device_info(control);
    if (first && second && first->vendor_id == second->vendor_id
        && first->product_id == second->product_id
        && first->interface_number == second->interface_number) {
        identity.vendorId = first->vendor_id;
        identity.productId = first->product_id;
        identity.interfaceNumber = first->interface_number;
        identity.deviceKey = m_sysfs.deviceKey(node);
    }
    return std::make_unique<HidApiNode>(reader, control, identity);
}

QString HidApiNodeBackend::errorText() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_error;
}

void HidApiNodeBackend::setError(const QString& text)
{
    QMutexLocker lock(&m_errorMutex);
    m_error = text;
}

int HidApiNodeBackend::countPresent(quint16 vendorId)
{
    return m_sysfs.countPresent(vendorId);
}

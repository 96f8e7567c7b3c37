/*
 * Turns collection paths into connections, several of which can share one open hidraw node.
 * enumerate() feeds the path layer; openPath() looks a path up there, gets or opens the node
 * behind it and wraps it in a connection that reads as one attached reader. The map of open nodes
 * holds weak pointers only, so the connections own the node and the last one to go releases it.
 * m_mutex guards that map and the error text.
 */
#include "HidrawBackend.h"

#include "HidConnection.h"
#include "HidrawSharedNode.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

// One collection path on a shared node.
class HidrawCollectionConnection : public HidConnection
{
public:
    // attach() goes through the member, as the parameter has been moved from by then. That needs
    // m_node to stay declared before m_reader, since members are set up in the order of their
    // declaration.
    HidrawCollectionConnection(std::shared_ptr<HidrawSharedNode> node, int collection)
        : m_node(std::move(node)), m_reader(m_node->attach(collection))
    {
    }
    // The reader is given back while m_node still holds the node; only after this body is the
    // pointer let go.
    ~HidrawCollectionConnection() override { m_node->detach(m_reader); }

    int write(const unsigned char* data, std::size_t length) override
    {
        return m_node->write(data, length);
    }
    int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override
    {
        // Reading is the one call that passes the reader; the others go to the node as it is
        // shared by its connections.
        return m_node->read(m_reader, data, length, milliseconds);
    }
    int getInputReport(unsigned char* data, std::size_t length) override
    {
        return m_node->getInputReport(data, length);
    }
    int sendFeatureReport(const unsigned char* data, std::size_t length) override
    {
        return m_node->sendFeatureReport(data, length);
    }
    int getFeatureReport(unsigned char* data, std::size_t length) override
    {
        return m_node->getFeatureReport(data, length);
    }
    QString errorText() const override { return m_node->errorText(); }

private:
    std::shared_ptr<HidrawSharedNode> m_node;
    int m_reader;
};

// Leaves the device key out; sharedNode() compares that separately before it reuses a node.
bool sameInterface(const HidrawNodeIdentity& a, const HidrawNodeIdentity& b)
{
    return a.vendorId == b.vendorId && a.productId == b.productId
        && a.interfaceNumber == b.interfaceNumber;
}

QString describe(const HidrawNodeIdentity& identity)
{
    // Ids are padded to four hex digits, as in "12ab:0034 interface 1".
    return QStringLiteral("%1:%2 interface %3")
        .arg(identity.vendorId, 4, 16, QLatin1Char('0'))
        .arg(identity.productId, 4, 16, QLatin1Char('0'))
        .arg(identity.interfaceNumber);
}

} // namespace

HidrawBackend::HidrawBackend(std::unique_ptr<HidrawNodeBackend> nodes) : m_nodes(std::move(nodes)) {}

HidrawBackend::~HidrawBackend() = default;

int HidrawBackend::init()
{
    return m_nodes->init();
}

int HidrawBackend::exit()
{
    return m_nodes->exit();
}

QList<HidDeviceInfo> HidrawBackend::enumerate(quint16 vendorId, quint16 productId)
{
    return m_paths.present(m_nodes->enumerateNodes(vendorId, productId), vendorId, productId);
}

std::shared_ptr<HidrawSharedNode> HidrawBackend::sharedNode(const HidrawPathLayer::Entry& entry)
{
    // Held across the opening too, so two threads that ask for the same node cannot both find it
    // missing and open it twice.
    QMutexLocker lock(&m_mutex);
    if (std::shared_ptr<HidrawSharedNode> shared = m_open.value(entry.node).lock()) {
        // The node stays open for the device it was opened for; another device
        // under the same name gets a node of its own.
        if (!shared->hasFailed() && sameInterface(shared->identity(), entry.identity)
            && shared->identity().deviceKey == entry.identity.deviceKey)
            return shared;
    }
    std::unique_ptr<HidrawNode> node = m_nodes->openNode(entry.node);
    if (!node) {
        // Written directly because m_mutex is already held; setError() would lock it again.
        m_error = m_nodes->errorText();
        return nullptr;
    }
    // The name may have passed to another device since the listing, so the opened node itself is
    // asked who it is.
    const HidrawNodeIdentity found = node->identity();
    if (!sameInterface(found, entry.identity)) {
        // Both ids are 0 when the node backend could not settle the identity, for example because
        // its two handles named different devices.
        if (found.vendorId == 0 && found.productId == 0)
            m_error = QStringLiteral("cannot tell which device %1 belongs to; not opened")
                          .arg(QString::fromUtf8(entry.node));
        else
            m_error = QStringLiteral("%1 now belongs to %2, not to %3 that the path was listed "
                                     "for; not opened")
                          .arg(QString::fromUtf8(entry.node), describe(found),
                               describe(entry.identity));
        qWarning().noquote() << m_error;
        return nullptr;
    }
    auto shared = std::make_shared<HidrawSharedNode>(std::move(node), entry.node, entry.descriptor);
    // Replaces an entry that has expired, failed or belongs to another device. Connections on the
    // old node keep it alive through their own pointers.
    m_open.insert(entry.node, shared);
    return shared;
}

std::shared_ptr<HidrawSharedNode> HidrawBackend::wholeNode(const QByteArray& node)
{
    QMutexLocker lock(&m_mutex);
    if (std::shared_ptr<HidrawSharedNode> shared = m_open.value(node).lock()) {
        if (!shared->hasFailed())
            return shared;
    }
    std::unique_ptr<HidrawNode> opened = m_nodes->openNode(node);
    if (!opened) {
        m_error = m_nodes->errorText();
        return nullptr;
    }
    // Only a name is known here, so the node gets no descriptor. It enters the same map, where a
    // later request for this name can find it.
    auto shared = std::make_shared<HidrawSharedNode>(std::move(opened), node, nullptr);
    m_open.insert(node, shared);
    return shared;
}

std::unique_ptr<HidConnection> HidrawBackend::openPath(const QByteArray& path)
{
    if (!HidrawPathLayer::isWindowsForm(path)) {
        // A node named directly reads as the kernel delivers it: every report.
        std::shared_ptr<HidrawSharedNode> node = wholeNode(path);
        if (!node)
            return nullptr;
        return std::make_unique<HidrawCollectionConnection>(node, HidrawSharedNode::WholeNode);
    }
    HidrawPathLayer::Entry entry;
    if (!m_paths.find(path, &entry)) {
        // A path from an earlier run or from a listing for other ids: list the
        // devices again to learn it.
        enumerate(0, 0);
        if (!m_paths.find(path, &entry)) {
            setError(QStringLiteral("no HID device at %1").arg(QString::fromUtf8(path)));
            return nullptr;
        }
    }
    // On failure sharedNode() has set the error text already.
    std::shared_ptr<HidrawSharedNode> node = sharedNode(entry);
    if (!node)
        return nullptr;
    return std::make_unique<HidrawCollectionConnection>(node, entry.collection);
}

std::unique_ptr<HidConnection> HidrawBackend::open(quint16 vendorId, quint16 productId,
                                                   const QString& serialNumber)
{
    // As on Windows: the first collection of the first interface that matches.
    for (const HidDeviceInfo& info : enumerate(vendorId, productId)) {
        // An empty serial number accepts the first entry. The first match decides the result: if
        // it cannot be opened, later ones are not tried.
        if (serialNumber.isEmpty() || info.serialNumber == serialNumber)
            return openPath(info.path);
    }
    setError(QStringLiteral("no HID device %1:%2")
                 .arg(vendorId, 4, 16, QLatin1Char('0'))
                 .arg(productId, 4, 16, QLatin1Char('0')));
    return nullptr;
}

QString HidrawBackend::errorText() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

void HidrawBackend::setError(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_error = text;
}

int HidrawBackend::countPresent(quint16 vendorId)
{
    return m_nodes->countPresent(vendorId);
}

int HidrawBackend::openNodes() const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const auto& node : m_open) {
        // Entries of closed nodes stay in the map until the same name is opened again, so its size
        // alone would count too many.
        if (!node.expired())
            ++count;
    }
    return count;
}

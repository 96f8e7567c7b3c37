/*
 * Keeps the simulated bus: the list of devices, a map from hidraw number to device and interface,
 * and the successors of replaced devices that have yet to appear. Devices get their numbers when
 * listed; enumerateNodes() reports them and moves pending devices forward, and openNode() turns a
 * node name into a file that passes its calls to the device. One mutex guards the lists and
 * counters, and methods with the Locked suffix expect it to be held. While a thread is adding
 * devices, other threads that look at the bus wait for it.
 */
#include "SimHidrawNodes.h"

#include "SimDevice.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QByteArray nodeName(int number)
{
    return QByteArrayLiteral("/dev/hidraw") + QByteArray::number(number);
}

// The sizeof counts the terminating null, hence the minus one: "/dev/hidraw12" is cut after 11
// characters and gives 12. Any other name gives -1, which is no key in m_nodes because numbers
// start at 0.
int nodeNumber(const QByteArray& node)
{
    bool ok = false;
    const int number = node.mid(int(sizeof "/dev/hidraw") - 1).toInt(&ok);
    return node.startsWith("/dev/hidraw") && ok ? number : -1;
}

// Built from the object's address, so the interfaces of one device share a key and two living
// devices differ.
QString deviceKey(const SimDevice* device)
{
    return QStringLiteral("sim-device-%1").arg(quintptr(device), 0, 16);
}

// One open file of a simulated node; it keeps the device alive while open, as
// a real file keeps a vanished device's node until it is closed.
class SimHidrawFile : public HidrawNode
{
public:
    // `file` is the number that openFile() returned; this object owns it and closes it on
    // destruction.
    SimHidrawFile(std::shared_ptr<SimDevice> device, int interfaceNumber, int file)
        : m_device(std::move(device)), m_interfaceNumber(interfaceNumber), m_file(file)
    {
    }
    ~SimHidrawFile() override { m_device->closeFile(m_file); }

    HidrawNodeIdentity identity() const override
    {
        return {m_device->vendorId(), m_device->productId(), m_interfaceNumber,
                deviceKey(m_device.get())};
    }
    int write(const unsigned char* data, std::size_t length) override
    {
        return m_device->write(m_file, data, length);
    }
    int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override
    {
        return m_device->readTimeout(m_file, data, length, milliseconds);
    }
    int getInputReport(unsigned char* data, std::size_t length) override
    {
        return m_device->getInputReport(m_file, data, length);
    }
    int sendFeatureReport(const unsigned char* data, std::size_t length) override
    {
        return m_device->sendFeatureReport(m_file, data, length);
    }
    int getFeatureReport(unsigned char* data, std::size_t length) override
    {
        return m_device->getFeatureReport(m_file, data, length);
    }
    QString errorText() const override
    {
        // Derived from the device's presence, so a failure on a device that is still there has an
        // empty text.
        return m_device->isPresent() ? QString() : QStringLiteral("device disconnected");
    }

private:
    std::shared_ptr<SimDevice> m_device;
    int m_interfaceNumber;
    int m_file;
};

} // namespace

SimHidrawNodes::SimHidrawNodes() = default;
SimHidrawNodes::~SimHidrawNodes() = default;

void SimHidrawNodes::beginArrivals(std::thread::id adder)
{
    QMutexLocker lock(&m_mutex);
    m_arriving = true;
    m_adder = adder;
}

void SimHidrawNodes::endArrivals()
{
    QMutexLocker lock(&m_mutex);
    m_arriving = false;
    m_adder = std::thread::id();
    // Wakes all waiters, as several threads may be held up by the same arrivals.
    m_arrived.wakeAll();
}

void SimHidrawNodes::waitForArrivalsLocked() const
{
    // The loop covers wake-ups without cause and a new batch that began meanwhile. Waiting
    // releases m_mutex, which lets the adding thread in; that thread itself passes straight
    // through.
    while (m_arriving && std::this_thread::get_id() != m_adder)
        m_arrived.wait(&m_mutex);
}

void SimHidrawNodes::listLocked(std::shared_ptr<SimDevice> device)
{
    m_devices.push_back(std::move(device));
    // Numbers are given at once, so nodeOf() finds the device right after it was added.
    assignNodesLocked();
}

void SimHidrawNodes::unlistLocked(const std::shared_ptr<SimDevice>& device)
{
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
    // Removing the entries frees their numbers for later devices. Files that are open hold their
    // own reference and go on working with the device object.
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        if (it->device == device)
            it = m_nodes.erase(it);
        else
            ++it;
    }
}

// Existing entries are kept, so a device keeps its numbers while listed and repeated calls change
// nothing.
void SimHidrawNodes::assignNodesLocked()
{
    for (const auto& device : m_devices) {
        for (int interfaceNumber : device->interfaceNumbers()) {
            const bool known = std::any_of(m_nodes.cbegin(), m_nodes.cend(), [&](const Node& node) {
                return node.device == device && node.interfaceNumber == interfaceNumber;
            });
            if (known)
                continue;
            // Takes the lowest free number: with 0 and 2 in use, the next interface becomes 1.
            int number = 0;
            while (m_nodes.contains(number))
                ++number;
            m_nodes.insert(number, {device, interfaceNumber});
        }
    }
}

void SimHidrawNodes::addDevice(std::shared_ptr<SimDevice> device)
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    listLocked(std::move(device));
}

void SimHidrawNodes::removeDevice(const std::shared_ptr<SimDevice>& device)
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    unlistLocked(device);
}

void SimHidrawNodes::replaceDevice(const std::shared_ptr<SimDevice>& old,
                                   std::shared_ptr<SimDevice> successor, int absentEnumerations)
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    unlistLocked(old);
    // Without a successor this is a plain removal.
    if (!successor)
        return;
    // With a count of zero or less the successor is listed under the same lock, so no enumeration
    // can fall in between.
    if (absentEnumerations <= 0)
        listLocked(std::move(successor));
    else
        m_pending.push_back({std::move(successor), absentEnumerations});
}

int SimHidrawNodes::pendingDevices() const
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    return int(m_pending.size());
}

std::vector<std::shared_ptr<SimDevice>> SimHidrawNodes::devices() const
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    return m_devices;
}

QByteArray SimHidrawNodes::nodeOf(const SimDevice* device, int interfaceNumber) const
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        if (it->device.get() == device && it->interfaceNumber == interfaceNumber)
            return nodeName(it.key());
    }
    return {};
}

int SimHidrawNodes::init()
{
    // Does not wait for arrivals, unlike the calls that look at devices.
    QMutexLocker lock(&m_mutex);
    ++m_inits;
    return 0;
}

int SimHidrawNodes::exit()
{
    QMutexLocker lock(&m_mutex);
    ++m_exits;
    return 0;
}

QList<HidrawNodeInfo> SimHidrawNodes::enumerateNodes(quint16 vendorId, quint16 productId)
{
    QMap<int, Node> nodes;
    {
        QMutexLocker lock(&m_mutex);
        waitForArrivalsLocked();
        // Each enumeration brings a re-enumerating device one step closer;
        // one that asked for such a device and cannot find it yet is a miss.
        bool missed = false;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            // With absentEnumerations = 2, the first search lowers it to 1, the second to 0, and
            // the third lists the device and already reports it.
            if (it->absentEnumerations <= 0) {
                listLocked(std::move(it->device));
                it = m_pending.erase(it);
            } else {
                --it->absentEnumerations;
                // An id of 0 matches every device. A search for other ids lowers the count too but
                // is no miss.
                missed = missed
                    || ((!vendorId || it->device->vendorId() == vendorId)
                        && (!productId || it->device->productId() == productId));
                ++it;
            }
        }
        // One enumeration adds at most one miss, however many pending devices it asked for.
        if (missed)
            ++m_missedSearches;
        // Gives numbers to interfaces that a listed device has gained since the last call.
        assignNodesLocked();
        // The loop below works on this copy, because devices() locks m_mutex itself and the lock
        // has to be released before.
        nodes = m_nodes;
    }
    // Listed in the order the devices were added, as the tests expect of a bus.
    QList<HidrawNodeInfo> result;
    for (const auto& device : devices()) {
        // An absent device is left out of the result but keeps its numbers until it is removed
        // from the list.
        if (!device->isPresent())
            continue;
        if ((vendorId && device->vendorId() != vendorId)
            || (productId && device->productId() != productId))
            continue;
        for (int interfaceNumber : device->interfaceNumbers()) {
            // The map is ordered by node number, so the entry for this device and interface has to
            // be searched for. An interface that appeared after the copy was made has none and is
            // skipped.
            for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
                if (it->device != device || it->interfaceNumber != interfaceNumber)
                    continue;
                HidrawNodeInfo info;
                info.node = nodeName(it.key());
                info.vendorId = device->vendorId();
                info.productId = device->productId();
                info.serialNumber = device->serialNumber();
                info.releaseNumber = device->releaseNumber();
                info.manufacturer = device->manufacturer();
                info.product = device->productName();
                info.interfaceNumber = interfaceNumber;
                info.reportDescriptor = device->reportDescriptor(interfaceNumber);
                info.instance = device->instance(interfaceNumber);
                info.deviceKey = deviceKey(device.get());
                result.append(info);
            }
        }
    }
    return result;
}

std::unique_ptr<HidrawNode> SimHidrawNodes::openNode(const QByteArray& node)
{
    // A copy of the entry, whose shared pointer keeps the device alive if it is removed once the
    // lock is released.
    Node found;
    {
        QMutexLocker lock(&m_mutex);
        waitForArrivalsLocked();
        auto it = m_nodes.constFind(nodeNumber(node));
        if (it == m_nodes.constEnd()) {
            m_error = QStringLiteral("no node %1").arg(QString::fromUtf8(node));
            return nullptr;
        }
        found = it.value();
    }
    // Called without m_mutex, so opening a device does not hold up the rest of the bus. A negative
    // number means the device refused.
    const int file = found.device->openFile(found.interfaceNumber);
    if (file < 0) {
        QMutexLocker lock(&m_mutex);
        waitForArrivalsLocked();
        m_error = QStringLiteral("cannot open %1").arg(QString::fromUtf8(node));
        return nullptr;
    }
    return std::make_unique<SimHidrawFile>(found.device, found.interfaceNumber, file);
}

// The text of the last failed openNode(); a later success does not clear it.
QString SimHidrawNodes::errorText() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

int SimHidrawNodes::countPresent(quint16 vendorId)
{
    int count = 0;
    for (const auto& device : devices()) {
        // Counts interfaces, not devices: a present device with three interfaces adds 3. A
        // vendorId of 0 counts every vendor.
        if (device->isPresent() && (!vendorId || device->vendorId() == vendorId))
            count += device->interfaceNumbers().size();
    }
    return count;
}

int SimHidrawNodes::missedSearches() const
{
    QMutexLocker lock(&m_mutex);
    waitForArrivalsLocked();
    return m_missedSearches;
}

int SimHidrawNodes::initCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_inits;
}

int SimHidrawNodes::exitCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_exits;
}

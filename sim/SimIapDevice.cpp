/*
 * Moves one simulated chip between its application and boot-loader appearances, each a separate
 * device object, while the state that outlives a move sits in the shared Chip behind its own
 * mutex. attach() puts the first appearance on the bus; from then on acceptsWrite() looks up the
 * scripted fault of each boot-loader frame before it is handled, and reappearLocked() builds the
 * other appearance and hands it to the backend. The accessors only lock the chip and forward, so
 * they answer the same from either object.
 */
#include "SimIapDevice.h"

#include "SimHidBackend.h"

#include <QMutexLocker>

SimIapDevice::SimIapDevice(quint16 vendorId, quint16 productId, const QString& serialNumber,
                           std::shared_ptr<Chip> chip, bool bootLoaderAppearance)
    : SimDevice(vendorId, productId, serialNumber)
    , m_chip(std::move(chip))
    , m_bootLoaderAppearance(bootLoaderAppearance)
{
    // A silent boot loader costs the host its read time-out on the test clock.
    setReadsOnClock(true);
}

SimIapDevice::~SimIapDevice() = default;

void SimIapDevice::attach(SimHidBackend& backend, const std::shared_ptr<SimIapDevice>& device)
{
    {
        // The chip learns its backend and current appearance before the device is listed, so a
        // frame handled right after addDevice() finds both. The block ends the chip's lock before
        // the backend is called.
        QMutexLocker lock(&device->m_chip->mutex);
        device->m_chip->backend = &backend;
        device->m_chip->onBus = device;
        if (device->m_bootLoaderAppearance)
            device->m_chip->loader.enterBootLoader();
    }
    backend.addDevice(device);
}

std::shared_ptr<SimIapDevice> SimIapDevice::onBus() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->onBus.lock();
}

bool SimIapDevice::isBootLoaderFrame(int, const QByteArray&) const
{
    return m_bootLoaderAppearance;
}

bool SimIapDevice::acceptsWrite(int interfaceNumber, const QByteArray& report)
{
    // Reset first, so that a report that is not a boot-loader frame does not leave the previous
    // frame's fault in frameFault().
    m_frameFault = SimBootLoader::Fault::None;
    if (!isBootLoaderFrame(interfaceNumber, report))
        return true;
    QMutexLocker lock(&m_chip->mutex);
    // A fault scripted for this frame's number wins; the last-frame fault is asked for only when
    // that gives None.
    m_frameFault = m_chip->loader.takeFrame();
    if (m_frameFault == SimBootLoader::Fault::None && isLastFrame(report))
        m_frameFault = m_chip->loader.lastFrameFault();
    if (m_frameFault == SimBootLoader::Fault::Vanish) {
        unplugLocked();
        return false;
    }
    // Stall and Reset let the write succeed; the handler acts on them through frameFault().
    return !(m_frameFault == SimBootLoader::Fault::Fail && failRefusesWrite());
}

void SimIapDevice::reappearLocked(bool bootLoader, bool closeFiles)
{
    // Needs an object owned by a shared_ptr.
    std::shared_ptr<SimIapDevice> self = shared_from_this();
    std::shared_ptr<SimIapDevice> successor = makeAppearance(bootLoader);
    SimHidBackend* backend = nullptr;
    {
        QMutexLocker lock(&m_chip->mutex);
        m_chip->onBus = successor;
        backend = m_chip->backend;
    }
    if (closeFiles)
        unplugLocked();
    // An appearance that was never attached has no backend: onBus() still moves to the successor,
    // but nothing is replaced on a bus.
    if (backend)
        backend->replaceDevice(self, successor, 1);
}

void SimIapDevice::scriptFault(int frame, SimBootLoader::Fault fault)
{
    QMutexLocker lock(&m_chip->mutex);
    m_chip->loader.scriptFault(frame, fault);
}

void SimIapDevice::scriptLastFrameFault(SimBootLoader::Fault fault)
{
    QMutexLocker lock(&m_chip->mutex);
    m_chip->loader.scriptLastFrameFault(fault);
}

void SimIapDevice::clearFaults()
{
    QMutexLocker lock(&m_chip->mutex);
    m_chip->loader.clearFaults();
}

QList<QByteArray> SimIapDevice::acceptedFrames() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.acceptedFrames();
}

void SimIapDevice::clearRecord()
{
    QMutexLocker lock(&m_chip->mutex);
    m_chip->loader.clearRecord();
}

int SimIapDevice::framesTaken() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.framesTaken();
}

QByteArray SimIapDevice::flash() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.flash();
}

QByteArray SimIapDevice::runningImage() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.runningImage();
}

bool SimIapDevice::inBootLoader() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.inBootLoader();
}

int SimIapDevice::restarts() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->loader.restarts();
}

int SimIapDevice::enterCommands() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->enterCommands;
}

int SimIapDevice::badFrames() const
{
    QMutexLocker lock(&m_chip->mutex);
    return m_chip->badFrames;
}

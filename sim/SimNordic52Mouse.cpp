/*
 * Moves a mouse between its HID side and a serial boot loader, and back once a new image runs. An
 * enter command takes the HID side off the bus, puts m_dfu in its boot loader and opens the port;
 * the bytes the host writes there reach portReceived() on the port's reader thread, which sends
 * the answers and acts on what m_dfu reports as pending. m_dfuMutex guards m_dfu, m_port and the
 * count of enter commands, and is released before a port is plugged in, written to or destroyed.
 */
#include "SimNordic52Mouse.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"
#include "SimSerialPort.h"

#include <QMutexLocker>

#include <chrono>
#include <thread>

using namespace SimMemoryFrames;

SimNordic52Mouse::SimNordic52Mouse(quint16 vendorId, quint16 productId,
                                   const QString& serialNumber, quint8 prefix)
    : SimMouse(vendorId, productId, serialNumber, prefix)
{
}

SimNordic52Mouse::~SimNordic52Mouse()
{
    // The port's reader ends before the mouse it hands bytes to.
    std::unique_ptr<SimSerialPort> port;
    {
        // The port leaves m_port under the lock but is destroyed after it: a reader in
        // portReceived() may be waiting for this same lock, and ending the port while holding it
        // could block for ever. A reader that gets the lock afterwards finds m_port null and
        // returns without sending.
        QMutexLocker lock(&m_dfuMutex);
        port = std::move(m_port);
    }
    port.reset();
}

std::shared_ptr<SimDevice> SimNordic52Mouse::fromScenario(const QJsonObject& description)
{
    auto mouse = std::make_shared<SimNordic52Mouse>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)));
    applyScenario(*mouse, description);
    if (description.contains("image")) {
        const QByteArray image = QByteArray::fromHex(description.value("image").toString().toLatin1());
        // Flash and running image get the same bytes, so the mouse starts out running what its
        // flash holds. Without an "image" entry the boot loader keeps its initial state.
        mouse->editBootLoader([&image](SimNrfDfuBootLoader& dfu) {
            dfu.loader().setFlash(image);
            dfu.loader().setRunningImage(image);
        });
    }
    return mouse;
}

void SimNordic52Mouse::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("mouse-nrf52"), &SimNordic52Mouse::fromScenario);
}

// The callback runs with m_dfuMutex held, so it must keep to the boot loader it is given: calling
// framesTaken() or another locking member of this mouse from it would lock the same non-recursive
// mutex twice and hang.
void SimNordic52Mouse::editBootLoader(const std::function<void(SimNrfDfuBootLoader&)>& edit)
{
    QMutexLocker lock(&m_dfuMutex);
    edit(m_dfu);
}

QByteArray SimNordic52Mouse::runningImage() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.loader().runningImage();
}

quint32 SimNordic52Mouse::runningVersion() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.runningVersion();
}

int SimNordic52Mouse::framesTaken() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.loader().framesTaken();
}

QList<QByteArray> SimNordic52Mouse::acceptedFrames() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.loader().acceptedFrames();
}

int SimNordic52Mouse::badFrames() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.badFrames();
}

bool SimNordic52Mouse::inBootLoader() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.loader().inBootLoader();
}

int SimNordic52Mouse::restarts() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_dfu.loader().restarts();
}

int SimNordic52Mouse::enterCommands() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_enterCommands;
}

QString SimNordic52Mouse::portName() const
{
    QMutexLocker lock(&m_dfuMutex);
    return m_port ? m_port->portName() : QString();
}

// The half-done session is dropped in both cases. The port returns under the product id it had, so
// a mouse sent off by the wireless command shows 0x3003 again; 0x3044 serves when no port was ever
// opened.
void SimNordic52Mouse::plugBackIn(bool inBootLoader)
{
    quint16 productId = WiredBootLoaderPid;
    {
        QMutexLocker lock(&m_dfuMutex);
        m_dfu.loseSession();
        if (m_port)
            productId = m_port->productId();
        if (!inBootLoader)
            m_dfu.loader().leaveBootLoader();
    }
    if (inBootLoader)
        openPort(productId);
    else
        plugIn();
}

// Follows the same steps as an enter command, but leaves enterCommands() as it is, and takes the
// HID side off with unplug() since no report is being handled here.
void SimNordic52Mouse::enterBootLoader(quint16 portProductId)
{
    unplug();
    {
        QMutexLocker lock(&m_dfuMutex);
        m_dfu.loseSession();
        m_dfu.loader().enterBootLoader();
    }
    openPort(portProductId);
}

bool SimNordic52Mouse::handleFamilyCommand(const QByteArray& report)
{
    // The wired command needs both the mouse's prefix and 0xA8; the wireless one is known by 0xB1
    // in the prefix's place. The mode byte is not looked at, and other reports go on to the
    // generic mouse.
    const bool wired = quint8(report.at(PrefixByte)) == prefix()
                       && quint8(report.at(CommandByte)) == WiredEnterCommand;
    const bool wireless = quint8(report.at(PrefixByte)) == WirelessEnterCommand;
    if (!wired && !wireless)
        return SimMouse::handleFamilyCommand(report);
    // The mouse restarts into its boot loader without answering.
    unplugLocked();
    {
        QMutexLocker lock(&m_dfuMutex);
        ++m_enterCommands;
        m_dfu.loseSession();
        m_dfu.loader().enterBootLoader();
    }
    openPort(wired ? WiredBootLoaderPid : WirelessBootLoaderPid);
    return true;
}

// A port keeps one product id for life, so a different id needs a new object, while the same id
// plugs the existing one in again. For example, a wireless command after a wired one replaces the
// 0x3044 port with a 0x3003 port.
void SimNordic52Mouse::openPort(quint16 productId)
{
    std::unique_ptr<SimSerialPort> old;
    SimSerialPort* port = nullptr;
    {
        QMutexLocker lock(&m_dfuMutex);
        if (!m_port || m_port->productId() != productId) {
            old = std::move(m_port);
            m_port = std::make_unique<SimSerialPort>(
                vendorId(), productId, [this](const QByteArray& bytes) { portReceived(bytes); });
        }
        port = m_port.get();
    }
    // The old port's reader may wait for the boot loader's lock.
    old.reset();
    port->plugIn();
}

void SimNordic52Mouse::portReceived(const QByteArray& bytes)
{
    QList<QByteArray> answers;
    bool restart = false;
    bool reset = false;
    bool vanish = false;
    int split = 0;
    quint32 version = 0;
    SimSerialPort* port = nullptr;
    {
        // Everything the later steps need is copied in one locked section, and the pending flags
        // are cleared there so that the next bytes don't repeat a restart, reset or vanish.
        // Sending and waiting then happen without the lock, leaving the readers free to look at
        // the boot loader meanwhile.
        QMutexLocker lock(&m_dfuMutex);
        answers = m_dfu.receive(bytes);
        restart = m_dfu.restartPending();
        reset = m_dfu.resetPending();
        vanish = m_dfu.vanishPending();
        m_dfu.clearPending();
        split = m_dfu.answerSplit();
        version = m_dfu.runningVersion();
        port = m_port.get();
    }
    if (!port)
        return;
    for (const QByteArray& answer : answers) {
        // A split must leave bytes on both sides: with a split of 3, a 10-byte answer goes out as
        // 3 and 7 bytes, while a 3-byte answer goes out whole.
        if (split > 0 && split < answer.size()) {
            port->send(answer.left(split));
            // The rest follows on the line a little later, as a separate read.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            port->send(answer.mid(split));
        } else {
            port->send(answer);
        }
    }
    if (restart) {
        // The new image runs: the boot loader's port goes once its answer is
        // out, and the mouse comes back.
        port->waitUntilRead(ReadWaitMs);
        port->unplug();
        // The version is set before the mouse is plugged in, so a host that finds it on the bus
        // again can't read the old one.
        setFirmwareVersion(qint32(version));
        plugIn();
    } else if (reset) {
        // The device re-enumerates, still in its boot loader: a new port.
        port->plugIn();
    } else if (vanish) {
        port->unplug();
    }
}

/*
 * Ties an SMP boot loader to a serial port in both directions: bytes from the port go to
 * receive(), answers go back through send(), and the boot loader's loss events become unplugging
 * and plugging of the port.
 */
#include "SimSmpSerialDevice.h"

#include "SimSerialPort.h"

SimSmpSerialDevice::SimSmpSerialDevice(const QByteArray& runningImage,
                                       const QByteArray& runningHash, quint16 vendorId,
                                       quint16 productId)
    : m_loader(std::make_unique<SimSmpBootLoader>(runningImage, runningHash))
{
    SimSmpBootLoader* loader = m_loader.get();
    m_port = std::make_unique<SimSerialPort>(vendorId, productId,
                                             [loader](const QByteArray& bytes) {
                                                 loader->receive(bytes);
                                             });
    SimSerialPort* port = m_port.get();
    // Set only now because the callback holds a plain pointer to the port, which has to exist
    // first.
    m_loader->setOutput([port](const QByteArray& bytes) { port->send(bytes); });
    m_loader->setLost([this, port](SimBootLoader::Fault fault) {
        if (fault == SimBootLoader::Fault::None) {
            // The reset: the boot loader restarts once its answer was read.
            port->unplugOnceRead(AnswerReadMs);
            if (m_restarted)
                m_restarted();
            return;
        }
        port->unplug();
        if (fault == SimBootLoader::Fault::Reset)
            port->plugIn();
    });
}

SimSmpSerialDevice::~SimSmpSerialDevice()
{
    // The port goes first, while the boot loader and m_restarted, which its callbacks reach
    // through plain pointers, are still alive.
    m_port.reset();
}

void SimSmpSerialDevice::setRestarted(std::function<void()> restarted)
{
    m_restarted = std::move(restarted);
}

bool SimSmpSerialDevice::plugIn()
{
    return m_port->plugIn();
}

void SimSmpSerialDevice::unplug()
{
    m_port->unplug();
}

bool SimSmpSerialDevice::isPlugged() const
{
    return m_port->isPlugged();
}

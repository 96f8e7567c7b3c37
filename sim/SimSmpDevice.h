#pragma once

#include "SimSmpBootLoader.h"
#include "SimSmpSerialDevice.h"
#include "SimWchRelay.h"

#include <QMutexLocker>

#include <memory>
#include <utility>

// A Zorvi device (a mouse, a station: `Device`) whose chip updates through
// an SMP boot loader. The device takes the boot-loader command on HID (the
// command with its mode byte, wired or wireless); then:
// - serial: the device leaves the bus and its boot loader appears as the USB
//   serial port 0x1A86:0xFE0C (a pseudo-terminal, SimSerialPort); after the
//   reset that ends an update the port goes and the device returns, running
//   the new image. Reset re-enumerates the port, Vanish takes it away;
// - bridge: the device's WCH HID-to-serial bridge stays on the bus and
//   relays the boot loader's lines (addBridge() adds its collections);
//   Reset and Vanish take the whole device off the bus.
template <class Device>
class SimSmpDevice : public Device
{
public:
    enum class Method { Serial, Bridge };

    template <class... Args>
    SimSmpDevice(Method method, const QByteArray& runningImage, const QByteArray& runningHash,
                 Args&&... args)
        : Device(std::forward<Args>(args)...)
        , m_method(method)
    {
        if (method == Method::Serial) {
            m_serial = std::make_unique<SimSmpSerialDevice>(runningImage, runningHash);
            m_serial->setRestarted([this] { this->plugIn(); });
        } else {
            m_loader = std::make_unique<SimSmpBootLoader>(runningImage, runningHash);
            m_loader->setOutput([this](const QByteArray& bytes) {
                m_relay.sendOutput(bytes, [this](const QByteArray& report) {
                    this->pushLocked(m_inputPath, report);
                });
            });
            m_loader->setLost([this](SimBootLoader::Fault fault) {
                if (fault != SimBootLoader::Fault::None)
                    this->unplugLocked();
            });
        }
    }
    ~SimSmpDevice() override { m_serial.reset(); }

    // The bridge's relay collections on their own interface; the device's
    // command and report collections stay as they were.
    void addBridge(int interfaceNumber)
    {
        const QByteArray command = this->commandPath();
        const QByteArray report = this->reportPath();
        this->addInterface(interfaceNumber, SimWchRelay::collections());
        for (const SimCollection& collection : this->collections()) {
            if (collection.interfaceNumber == interfaceNumber
                && collection.usage == SimWchRelay::InputUsage)
                m_inputPath = collection.path;
        }
        this->setCommandPath(command);
        this->setReportPath(report);
        this->setReadsOnClock(true);
    }

    SimSmpBootLoader& bootLoader() { return m_serial ? m_serial->bootLoader() : *m_loader; }
    // The boot loader's port (serial method).
    SimSmpSerialDevice* serialBootLoader() { return m_serial.get(); }
    int bootLoaderCommands() const
    {
        QMutexLocker lock(&this->pumpMutex());
        return m_commands;
    }

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override
    {
        if (!isBootLoaderCommand(report)) {
            Device::handleOutputReport(path, report);
            return;
        }
        ++m_commands;
        bootLoader().resetSession();
        if (m_method == Method::Serial) {
            // The chip restarts into its boot loader: the device leaves, the
            // boot loader's port comes.
            this->unplugLocked();
            m_serial->plugIn();
            return;
        }
        m_relay.clearLine();
        m_relay.sendStatus([this](const QByteArray& status) { this->pushLocked(m_inputPath, status); });
    }

    void handleFeatureReport(const QByteArray& report) override
    {
        if (m_method != Method::Bridge || report.isEmpty()
            || quint8(report.at(0)) != SimWchRelay::RelayId) {
            Device::handleFeatureReport(report);
            return;
        }
        m_relay.takeFeature(
            report,
            [this](const QByteArray& ack) { this->setFeatureAnswerLocked(SimWchRelay::RelayId, ack); },
            *m_loader);
    }

private:
    // The boot-loader command with its mode byte: A8 behind the wired
    // prefix, B1 on the wireless link.
    static bool isBootLoaderCommand(const QByteArray& report)
    {
        return report.size() > 3
               && (quint8(report.at(2)) == 0xA8 || quint8(report.at(1)) == 0xB1);
    }

    Method m_method;
    std::unique_ptr<SimSmpSerialDevice> m_serial;
    std::unique_ptr<SimSmpBootLoader> m_loader;
    SimWchRelay m_relay;
    QByteArray m_inputPath;
    int m_commands = 0;
};

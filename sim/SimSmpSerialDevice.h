#pragma once

#include "SimSmpBootLoader.h"

#include <functional>
#include <memory>

class SimSerialPort;

// An SMP boot loader on its USB serial port (the pseudo-terminal of
// SimSerialPort under 0x1A86:0xFE0C by default): Reset takes the port off
// and brings a new one, as a boot loader that restarts re-enumerates; Vanish
// takes it off until plugIn(); after the reset request the boot loader
// answers, leaves once the answer was read, and the device runs its new image.
class SimSmpSerialDevice
{
public:
    // How long the boot loader waits for its reset answer to be read.
    static constexpr int AnswerReadMs = 5000;

    SimSmpSerialDevice(const QByteArray& runningImage, const QByteArray& runningHash,
                       quint16 vendorId = 0x1A86, quint16 productId = 0xFE0C);
    ~SimSmpSerialDevice();

    SimSmpBootLoader& bootLoader() { return *m_loader; }
    // Called on the port's thread once the port has gone after the reset
    // that ends an update (the device then runs its new image).
    void setRestarted(std::function<void()> restarted);
    bool plugIn();
    void unplug();
    bool isPlugged() const;

private:
    std::unique_ptr<SimSmpBootLoader> m_loader;
    std::unique_ptr<SimSerialPort> m_port;
    std::function<void()> m_restarted;
};

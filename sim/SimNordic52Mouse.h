#pragma once

#include "SimMouse.h"
#include "SimNrfDfuBootLoader.h"

#include <QMutex>

#include <functional>
#include <memory>

class SimSerialPort;

// A mouse on an nRF52 whose boot loader updates it over a USB serial port (the
// KX9PRO models, chip type 9): the generic mouse map on HID, and the
// boot-loader command of its protocol (wired: prefix, 0xA8; wireless: 0xB1,
// each with a mode byte) sends it off the bus; its nRF5 serial DFU boot loader
// (SimNrfDfuBootLoader) then shows as a serial port under the maker's vendor id
// and product id 0x3044 (0x3003 after the wireless command). When the boot
// loader activates a new image, the port goes and the mouse comes back on HID,
// running the image, with the version of its init packet.
//
// A fault that resets the boot loader takes the port away and brings a new one
// (the device re-enumerates, still in its boot loader); Vanish takes the port
// away until plugBackIn().
class SimNordic52Mouse : public SimMouse
{
public:
    static constexpr quint16 WiredBootLoaderPid = 0x3044;
    static constexpr quint16 WirelessBootLoaderPid = 0x3003;
    static constexpr quint8 WiredEnterCommand = 0xA8;
    static constexpr quint8 WirelessEnterCommand = 0xB1;
    // How long the boot loader lets the host read its last answer.
    static constexpr int ReadWaitMs = 5000;

    SimNordic52Mouse(quint16 vendorId, quint16 productId, const QString& serialNumber,
                     quint8 prefix);
    ~SimNordic52Mouse() override;

    // The scenario family "mouse-nrf52": the entries of the family "mouse", and
    // "image" (hex: the image the mouse runs).
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

    // The boot loader, under its lock (faults, sizes, line faults, state).
    void editBootLoader(const std::function<void(SimNrfDfuBootLoader&)>& edit);
    // Reads of the boot loader, each under its lock.
    QByteArray runningImage() const;
    quint32 runningVersion() const;
    int framesTaken() const;
    QList<QByteArray> acceptedFrames() const;
    int badFrames() const;
    bool inBootLoader() const;
    int restarts() const;
    int enterCommands() const;
    // The boot loader's port (its /dev/pts path) while it is listed.
    QString portName() const;
    // After a vanish: the device is plugged in again, still in its boot loader
    // (its port comes back) or, with `inBootLoader` false, starting the image
    // it ran before the update (an update is only taken when it is activated).
    void plugBackIn(bool inBootLoader);
    // The device waits in its boot loader, as after a failed update, without
    // the command (its HID side is gone, its port listed).
    void enterBootLoader(quint16 portProductId = WiredBootLoaderPid);

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    // Bytes the host wrote to the port, on the port's reader thread.
    void portReceived(const QByteArray& bytes);
    void openPort(quint16 productId);

    mutable QMutex m_dfuMutex;
    SimNrfDfuBootLoader m_dfu;
    int m_enterCommands = 0;
    std::unique_ptr<SimSerialPort> m_port;
};

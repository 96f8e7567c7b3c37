#pragma once

// Shared by the device management tests: simulated devices of real models behind
// the HID seam, found by the real enumeration and opened through the real
// transport, on a fake clock.

#include "BaseDevice.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "DeviceHandler.h"
#include "HidDeviceSource.h"
#include "PipelineDeviceSource.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The pipeline's records without its poll thread: the tests poll themselves.
class PolledPipelineSource : public PipelineDeviceSource
{
public:
    using PipelineDeviceSource::PipelineDeviceSource;
    void start() override {}
};

struct DevicesTestRig
{
    // Product ids of the model table used by the tests.
    static constexpr quint16 Kx9ProWired = 0x418A;
    static constexpr quint16 Kx9ProReceiver = 0x185A;
    static constexpr quint16 Kx9Pro4kReceiver = 0x1601;
    static constexpr quint16 Lw760Wired = 0x4500;
    static constexpr quint16 Lw760Receiver = 0x1870;
    static constexpr quint16 Y700diy98Wired = 0x4805;
    static constexpr quint16 Tz6Receiver = 0x7203;
    static constexpr quint16 Nqr8PlusStation = 0x144D;
    static constexpr quint16 Rqm612Wired = 0x460A;

    DevicesTestRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~DevicesTestRig()
    {
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // Command prefixes: devices on their cable, and receivers and screen stations.
    static constexpr quint8 WiredPrefix = 0xFF;
    static constexpr quint8 ReceiverPrefix = 0xA5;

    // A simulated device of the model with this product id on its command interface.
    std::shared_ptr<SimMemoryDevice> plug(quint16 pid, const QString& serial, int iface = 1,
                                          QList<quint16> usages = {0x0E, 0x02}, quint8 prefix = WiredPrefix)
    {
        auto device = std::make_shared<SimMemoryDevice>(0x24AE, pid, serial, prefix);
        device->setProductName(serial);
        device->addInterface(iface, usages);
        backend.addDevice(device);
        return device;
    }
    // The headset's receiver carries its commands on its third collection.
    std::shared_ptr<SimMemoryDevice> plugHeadsetReceiver(const QString& serial)
    {
        return plug(Tz6Receiver, serial, 0, {0x80, 0x81, 0x01, 0x0C}, ReceiverPrefix);
    }
    void unplug(const std::shared_ptr<SimMemoryDevice>& device) { backend.removeDevice(device); }

    // Scans and waits until every listed device object reported that it opened.
    static bool scanAndOpen(HidDeviceSource& source)
    {
        source.scan();
        return QTest::qWaitFor([&source] {
            for (const DeviceRecordEntry& entry : source.deviceRecords()) {
                if (!entry.info.isOpen)
                    return false;
            }
            return true;
        }, TestWait::Ms);
    }

    // One poll of the pipeline's enumeration on this thread (the rebuild runs at
    // once), then waits until every record reported that its device opened.
    static bool scanAndOpen(PipelineDeviceSource& source)
    {
        source.handler()->pollOnce();
        return QTest::qWaitFor([&source] {
            for (const DeviceRecordEntry& entry : source.deviceRecords()) {
                if (!entry.info.isOpen)
                    return false;
            }
            return true;
        }, TestWait::Ms);
    }

    FakeClock clock;
    SimHidBackend backend;
};

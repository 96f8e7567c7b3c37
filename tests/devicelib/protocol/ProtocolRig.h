#pragma once

#include "BaseProtocol.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimProtocolDevice.h"
#include "UHid.h"

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <thread>

// What the command protocol reads of a device's DeviceInfoMap.
struct DeviceSpec
{
    QString connectType = QStringLiteral("wired");
    QString name = QStringLiteral("M100");
    int deviceType = 1;
    int chipType = 3;

    QVariantMap infoMap() const
    {
        return {{QStringLiteral("DeviceName"), name},
                {QStringLiteral("ConnectType"), connectType},
                {QStringLiteral("DeviceType"), deviceType},
                {QStringLiteral("ChipType"), chipType}};
    }
};
Q_DECLARE_METATYPE(DeviceSpec)

// One simulated device opened through the real UHid transport, with the
// protocol object a device object would create, on a fake clock.
class ProtocolRig
{
public:
    // `layout` gives the device its collections; by default one interface
    // with a command and a report collection.
    explicit ProtocolRig(const DeviceSpec& spec = {},
                         const std::function<void(SimProtocolDevice&)>& layout = {})
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        // The simulated memory answers behind the prefix that the protocol chooses.
        const BaseProtocol chosen(nullptr, spec.infoMap(), nullptr, nullptr, nullptr);
        device = std::make_shared<SimProtocolDevice>(0x24AE, 0x1001, QStringLiteral("SIM1"),
                                                     chosen.headerPrefix());
        // Its command collection carries the report id the chip uses.
        device->addCommandReportId(chosen.reportId());
        if (layout)
            layout(*device);
        else
            device->addInterface(1, QList<quint16>{1, 2});
        backend.addDevice(device);
        hid = std::make_unique<UHid>(&replyCondition, &replyMutex, &waiting);
        hid->openDevice(QString::fromUtf8(device->commandPath()),
                        QString::fromUtf8(device->reportPath()));
        protocol = std::make_unique<BaseProtocol>(hid.get(), spec.infoMap(), &replyCondition,
                                                  &replyMutex, &waiting);
        clock.resetWaits();
    }

    ~ProtocolRig()
    {
        stopListening();
        protocol.reset();
        hid.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // The listen loop on a thread of its own, as the device object runs it.
    void startListening()
    {
        listener = std::thread([this] { hid->listenDevice(); });
    }

    void stopListening()
    {
        if (!listener.joinable())
            return;
        hid->running = false;
        listener.join();
    }

    QList<QByteArray> written() const { return device->writtenReports(); }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimProtocolDevice> device;
    QWaitCondition replyCondition;
    QMutex replyMutex;
    bool waiting = false;
    std::unique_ptr<UHid> hid;
    std::unique_ptr<BaseProtocol> protocol;
    std::thread listener;
};

// The collections of a headset's interface 0: consumer control (volume keys,
// id 1), the report collection, the command collection whose reports carry the
// chip's id 0x55 both ways (replies are read there), and a data collection.
inline void headsetLayout(SimProtocolDevice& device)
{
    device.addInterface(0, {SimDevice::consumerCollection(0x01),
                            SimDevice::vendorCollection(0x0C, SimDevice::deviceReportIds()),
                            SimDevice::vendorCollection(0x01, {0x55}, {0x55}),
                            SimDevice::vendorCollection(0x02, {}, {0x41})});
    const QList<SimCollection> collections = device.collections();
    device.setCommandPath(collections.at(2).path);
    device.setReportPath(collections.at(1).path);
    device.setReplyCollection(collections.at(2).path);
}

// An ordinary device whose interface also has a consumer-control collection
// (id 3) before its command and report collections.
inline void consumerFirstLayout(SimProtocolDevice& device)
{
    const QList<quint8> commandIds = SimDevice::commandReportIds();
    device.addInterface(1, {SimDevice::consumerCollection(0x03),
                            SimDevice::vendorCollection(0x01, commandIds, commandIds),
                            SimDevice::vendorCollection(0x02, SimDevice::deviceReportIds())});
    device.setCommandPath(device.collections().at(1).path);
}

inline QByteArray hexFrame(const char* hex, int length = 0)
{
    QByteArray frame = QByteArray::fromHex(hex);
    if (frame.size() < length)
        frame.append(QByteArray(length - frame.size(), '\0'));
    return frame;
}

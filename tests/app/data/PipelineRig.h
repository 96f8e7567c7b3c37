#pragma once

// Shared by the pipeline tests: a fake clock and the simulator backend for the
// whole test, simulated devices of real models, and a mouse object opened on the
// simulated mouse through the real transport and command protocol.

#include "BaseDevice.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "Mouse.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "SimMouse.h"
#include "TestWait.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class PipelineRig
{
public:
    PipelineRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~PipelineRig()
    {
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // A simulated mouse of the generic memory map under a product id of the model table.
    std::shared_ptr<SimMouse> addMouse(quint16 pid, const QString& serial, int iface = 1)
    {
        auto sim = makeMouse(pid, serial, iface);
        backend.addDevice(sim);
        return sim;
    }
    // The same mouse, not yet on any bus.
    static std::shared_ptr<SimMouse> makeMouse(quint16 pid, const QString& serial, int iface = 1)
    {
        auto sim = std::make_shared<SimMouse>(0x24AE, pid, serial, 0xFF);
        sim->setProductName(serial);
        sim->addInterface(iface, {0x0E, 0x02});
        return sim;
    }
    std::shared_ptr<SimMemoryDevice> addMemoryDevice(quint16 pid, const QString& serial, int iface)
    {
        auto sim = std::make_shared<SimMemoryDevice>(0x24AE, pid, serial, 0xFF);
        sim->setProductName(serial);
        sim->addInterface(iface, {0x0E, 0x02});
        backend.addDevice(sim);
        return sim;
    }

    FakeClock clock;
    SimHidBackend backend;
};

// A mouse object of the named model opened on a simulated mouse.
class OpenMouse
{
public:
    OpenMouse(PipelineRig& rig, const QString& model = QStringLiteral("KX9PRO"), quint16 pid = 0x418A)
    {
        sim = rig.addMouse(pid, QStringLiteral("SIMMOUSE"));
        mouse = std::make_unique<Mouse>(model, QStringLiteral("wired"));
    }
    bool open()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                          QString(), QStringLiteral("wired"));
        return opened.wait(TestWait::Ms);
    }

    std::shared_ptr<SimMouse> sim;
    std::unique_ptr<Mouse> mouse;
};

// A value of a full read as compact JSON, to compare with the golden text.
inline QByteArray compact(const QVariant& value)
{
    return QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact);
}

#pragma once

// Shared by the headset tests: a simulated headset behind the simulator
// backend, and fakes for the audio endpoints, the registry, shared memory and
// programs, all installed for the whole process while the rig lives. The fake
// clock takes every command delay.

#include "FakeAudioEndpoints.h"
#include "FakeClock.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSharedMemory.h"
#include "HidBackend.h"
#include "SimHeadset.h"
#include "SimHidBackend.h"
#include "TestBytes.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class HeadsetRig
{
public:
    // "RQPR3": a chip type 6 headset (report id 6, replies fetched); "TZ6": the
    // kit-driven headset of chip type 12 (report id 0x55, replies on the command
    // collection).
    explicit HeadsetRig(const QString& model)
        : model(model)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        AudioEndpoints::install(&audio);
        Registry::install(&registry);
        SharedMemory::install(&memory);
        ProcessRunner::install(&programs);
        const bool kit = model == QLatin1String("TZ6");
        sim = std::make_shared<SimHeadset>(0x24AE, kit ? 0x7203 : 0x7200, QStringLiteral("SIMHS"), kit ? 0x55 : 0x06);
        sim->addHeadsetInterface(kit ? 0 : 3);
        if (kit)
            sim->answerOnCommandCollection();
        backend.addDevice(sim);
    }
    ~HeadsetRig()
    {
        ProcessRunner::install(nullptr);
        SharedMemory::install(nullptr);
        Registry::install(nullptr);
        AudioEndpoints::install(nullptr);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open(BaseDevice* device)
    {
        QSignalSpy opened(device, &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                           QString(), QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    QString model;
    FakeClock clock;
    SimHidBackend backend;
    FakeAudioEndpoints audio;
    FakeRegistry registry;
    FakeSharedMemory memory;
    FakeProcessRunner programs;
    std::shared_ptr<SimHeadset> sim;
};

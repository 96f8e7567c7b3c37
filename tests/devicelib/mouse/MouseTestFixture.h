#pragma once

// Shared by the mouse tests: a mouse class that shows its state to the tests, and
// a simulated mouse with the generic memory map that the mouse object opens
// through the real transport and command protocol. The fake clock takes every
// command delay, so no test sleeps.

#include "FakeClock.h"
#include "HidBackend.h"
#include "Mouse.h"
#include "MouseTestData.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestMouse : public Mouse
{
public:
    using Mouse::Mouse;

    int curDpiLevel() const { return m_curDpiLevel; }
    void setCurDpiLevel(int level) { m_curDpiLevel = level; }
    int curConfigId() const { return m_curConfigId; }
    void setCurConfigId(int id) { m_curConfigId = id; }
    int curReturnRate() const { return m_curReturnRate; }
    QVariantMap dpiListInfo() const { return m_dpiListInfo; }
    // Chip classes keep several configurations.
    void setMaxConfigNum(int count) { m_maxConfigNum = count; }
    void setMaxMacroBufLen(int length) { m_maxMacroBufLen = length; }
    quint32 currentBlockAddress() const { return m_currentBlockAddress; }
    quint32 sensorModeAddress() const { return m_sensorModeAddress; }
    quint32 keyTableAddress() const { return m_keyTableAddress; }
    quint32 pidAddress() const { return m_pidAddr; }
    quint32 configStride() const { return m_configStride; }
    quint32 macroNameAddress() const { return m_macroNameAddr; }
    int configAddCalls = 0;
    int lastConfigAdd = 0;
    int getCurConfigAdd(int configNo) override
    {
        ++configAddCalls;
        lastConfigAdd = configNo;
        return Mouse::getCurConfigAdd(configNo);
    }
};

// One memory transfer as the mouse received it.
struct MemoryCommand
{
    quint8 command = 0;
    int count = 0;
    quint32 address = 0;
    QByteArray data; // the count data bytes of a write
};

class MouseRig
{
public:
    // The model name is not in the model table: chip type 0, report id 0xBA and the
    // prefix of the connection type.
    explicit MouseRig(const QString& connectType = QStringLiteral("wired"),
                      const QString& model = QStringLiteral("ZV Test Mouse"))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        const quint8 prefix = connectType == QLatin1String("wired") ? 0xFF
            : connectType == QLatin1String("ble")                  ? 0xA6
                                                                    : 0xA5;
        sim = std::make_shared<SimMouse>(0x24AE, 0x1001, QStringLiteral("SIMMOUSE"), prefix);
        sim->addInterface(1, {1, 2});
        backend.addDevice(sim);
        mouse = std::make_unique<TestMouse>(model, connectType);
    }
    ~MouseRig()
    {
        mouse.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()),
                          QString::fromUtf8(sim->reportPath()), QString(),
                          QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    QByteArray mem(quint32 address, int count) const { return sim->memory(address, count); }
    void set(quint32 address, const QByteArray& data) { sim->setMemory(address, data); }

    // Every memory command sent since the last clear, oldest first.
    QList<MemoryCommand> memoryCommands(quint8 only = 0) const
    {
        QList<MemoryCommand> commands;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() < 8)
                continue;
            MemoryCommand c;
            c.command = quint8(report.at(2));
            if (c.command != SimMemoryDevice::ReadMemory && c.command != SimMemoryDevice::WriteMemory)
                continue;
            if (only && c.command != only)
                continue;
            c.count = quint8(report.at(3));
            for (int i = 3; i >= 0; --i)
                c.address = (c.address << 8) | quint8(report.at(4 + i));
            if (c.command == SimMemoryDevice::WriteMemory)
                c.data = report.mid(8, c.count);
            commands.append(c);
        }
        return commands;
    }
    QList<MemoryCommand> writes() const { return memoryCommands(SimMemoryDevice::WriteMemory); }
    QList<MemoryCommand> reads() const { return memoryCommands(SimMemoryDevice::ReadMemory); }
    int reportCount() const { return sim->writtenReports().size(); }
    void clear() { sim->clearWrittenReports(); }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimMouse> sim;
    std::unique_ptr<TestMouse> mouse;
};

// Opens the rig or fails the test.
#define OPEN_RIG(rig) QVERIFY2((rig).open(), "the simulated mouse did not open")

#pragma once

// Shared by the tests of the mouse chip classes: a chip class that shows its
// settings address table and recorded values to the tests, opened through the
// real transport and command protocol on a simulated mouse (the Nordic-54 or WCH
// model, or the generic SimMouse for the Nordic-52 and Realtek mice). The fake
// clock takes every wait, so no test sleeps.

#include "BaseDevice.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MouseTestData.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimNordic54Mouse.h"
#include "TestWait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <type_traits>

// The fake clock, also listing the pauses taken with sleepMs (the command
// delays and the listen loop wait with busyWaitUs).
class RecordingClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_sleeps.append(milliseconds);
        }
        FakeClock::sleepMs(milliseconds);
    }
    QList<int> sleeps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sleeps;
    }
    void clearSleeps()
    {
        QMutexLocker lock(&m_mutex);
        m_sleeps.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
};

template <typename MouseClass>
class ChipProbe : public MouseClass
{
public:
    using MouseClass::MouseClass;

    quint32 entry(int k) const { return this->settingsAddress(k); }
    quint32 currentBlock() const { return this->m_currentBlockAddress; }
    int curConfigId() const { return this->m_curConfigId; }
    void setCurConfigId(int id) { this->m_curConfigId = id; }
    int curDpiLevel() const { return this->m_curDpiLevel; }
    void setCurDpiLevel(int level) { this->m_curDpiLevel = level; }
    int curReturnRate() const { return this->m_curReturnRate; }
    void setCurReturnRate(int index) { this->m_curReturnRate = index; }
    QVariantMap dpiListInfo() const { return this->m_dpiListInfo; }
    void setDpiListInfo(const QVariantMap& info) { this->m_dpiListInfo = info; }
    int maxConfigNum() const { return this->m_maxConfigNum; }
    int maxMacroBufLen() const { return this->m_maxMacroBufLen; }
    quint32 configNameAddressOf(int id) const { return this->mouseConfigNameAddress(id); }
    void setDeviceInfoValue(const QString& key, const QVariant& value)
    {
        this->m_deviceInfo.insert(key, value);
    }
};

// One memory transfer as the mouse received it.
struct ChipMemoryCommand
{
    quint8 command = 0;
    int count = 0;
    quint32 address = 0;
    QByteArray data; // the count data bytes of a write
};

inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

inline quint8 prefixOf(const QString& connectType)
{
    return connectType == QLatin1String("wired") ? 0xFF
        : connectType == QLatin1String("ble")    ? 0xA6
                                                 : 0xA5;
}

template <typename MouseClass, typename SimClass = SimNordic54Mouse>
class ChipRig
{
public:
    using Probe = ChipProbe<MouseClass>;

    // A model name that the model table lacks has chip type 0.
    explicit ChipRig(const QString& model = QStringLiteral("ZV Test Mouse"),
                     const QString& connectType = QStringLiteral("wired"),
                     SimNordic54Mouse::Layout layout = SimNordic54Mouse::Layout::Nordic54)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        if constexpr (std::is_same_v<SimClass, SimNordic54Mouse>)
            sim = std::make_shared<SimNordic54Mouse>(0x24AE, 0x1001, QStringLiteral("SIMCHIP"),
                                                     prefixOf(connectType), layout);
        else
            sim = std::make_shared<SimClass>(0x24AE, 0x1001, QStringLiteral("SIMCHIP"),
                                             prefixOf(connectType));
        sim->addInterface(1, {1, 2});
        backend.addDevice(sim);
        mouse = std::make_unique<Probe>(model, connectType);
    }
    ~ChipRig()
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
    QList<ChipMemoryCommand> memoryCommands(quint8 only = 0) const
    {
        QList<ChipMemoryCommand> commands;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() < 8)
                continue;
            ChipMemoryCommand c;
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
    QList<ChipMemoryCommand> writes() const { return memoryCommands(SimMemoryDevice::WriteMemory); }
    QList<ChipMemoryCommand> reads() const { return memoryCommands(SimMemoryDevice::ReadMemory); }
    int reportCount() const { return sim->writtenReports().size(); }
    void clear() { sim->clearWrittenReports(); }

    RecordingClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimClass> sim;
    std::unique_ptr<Probe> mouse;
};

#define OPEN_CHIP_RIG(rig) QVERIFY2((rig).open(), "the simulated mouse did not open")

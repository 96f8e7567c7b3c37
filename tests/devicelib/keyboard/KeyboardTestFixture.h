#pragma once

// Shared by the keyboard tests: a keyboard class that shows its state to the
// tests, and a simulated keyboard that it opens through the real transport and
// command protocol. The fake clock takes every command delay and pause.

#include "FakeClock.h"
#include "HidBackend.h"
#include "KeyBoard.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "TestBytes.h"
#include "TestWait.h"

#include <utility>

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

class TestKeyBoard : public KeyBoard
{
public:
    using KeyBoard::KeyBoard;

    int curConfigId() const { return m_curConfigId; }
    void setCurConfigId(int id) { m_curConfigId = id; }
    QVariantMap keyCache(int layer) const { return m_keyInfoCache[layer]; }
    QVariantMap triggerCache() const { return m_triggerInfoCache; }
    QVariantList keyIdList() const { return m_keyIdList; }
    int wasdShakeState() const { return m_wasdShakeState; }
    quint32 address(SettingIndex index) const { return settingAddress(index); }
    quint32 layerAddress(int layer) const { return keyLayerAddress(layer); }
    BaseProtocol* swapProtocol(BaseProtocol* protocol)
    {
        std::swap(protocol, m_protocol);
        return protocol;
    }
};

// A keyboard operation as a column of a data table: a write, which answers
// whether it went out, and a read, which answers the result map.
using KeyBoardWrite = std::function<bool(KeyBoard&)>;
using KeyBoardRead = std::function<ResultMap(KeyBoard&)>;
Q_DECLARE_METATYPE(KeyBoardWrite)
Q_DECLARE_METATYPE(KeyBoardRead)

// One memory transfer as the keyboard received it.
struct MemoryCommand
{
    quint8 command = 0;
    int count = 0;
    quint32 address = 0;
    QByteArray data; // the count data bytes of a write
};

class KeyboardRig
{
public:
    // "Y700diy-98": a chip type 2 keyboard; "RQK900-98RT": an analog keyboard of
    // chip type 8.
    explicit KeyboardRig(const QString& model = QStringLiteral("Y700diy-98"))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        SimKeyboard::Options options;
        options.analog = model.contains(QLatin1String("RT"));
        sim = std::make_shared<SimKeyboard>(0x24AE, 0x4805, QStringLiteral("SIMKB"), 0xFF, options);
        sim->addInterface(2, {14, 2});
        backend.addDevice(sim);
        keyboard = std::make_unique<TestKeyBoard>(model, QStringLiteral("wired"));
    }
    ~KeyboardRig()
    {
        keyboard.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        QSignalSpy opened(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
        keyboard->openDevice(QString::fromUtf8(sim->commandPath()),
                             QString::fromUtf8(sim->reportPath()), QString(),
                             QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }
    // Opens and reads the current configuration, so that the tests see only the
    // operation's own transfers.
    bool openConfigured()
    {
        if (!open())
            return false;
        const bool read = keyboard->getCurConfig().value("code").toString() == QLatin1String("1");
        sim->clearWrittenReports();
        return read;
    }

    QByteArray mem(quint32 address, int count) const { return sim->memory(address, count); }
    void set(quint32 address, const QByteArray& data) { sim->setMemory(address, data); }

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
    std::shared_ptr<SimKeyboard> sim;
    std::unique_ptr<TestKeyBoard> keyboard;
};

inline quint32 configBase(int configuration)
{
    return SimKeyboard::configBase(configuration);
}

#define OPEN_RIG(rig) QVERIFY2((rig).openConfigured(), "the simulated keyboard did not open")

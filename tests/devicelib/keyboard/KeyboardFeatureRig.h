#pragma once

// The keyboard feature tests: any keyboard class opened on a simulated keyboard
// through the real transport and command protocol, with the fake clock taking
// every command delay and pause. "Y700diy-98" is a chip type 2 keyboard, whose
// custom light deletion has the header 0xAF on a wired connection.

#include "KeyboardTestFixture.h"
#include "TestWait.h"

template <class Device>
class FeatureRig
{
public:
    explicit FeatureRig(const QString& model = QStringLiteral("Y700diy-98"),
                        const QString& connectType = QStringLiteral("wired"),
                        SimKeyboard::Options options = plainOptions())
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<SimKeyboard>(0x24AE, 0x4805, QStringLiteral("SIMKB"), 0xFF, options);
        sim->addInterface(2, {14, 2});
        backend.addDevice(sim);
        keyboard = std::make_unique<Device>(model, connectType);
        m_connectType = connectType;
    }
    ~FeatureRig()
    {
        keyboard.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    static SimKeyboard::Options plainOptions()
    {
        SimKeyboard::Options options;
        options.deleteLightCommand = 0xAF;
        return options;
    }

    // Opens, reads the current configuration when `configured`, and forgets
    // what was sent so far.
    bool open(bool configured = true)
    {
        QSignalSpy opened(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
        keyboard->openDevice(QString::fromUtf8(sim->commandPath()),
                             QString::fromUtf8(sim->reportPath()), QString(), m_connectType);
        if (!opened.wait(TestWait::Ms))
            return false;
        const bool read = !configured
            || keyboard->getCurConfig().value("code").toString() == QLatin1String("1");
        sim->clearWrittenReports();
        clock.resetWaits();
        return read;
    }

    QByteArray mem(quint32 address, int count) const { return sim->memory(address, count); }
    void set(quint32 address, const QByteArray& data) { sim->setMemory(address, data); }

    QList<MemoryCommand> memoryCommands(quint8 only = 0) const
    {
        QList<MemoryCommand> commands;
        for (const QByteArray& report : sim->writtenReports()) {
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
    // Header bytes 2 of the reports sent that are not memory transfers.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> list;
        for (const QByteArray& report : sim->writtenReports()) {
            const quint8 c = quint8(report.at(2));
            if (c != SimMemoryDevice::ReadMemory && c != SimMemoryDevice::WriteMemory)
                list.append(report.mid(2));
        }
        return list;
    }
    int reportCount() const { return sim->writtenReports().size(); }
    void clear() { sim->clearWrittenReports(); }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimKeyboard> sim;
    std::unique_ptr<Device> keyboard;

private:
    QString m_connectType;
};

#define OPEN_FEATURE_RIG(rig) QVERIFY2((rig).open(), "the simulated keyboard did not open")

inline QString codeOf(const ResultMap& result)
{
    return result.value(QStringLiteral("code")).toString();
}

inline QVariantMap dataMapOf(const ResultMap& result)
{
    return result.value(QStringLiteral("DataMap")).toMap();
}

inline QVariantList dataListOf(const ResultMap& result)
{
    return result.value(QStringLiteral("DataList")).toList();
}

// Every value of the map is an int variant (not a uchar, bool or string).
inline bool allInts(const QVariantMap& map)
{
    for (const QVariant& v : map) {
        if (v.userType() != QMetaType::Int)
            return false;
    }
    return true;
}

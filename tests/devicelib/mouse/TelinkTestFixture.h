/*
 * Builds one simulated mouse per rig, puts it behind either the HID or the BLE backend, and
 * creates the mouse class that the model name selects. A test calls open() first, then runs
 * operations on the mouse object and checks three things: the simulated memory, the recorded
 * frames and the cached values behind the state pointer. Clock and backends are installed globally
 * for the life of a rig, so two rigs must not overlap. Frames of both transports are decoded into
 * the same transfer records, so one check can serve every connection type.
 */
#pragma once

// Shared by the Telink mouse tests: the Telink mouse classes with their caches in
// view, and a simulated Telink mouse that the mouse object opens through the real
// transport and command protocol, by cable ("wired"), through its receiver
// ("wireless") or over Bluetooth LE ("ble", a simulated peripheral answering
// from the same memory). The fake clock takes every command delay.

#include "BleBackend.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "MouseForNearLink21E.h"
#include "MouseForTelink.h"
#include "MouseForTelinkAi.h"
#include "MouseTestData.h"
#include "SimBleBackend.h"
#include "SimBlePeripheral.h"
#include "SimHidBackend.h"
#include "SimTelinkMouse.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The caches of BaseDevice that the operations keep.
class TelinkState
{
public:
    // Gives tests one type for the caches whichever mouse class the rig created, since each probe
    // is a different template instance.
    virtual ~TelinkState() = default;
    virtual int curDpiLevel() const = 0;
    virtual void setCurDpiLevel(int level) = 0;
    virtual int curReturnRate() const = 0;
    virtual void setCurReturnRate(int index) = 0;
    virtual QVariantMap dpiListInfo() const = 0;
};

// Base is a template parameter, so its inherited members are reached through this->; a bare
// m_curDpiLevel would not be looked up in Base.
template <typename Base>
class TelinkProbe : public Base, public TelinkState
{
public:
    using Base::Base;
    int curDpiLevel() const override { return this->m_curDpiLevel; }
    void setCurDpiLevel(int level) override { this->m_curDpiLevel = level; }
    int curReturnRate() const override { return this->m_curReturnRate; }
    void setCurReturnRate(int index) override { this->m_curReturnRate = index; }
    QVariantMap dpiListInfo() const override { return this->m_dpiListInfo; }
};

// One memory transfer as the mouse received it.
struct TelinkTransfer
{
    bool write = false;
    int count = 0;
    quint32 address = 0;
    QByteArray data; // the count data bytes of a write
    int sent = 0;    // bytes after the header
};

// Only the exact names "LW760 NL" and "LW760AI" select a special class; any other model name gets
// the plain Telink class.
class TelinkRig
{
public:
    static constexpr char Address[] = "C0:FF:EE:00:07:60";

    // bleBackend is constructed with clock, which works because clock is declared before it among
    // the members.
    explicit TelinkRig(const QString& model = QStringLiteral("LW760"),
                       const QString& connectType = QStringLiteral("wired"))
        : connectType(connectType), bleBackend(clock)
    {
        // Clock and backend are installed before the mouse object exists, so that it never meets
        // the real ones.
        Clock::install(&clock);
        const bool nearLink = model == QLatin1String("LW760 NL");
        const quint8 prefix = connectType == QLatin1String("wired")
            ? 0xFF
            : (nearLink ? SimTelinkMouse::NearLink21EWirelessPrefix : 0xA5);
        sim = std::make_shared<SimTelinkMouse>(0x24AE, connectType == QLatin1String("wired")
                                                           ? 0x4500 : 0x1870,
                                               QStringLiteral("SIMLW760"), prefix);
        // The simulated mouse must use the same command codes as the class under test; transfers()
        // asks it for them again when decoding.
        if (nearLink)
            sim->setCommandCodes(SimTelinkMouse::nearLink21ECodes());
        if (isBle()) {
            BleBackend::install(&bleBackend);
            peripheral = bleBackend.addPeripheral(SimBlePeripheral::makerDevice(
                QString::fromLatin1(Address), 80, QByteArray::fromHex("02AE24004500" "01")));
            peripheral->responder = sim->bleResponder();
        } else {
            HidBackend::install(&hidBackend);
            sim->addInterface(1, {0x0E, 2});
            hidBackend.addDevice(sim);
        }
        if (nearLink) {
            auto nl = std::make_unique<TelinkProbe<MouseForNearLink21E>>(model, connectType);
            // The raw pointer is taken before the move, because nl is empty afterwards. The mouse
            // pointer type knows nothing of TelinkState, so state is the way to the caches; it
            // owns nothing and is valid only as long as mouse.
            state = nl.get();
            mouse = std::move(nl);
        } else if (model == QLatin1String("LW760AI")) {
            auto ai = std::make_unique<TelinkProbe<MouseForTelinkAi>>(model, connectType);
            state = ai.get();
            mouse = std::move(ai);
        } else {
            auto plain = std::make_unique<TelinkProbe<MouseForTelink>>(model, connectType);
            state = plain.get();
            mouse = std::move(plain);
        }
    }
    ~TelinkRig()
    {
        // The mouse object goes first, while the clock and backend it works with are still
        // installed. The global pointers are then cleared before the members they point to are
        // destroyed.
        mouse.reset();
        HidBackend::install(nullptr);
        BleBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool isBle() const { return connectType == QLatin1String("ble"); }

    // Returns false if the success signal does not come. The spy is set up before openDevice so
    // that it also counts a signal sent during the call.
    bool open()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        if (isBle()) {
            mouse->openDevice(QString(), QString(), QString::fromLatin1(Address),
                              QStringLiteral("ble"));
            // Bluetooth runs on simulated time, so advancing it delivers the whole opening and the
            // signal has been counted by the next line. Exactly one is expected: 0 means not
            // opened, 2 would mean opened twice.
            bleBackend.advance(2000);
            if (opened.count() != 1)
                return false;
        } else {
            mouse->openDevice(QString::fromUtf8(sim->commandPath()),
                              QString::fromUtf8(sim->reportPath()), QString(), connectType);
            // QSignalSpy::wait sees only signals that arrive during the wait, so this relies on
            // the success signal coming after openDevice has returned.
            if (!opened.wait(TestWait::Ms))
                return false;
        }
        // Drops the traffic of the opening itself, so that a test finds only the frames of its own
        // operations.
        clear();
        return true;
    }

    QByteArray mem(quint32 address, int count) const { return sim->memory(address, count); }
    void set(quint32 address, const QByteArray& data) { sim->setMemory(address, data); }

    // The frames the mouse received since the last clear, oldest first, without
    // the report id and prefix (over Bluetooth LE, without the one-byte header).
    QList<QByteArray> frames() const
    {
        QList<QByteArray> result;
        if (isBle()) {
            for (const SimBlePeripheral::Write& write : peripheral->writes)
                result.append(write.value);
        } else {
            result = sim->writtenReports();
        }
        return result;
    }
    // Decodes the memory reads and writes among the frames and skips other commands. The command
    // byte is at index 0 over Bluetooth LE and at index 2 over USB; count, address and data follow
    // it in the same order in both, so only the start index differs.
    QList<TelinkTransfer> transfers() const
    {
        QList<TelinkTransfer> result;
        for (const QByteArray& frame : frames()) {
            int at = 0;
            bool write = false;
            if (isBle()) {
                if (frame.isEmpty() || (frame.at(0) != 0x01 && frame.at(0) != 0x02))
                    continue;
                write = frame.at(0) == 0x01;
                at = 1;
            } else {
                // Eight bytes reach to the end of the address (count at 3, address at 4 to 7), so
                // the reads below stay inside the frame.
                if (frame.size() < 8)
                    continue;
                const quint8 command = quint8(frame.at(2));
                const SimTelinkMouse::CommandCodes codes = sim->commandCodes();
                if (command != codes.read && command != codes.write)
                    continue;
                write = command == codes.write;
                at = 3;
            }
            TelinkTransfer t;
            t.write = write;
            t.count = quint8(frame.at(at));
            // The address is sent lowest byte first, so the loop starts at the highest: bytes 10
            // 20 00 00 give 0x00002010.
            for (int i = 3; i >= 0; --i)
                t.address = (t.address << 8) | quint8(frame.at(at + 1 + i));
            if (write)
                t.data = frame.mid(at + 5, t.count);
            // Over USB the report is always 65 bytes: what was sent is not visible.
            t.sent = isBle() ? frame.size() - at : 0;
            // Over Bluetooth LE sent counts from the count byte on: a write of 2 data bytes is a
            // frame of 1 + 1 + 4 + 2 = 8 bytes, and sent is 7.
            result.append(t);
        }
        return result;
    }
    QList<TelinkTransfer> writes() const
    {
        QList<TelinkTransfer> result;
        for (const TelinkTransfer& t : transfers()) {
            if (t.write)
                result.append(t);
        }
        return result;
    }
    QList<TelinkTransfer> reads() const
    {
        QList<TelinkTransfer> result;
        for (const TelinkTransfer& t : transfers()) {
            if (!t.write)
                result.append(t);
        }
        return result;
    }
    int frameCount() const { return frames().size(); }
    // Empties the same list that frames() reads for this connection type.
    void clear()
    {
        if (isBle())
            peripheral->writes.clear();
        else
            sim->clearWrittenReports();
    }

    QString connectType;
    FakeClock clock;
    SimHidBackend hidBackend;
    SimBleBackend bleBackend;
    std::shared_ptr<SimTelinkMouse> sim;
    std::shared_ptr<SimBlePeripheral> peripheral;
    std::unique_ptr<MouseForTelink> mouse;
    TelinkState* state = nullptr;
};

// QVERIFY2 returns from the function it stands in, so use this directly in the test function; in a
// helper, the test would carry on after the failure.
#define OPEN_TELINK(rig) QVERIFY2((rig).open(), "the simulated Telink mouse did not open")

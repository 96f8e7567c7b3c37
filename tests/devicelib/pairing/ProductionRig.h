#pragma once

#include "FactoryPairingForRealtek.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimFactoryMouse.h"
#include "SimFactoryReceiver.h"
#include "SimHidBackend.h"
#include "TestWait.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// A fake clock that also keeps every pause the production thread took, so a
// test can check the paces of a procedure without waiting for them.
class PauseClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        FakeClock::sleepMs(milliseconds);
        QMutexLocker lock(&m_mutex);
        m_pauses.append(milliseconds);
    }
    QList<int> pauses() const
    {
        QMutexLocker lock(&m_mutex);
        return m_pauses;
    }
    int count(int milliseconds) const { return pauses().count(milliseconds); }

private:
    mutable QMutex m_mutex;
    QList<int> m_pauses;
};

// What a production tool sees of one object: the operator lines and the end
// signals, collected on the emitting thread.
class ToolRecorder
{
public:
    template <typename Production>
    void connectTo(Production* object)
    {
        QObject::connect(object, &Production::postMsg, object,
                         [this](QString line) {
                             QMutexLocker lock(&m_mutex);
                             m_lines.append(line);
                         },
                         Qt::DirectConnection);
        QObject::connect(object, &Production::pairingFinish, object,
                         [this](bool state) {
                             QMutexLocker lock(&m_mutex);
                             m_finishes.append(state);
                         },
                         Qt::DirectConnection);
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QList<bool> finishes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_finishes;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
        m_finishes.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    QList<bool> m_finishes;
};

// The simulated production bench: the HID bus with the wired device and the
// receiver, the fake clock, and the maps a tool fills.
class ProductionRig
{
public:
    static constexpr quint16 Vendor = 0x24AE;

    ProductionRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~ProductionRig()
    {
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    static QVariantMap protocolInfo(const QString& name, const QString& connection, int deviceType,
                                    int chipType)
    {
        return {{QStringLiteral("DeviceName"), name},
                {QStringLiteral("ConnectType"), connection},
                {QStringLiteral("DeviceType"), deviceType},
                {QStringLiteral("ChipType"), chipType}};
    }

    // The map of a wired device: its model and what the step searches it by
    // on the bench (interface 1, usage 0x0E).
    static QVariantMap wiredDevice(const QString& name, int chipType, int pid)
    {
        QVariantMap map = protocolInfo(name, QStringLiteral("wired"), 1, chipType);
        map.insert(QStringLiteral("Vid"), Vendor);
        map.insert(QStringLiteral("Pid"), pid);
        map.insert(QStringLiteral("Iface"), 1);
        map.insert(QStringLiteral("Usage"), 0x0E);
        return map;
    }

    std::shared_ptr<SimFactoryMouse> plugMouse(
        quint16 pid, SimFactoryMouse::MemoryWrite write = SimFactoryMouse::MemoryWrite::DeviceMemory,
        int iface = 1, quint16 usage = 0x0E)
    {
        auto mouse = std::make_shared<SimFactoryMouse>(Vendor, pid, iface, usage, write);
        backend.addDevice(mouse);
        return mouse;
    }

    std::shared_ptr<SimFactoryReceiver> plugReceiver(quint16 pid, const QVariantMap& info,
                                                     int iface = 1, quint16 usage = 0x0E)
    {
        auto receiver = std::make_shared<SimFactoryReceiver>(Vendor, pid, info, iface, usage);
        receiver->setBackend(&backend);
        backend.addDevice(receiver);
        return receiver;
    }

    // Starts the thread as the tool does and waits for its end; the end signals
    // it gave.
    QList<bool> runToEnd(FactoryPairingForRealtek& object, ToolRecorder& tool)
    {
        object.start();
        if (!object.wait(TestWait::Ms))
            return {false, false, false};
        return tool.finishes();
    }

    PauseClock clock;
    SimHidBackend backend;
};

// The frames a device was sent whose header starts with `header`.
inline QList<QByteArray> framesStartingWith(const QList<QByteArray>& written, const QByteArray& header)
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : written) {
        if (frame.startsWith(header))
            frames.append(frame);
    }
    return frames;
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

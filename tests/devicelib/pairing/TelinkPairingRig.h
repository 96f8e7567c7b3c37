#pragma once

#include "DeviceModelTable.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimTelinkReceiver.h"
#include "TestWait.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <memory>

// A fake clock that lets a test act at a chosen pause of the procedure (unplug a
// receiver, stop the thread) without any real timing.
class HookClock : public FakeClock
{
public:
    void sleepMs(int milliseconds) override
    {
        FakeClock::sleepMs(milliseconds);
        if (onSleep)
            onSleep(milliseconds);
    }
    std::function<void(int)> onSleep;
};

// Simulated Telink receivers behind the real HID transport, on a fake clock.
class TelinkPairingRig
{
public:
    static constexpr quint16 Vid = DeviceModelTable::VendorId;
    static constexpr int KeyboardIface = 2;
    static constexpr quint16 ReceiverUsage = 0x0E;

    TelinkPairingRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }

    ~TelinkPairingRig()
    {
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // `protocolInfo` must be what the pairing object's command protocol reads,
    // so that the receiver expects the same headers.
    std::shared_ptr<SimTelinkReceiver>
    addReceiver(quint16 pid, const QVariantMap& protocolInfo, int iface = KeyboardIface,
                const QString& serial = QStringLiteral("RCV0001"))
    {
        auto receiver = std::make_shared<SimTelinkReceiver>(Vid, pid, protocolInfo, iface,
                                                            ReceiverUsage, serial);
        receiver->setBackend(&backend);
        backend.addDevice(receiver);
        return receiver;
    }

    // Runs a pairing thread to its end; false when it did not end.
    static bool runToEnd(QThread& pairing)
    {
        pairing.start();
        return pairing.wait(TestWait::Ms);
    }

    HookClock clock;
    SimHidBackend backend;
};

const QString Wireless = QStringLiteral("wireless");
// The prompt a failed pairing ends with.
const QString PairingFailedError = QStringLiteral("[错误] 配对失败");

// The receiver on the bus now, after any product-id changes.
inline std::shared_ptr<SimTelinkReceiver> latest(const std::shared_ptr<SimTelinkReceiver>& receiver)
{
    return std::static_pointer_cast<SimTelinkReceiver>(receiver->latest());
}

inline QStringList texts(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& args : spy)
        list.append(args.first().toString());
    return list;
}

inline QList<bool> results(const QSignalSpy& spy)
{
    QList<bool> list;
    for (const QList<QVariant>& args : spy)
        list.append(args.first().toBool());
    return list;
}

// A frame as written: the given bytes, zero padded to `length`.
inline QByteArray frame(const char* hex, int length)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

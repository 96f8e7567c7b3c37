#pragma once

#include "ZorviDeviceGlobal.h"

#include <QBluetoothDeviceInfo>

#include <functional>
#include <memory>

class BleDiscoveryAgent;
class BleWait;
class GattLink;
class QObject;

// The only door from the device library to Bluetooth LE, and to the timers and
// local waits of the Bluetooth LE code. The real backend goes through Qt
// Bluetooth and Qt's own timers; the simulator answers from scripted peripherals
// on a virtual clock, so no test needs an adapter or waits for real.
class ZORVIDEVICE_EXPORT BleBackend
{
public:
    virtual ~BleBackend();

    // A central-role link to the device, owned by `parent`.
    virtual GattLink* createCentral(const QBluetoothDeviceInfo& device, QObject* parent) = 0;
    virtual std::unique_ptr<BleDiscoveryAgent> createDiscoveryAgent() = 0;

    // Runs `handler` once after `ms` on the calling thread, unless `context` is
    // destroyed first.
    virtual void singleShot(int ms, QObject* context, std::function<void()> handler) = 0;
    // Processes the calling thread's events until `wait` is ended or `timeoutMs`
    // has passed; true when it was ended.
    virtual bool exec(BleWait& wait, int timeoutMs) = 0;
    // Processes the calling thread's pending events for at most `maxMs`.
    virtual void processEvents(int maxMs) = 0;

    // The backend the process uses: Qt Bluetooth unless another one was installed.
    static BleBackend& current();
    // Installs a backend for the whole process; nullptr restores Qt Bluetooth. The
    // caller keeps ownership and uninstalls it before destroying it.
    static void install(BleBackend* backend);
};

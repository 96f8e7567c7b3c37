#pragma once

#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>

class BaseProtocol;
class Passage;

// The base of the firmware upgraders: one thread per chip family's update
// procedure, reporting progress, completion and errors through three signals.
// The device's firmware dispatch creates the upgrader without a parent, hands it
// the package paths, calls the hooks its family needs, sets the running flag
// and starts the thread; the device's completion slot clears the flag and
// stops the thread.
//
// Every hook has a harmless default, so the dispatch may call any hook on any
// family.
class ZORVIDEVICE_EXPORT FirmwareUpgrade : public QThread
{
    Q_OBJECT
public:
    // An upgrader for the device of `deviceMap`: its vendor id ("Vid"), its
    // product id ("Pid", or "WirelessPid" when the connection type is exactly
    // "wireless") and its interface ("Iface"); a missing key reads as 0. The
    // connection type decides the product id only.
    FirmwareUpgrade(QVariantMap deviceMap, QString connectType, QObject* parent = nullptr);
    ~FirmwareUpgrade() override;

    // Reads and checks the image the package paths name, on the caller's
    // thread before the start. False: the package cannot be flashed, and
    // nothing may reach the device.
    virtual bool loadPackage();
    // Whether the dispatch sends the device's boot-loader command before the
    // start (the families whose boot loader the device object's own command
    // reaches).
    virtual bool needBootLoaderCommand();
    // The serial families: the USB identity of the boot loader or bridge the
    // update goes through, on the caller's thread; 1 reports success.
    virtual int upgradeThroughPort(quint16 vendorId, quint16 productId);
    virtual int upgradeThroughPorts(quint16 vendorId, quint16 productId, quint16 fallbackProductId);
    virtual void startTransfer();
    virtual void setUpdateMethod(bool bridge);
    virtual void setDeviceIsHeadPhone(bool headPhone);
    // A pause shorter than a sleep can give, taken from the clock: it spins
    // on the system clock and only counts on the test clock.
    virtual void busyWaitUs(int microseconds);
    virtual int doUpgrade() = 0;

    // Written by the dispatch before the start: the package paths ("configPath"
    // and "binPath", or "app" and "stack"), their number, and the run flag,
    // which the device's thread clears while the upgrader's thread reads it.
    QMap<QString, QString> m_packagePaths;
    int m_packageCount = 1;
    std::atomic<bool> m_isRunning{true};

signals:
    void emitSendUpdateProgress(int num);
    void emitUpdateFinished();
    void updateError(int errorCode, QString errorMsg);

protected:
    // The family's own HID channel and command protocol, opened inside its
    // thread; the base neither creates nor releases them.
    Passage* m_transport = nullptr;
    BaseProtocol* m_protocol = nullptr;
    QVariantMap m_deviceMap;
    int m_vid = 0;
    int m_pid = 0;
    int m_iface = 0;
    QString m_devicePath;
    QString m_serialNumber;
};

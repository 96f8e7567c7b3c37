#pragma once

#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>

class BaseProtocol;
class Passage;
class UHid;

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

    // Starts a run: what a run sets afresh (beginRun), the run flag, then the
    // thread. Whatever the dispatch does on its own thread after this (the
    // bridge's output side, which may end the run) finds the run's state set.
    void startRun(QThread::Priority priority = QThread::InheritPriority);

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
    // What a run sets afresh, on the starting thread before the run's thread
    // starts; nothing by default.
    virtual void beginRun();

    // How a family finds its update interface: it lists the interfaces that
    // match its criteria until exactly one answers (two count as none), then
    // opens it; a failed open lists again. The criteria are the vendor and
    // product id and the usage page and usage, listed through `hid`, or the
    // family's own listing in `list`.
    struct InterfaceSearch
    {
        InterfaceSearch(int searchCount = 1, int searchPause = 0, int openCount = 0, int openPause = 0)
            : searches(searchCount)
            , searchPauseMs(searchPause)
            , opens(openCount)
            , openPauseMs(openPause)
        {
        }
        UHid* hid = nullptr;
        quint16 vendorId = 0;
        quint16 productId = 0;
        int usagePage = 0;
        quint16 usage = 0;
        // In place of the listing by usage through `hid`.
        std::function<QVariantList()> list;
        // How many listings may find no single interface before the search
        // gives up, and the pause after each of them but the last.
        int searches = 1;
        int searchPauseMs = 0;
        // How many opens may fail (0: the search only finds the interface),
        // and the pause after each failed one but the last.
        int opens = 0;
        int openPauseMs = 0;
        // Whether the listings are counted afresh after a failed open.
        bool searchesRestartAfterFailedOpen = true;
        // In place of hid->openDevicePath.
        std::function<bool(const QString& path)> open;
        // Logged at every failed open.
        const char* failedOpenLog = nullptr;
        // Whether the interface found becomes m_devicePath and m_serialNumber.
        bool recordsInterface = true;
    };
    enum class SearchResult { Found, NotFound, OpenFailed, Stopped };
    // A search of this device's interface (m_vid, m_pid) with `usagePage` and
    // `usage` through `hid`, retried as the counts and pauses say.
    InterfaceSearch usageSearch(UHid* hid, int usagePage, quint16 usage, int searches, int searchPauseMs,
                                int opens = 0, int openPauseMs = 0) const;
    // The search; the path of the interface found in `path` when given.
    SearchResult findInterface(const InterfaceSearch& search, QString* path = nullptr);
    // Whether a search goes on: the run has not been stopped.
    virtual bool searchGoesOn() const;
    // A pause of the search, on the clock.
    virtual void searchPause(int milliseconds);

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

#include "FirmwareUpgrade.h"

#include "Clock.h"
#include "UHid.h"

#include <QDebug>

FirmwareUpgrade::FirmwareUpgrade(QVariantMap deviceMap, QString connectType, QObject* parent)
    : QThread(parent)
    , m_deviceMap(std::move(deviceMap))
{
    m_vid = m_deviceMap.value(QStringLiteral("Vid")).toInt();
    m_pid = m_deviceMap
                .value(connectType == QLatin1String("wireless") ? QStringLiteral("WirelessPid")
                                                                : QStringLiteral("Pid"))
                .toInt();
    m_iface = m_deviceMap.value(QStringLiteral("Iface")).toInt();
}

FirmwareUpgrade::~FirmwareUpgrade() = default;

bool FirmwareUpgrade::loadPackage()
{
    return true;
}

bool FirmwareUpgrade::needBootLoaderCommand()
{
    return true;
}

int FirmwareUpgrade::upgradeThroughPort(quint16, quint16)
{
    return 0;
}

int FirmwareUpgrade::upgradeThroughPorts(quint16, quint16, quint16)
{
    return 0;
}

void FirmwareUpgrade::startTransfer() {}

void FirmwareUpgrade::startRun(QThread::Priority priority)
{
    beginRun();
    m_isRunning = true;
    start(priority);
}

void FirmwareUpgrade::beginRun() {}

void FirmwareUpgrade::setUpdateMethod(bool) {}

void FirmwareUpgrade::setDeviceIsHeadPhone(bool) {}

void FirmwareUpgrade::busyWaitUs(int microseconds)
{
    if (microseconds > 0)
        Clock::current().busyWaitUs(microseconds);
}

bool FirmwareUpgrade::searchGoesOn() const
{
    return m_isRunning;
}

void FirmwareUpgrade::searchPause(int milliseconds)
{
    if (milliseconds > 0)
        Clock::current().sleepMs(milliseconds);
}

FirmwareUpgrade::InterfaceSearch FirmwareUpgrade::usageSearch(UHid* hid, int usagePage, quint16 usage, int searches,
                                                              int searchPauseMs, int opens, int openPauseMs) const
{
    InterfaceSearch search(searches, searchPauseMs, opens, openPauseMs);
    search.hid = hid;
    search.vendorId = quint16(m_vid);
    search.productId = quint16(m_pid);
    search.usagePage = usagePage;
    search.usage = usage;
    return search;
}

FirmwareUpgrade::SearchResult FirmwareUpgrade::findInterface(const InterfaceSearch& search, QString* path)
{
    int searches = 0;
    int opens = 0;
    for (;;) {
        if (!searchGoesOn())
            return SearchResult::Stopped;
        const QVariantList found = search.list
            ? search.list()
            : search.hid->getDeviceListByUsage(search.vendorId, search.productId, search.usagePage, search.usage);
        if (found.size() != 1) {
            if (++searches >= search.searches)
                return SearchResult::NotFound;
            searchPause(search.searchPauseMs);
            continue;
        }
        const QVariantMap entry = found.first().toMap();
        const QString interfacePath = entry.value(QStringLiteral("path")).toString();
        if (path)
            *path = interfacePath;
        if (search.recordsInterface) {
            m_devicePath = interfacePath;
            m_serialNumber = entry.value(QStringLiteral("serial")).toString();
        }
        if (search.opens <= 0)
            return SearchResult::Found;
        if (search.open ? search.open(interfacePath) : search.hid->openDevicePath(interfacePath))
            return SearchResult::Found;
        if (search.failedOpenLog)
            qDebug().noquote() << QString::fromUtf8(search.failedOpenLog);
        if (++opens >= search.opens)
            return SearchResult::OpenFailed;
        if (search.searchesRestartAfterFailedOpen)
            searches = 0;
        searchPause(search.openPauseMs);
    }
}

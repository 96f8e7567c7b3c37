#pragma once

// Shared by the station tests: a station class opened through the real transport
// and command protocol on a simulated station, and, for the screen's own
// interface, a simulated screen controller with the station's ids. The fake
// clock takes every wait, so no test sleeps.

#include "BaseDevice.h"
#include "BaseScreen.h"
#include "FakeClock.h"
#include "FirmwareUpgrade.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimScreenController.h"
#include "SimStation.h"
#include "TestWait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// The fake clock, also listing the pauses taken with sleepMs.
class StationClock : public FakeClock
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
    int count(int milliseconds) const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_sleeps.count(milliseconds));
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

// The models of the three kinds of station.
struct StationModel
{
    const char* name;
    quint16 pid;
    quint8 prefix;  // the wired prefix of the device type
    int deviceType;
    quint8 reportId; // of the station's chip
};
inline StationModel plainStation() { return {"U6 PLUS", 0x4825, 0xFF, 4, 0xBA}; }
inline StationModel screenStation() { return {"NQR8 PLUS", 0x144D, 0xA5, 5, 0x06}; }
inline StationModel cafeStation() { return {"RQPR7PRO", 0x1450, 0xA5, 5, 0x06}; }

inline QByteArray head(const QByteArray& report, int bytes);

template <typename StationClass>
class StationProbe : public StationClass
{
public:
    using StationClass::StationClass;
    int curConfigId() const { return this->m_curConfigId; }
    void setCurConfigId(int id) { this->m_curConfigId = id; }
    int curDpiLevel() const { return this->m_curDpiLevel; }
    int curReturnRate() const { return this->m_curReturnRate; }
    void setDpiListInfo(const QVariantMap& info) { this->m_dpiListInfo = info; }
    quint32 currentBlock() const { return this->m_currentBlockAddress; }
    BaseScreen* screenObject() const { return this->currentScreen().get(); }
    FirmwareUpgrade* upgradeWorker() const { return this->m_upgradeThread; }
    void setDeviceInfoValue(const QString& key, const QVariant& value)
    {
        this->m_deviceInfo.insert(key, value);
    }
};

template <typename StationClass>
class StationRig
{
public:
    using Probe = StationProbe<StationClass>;

    explicit StationRig(const StationModel& model = screenStation())
        : model(model)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim = std::make_shared<SimStation>(0x24AE, model.pid, QStringLiteral("SIMSTATION"),
                                           model.prefix, model.deviceType);
        // The station's command and report collections, as the model table names them.
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        station = std::make_unique<Probe>(QString::fromLatin1(model.name), QStringLiteral("wired"));
    }
    ~StationRig()
    {
        station.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        QSignalSpy opened(station.get(), &BaseDevice::emitOpenDeviceSucceed);
        station->openDevice(QString::fromUtf8(sim->commandPath()),
                            QString::fromUtf8(sim->reportPath()), QString(),
                            QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    // A screen controller with the station's ids.
    std::shared_ptr<SimScreenController> addScreen(const QString& serial = QStringLiteral("SIMSCREEN"))
    {
        auto screen = std::make_shared<SimScreenController>(0x24AE, model.pid, serial, 3);
        backend.addDevice(screen);
        return screen;
    }

    // The frames the station received, each without its padding zeros beyond
    // `bytes`.
    QList<QByteArray> written(int bytes = 12) const
    {
        QList<QByteArray> result;
        for (const QByteArray& report : sim->writtenReports())
            result.append(head(report, bytes));
        return result;
    }
    void clear() { sim->clearWrittenReports(); }

    StationModel model;
    StationClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimStation> sim;
    std::unique_ptr<Probe> station;
};

#define OPEN_STATION(rig) QVERIFY2((rig).open(), "the simulated station did not open")

// An operation on the station under test, as a column of a data table.
using Op = std::function<void(BaseDevice&)>;
Q_DECLARE_METATYPE(Op)

// The first `bytes` bytes of a report as the device sees it: the host writes only
// the frame, the rest of the report is zeros.
inline QByteArray head(const QByteArray& report, int bytes)
{
    QByteArray result = report.left(bytes);
    result.append(QByteArray(bytes - result.size(), '\0'));
    return result;
}

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

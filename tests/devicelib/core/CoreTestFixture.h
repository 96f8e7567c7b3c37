#pragma once

// Shared by the core tests: a probe device class that opens the object's state to
// the tests, a log capture, and a simulated mouse with a settings memory that a
// device object opens through the real transport and protocol.

#include "BaseDevice.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "Passage.h"
#include "SimHidBackend.h"
#include "SimScriptedDevice.h"
#include "TestBytes.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <atomic>
#include <memory>

// A device class that overrides nothing of the device API except what a family
// class would provide for the unsolicited reports, and shows the state of the
// object to the tests.
//
// The probe models are not looked up in the model table: their chip and device
// types are set here, so the tests do not depend on the table's rows.
class ProbeDevice : public BaseDevice
{
public:
    ProbeDevice(const QString& name, const QString& connectType) : BaseDevice(name, connectType)
    {
        struct Model
        {
            const char* name;
            int chipType;
            int deviceType;
        };
        // A mouse of an ordinary chip (report id 0xBA, 32-byte replies), a keyboard
        // of the inductive chip type 8 (report id 6), a station of chip type 0 and a
        // keyboard model whose setting addresses differ.
        static const Model models[] = {{"Probe Mouse", 1, 1},
                                       {"Probe Keyboard", 8, 0},
                                       {"Probe Station", 0, 4},
                                       {"Y700diy-87", 2, 0}};
        for (const Model& model : models) {
            if (name == QLatin1String(model.name)) {
                m_chipType = model.chipType;
                m_deviceType = model.deviceType;
                m_deviceInfo.insert(QStringLiteral("ChipType"), model.chipType);
                m_deviceInfo.insert(QStringLiteral("DeviceType"), model.deviceType);
            }
        }
    }

    // What a mouse family's DPI list read would store; empty: the base default.
    QVariantMap dpiListToStore;
    int dpiListReads = 0;
    int endScreenUpdateCalls = 0;

    ResultMap getDPIListInfo() override
    {
        ++dpiListReads;
        if (dpiListToStore.isEmpty())
            return BaseDevice::getDPIListInfo();
        m_dpiListInfo = dpiListToStore;
        return getReturnResults(QStringLiteral("1"), QString(), m_dpiListInfo);
    }
    bool endScreenUpdate() override
    {
        ++endScreenUpdateCalls;
        return true;
    }

    int curConfigId() const { return m_curConfigId; }
    void setCurConfigId(int id) { m_curConfigId = id; }
    int curDpiLevel() const { return m_curDpiLevel; }
    void setCurDpiLevel(int level) { m_curDpiLevel = level; }
    QVariantMap dpiListInfo() const { return m_dpiListInfo; }
    void setDpiListInfo(const QVariantMap& info) { m_dpiListInfo = info; }
    quint32 settingAddr(int k) const { return m_settingAddr[k]; }
    quint32 curBlockAddr(int k) const { return m_curBlockAddr[k]; }
    quint32 curExtraBlockAddr(int k) const { return m_curExtraBlockAddr[k]; }
    quint32 configBlockAddr(int row, int k) const { return m_configBlockAddr[row][k]; }
    void setDemoMode(bool on) { m_inDemoMode = on; }
    void setCalibration(bool on) { m_inCalibration = on; }
    void setMaxConfigNum(int count) { m_maxConfigNum = count; }
    bool screenUpdating() const { return m_screenUpdating; }
    void setScreenUpdating(bool on) { m_screenUpdating = on; }
    FirmwareUpgrade* upgradeWorker() const { return m_upgradeThread; }
    bool hasTransport() const { return m_passage != nullptr; }
    bool hasProtocolObject() const { return m_protocol != nullptr; }
    bool hasThread() const { return m_thread != nullptr; }
    // Sets `reached` on the GUI thread once the transport's thread has handled
    // everything queued to it before: whatever that thread emitted until then
    // has reached the GUI thread first (it is idle only outside the listen loop).
    void markBehindTransportThread(std::shared_ptr<std::atomic<bool>> reached)
    {
        QMetaObject::invokeMethod(m_passage, [reached] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    }
    const unsigned char* dataBuf() const { return m_dataBuf; }
};

// Collects every message of the process while it lives.
class LogCapture
{
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); active() = this; }
    ~LogCapture()
    {
        active() = nullptr;
        qInstallMessageHandler(previous);
    }

    QStringList lines() const
    {
        QMutexLocker lock(&mutex);
        return m_lines;
    }
    bool contains(const QString& line) const { return lines().contains(line); }
    void clear()
    {
        QMutexLocker lock(&mutex);
        m_lines.clear();
    }

private:
    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (LogCapture* capture = active()) {
            QMutexLocker lock(&capture->mutex);
            capture->m_lines.append(text);
        }
    }

    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList m_lines;
};

// The probe model that the simulated mouse stands for: chip type 1, so report id
// 0xBA, prefix 0xFF over a wired connection and 32-byte replies.
inline const char* const FixtureMouse = "Probe Mouse";
constexpr quint8 ReportId = 0xBA;
constexpr quint8 WiredPrefix = 0xFF;

// A simulated mouse behind the simulator backend and a device object opened on it
// through the real transport thread and command protocol. No wait sleeps: the
// fake clock takes every command delay.
class SimFixture
{
public:
    explicit SimFixture(const QString& model = QString::fromLatin1(FixtureMouse),
                        const QString& connectType = QStringLiteral("wired"))
        : sim(std::make_shared<SimScriptedDevice>(0x24AE, 0x1001, QStringLiteral("SIM0001"),
                                                  WiredPrefix))
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        sim->addInterface(1, {1, 2});
        backend.addDevice(sim);
        device = std::make_unique<ProbeDevice>(model, connectType);
    }
    ~SimFixture()
    {
        device.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // Opens the device object on the simulated mouse; true once it reported success.
    bool open()
    {
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()),
                           QString::fromUtf8(sim->reportPath()), QString(),
                           QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    // The bytes of a memory read request as the mouse receives it.
    static QByteArray memoryRead(quint8 count, quint32 address, quint8 reportId = ReportId)
    {
        QByteArray report;
        report.append(char(reportId)).append(char(WiredPrefix)).append(char(0xA4));
        report.append(char(count));
        for (int i = 0; i < 4; ++i)
            report.append(char(address >> (8 * i)));
        return report;
    }
    static QByteArray memoryWrite(quint32 address, const QByteArray& data,
                                  quint8 reportId = ReportId)
    {
        QByteArray report;
        report.append(char(reportId)).append(char(WiredPrefix)).append(char(0xA5));
        report.append(char(data.size()));
        for (int i = 0; i < 4; ++i)
            report.append(char(address >> (8 * i)));
        return report + data;
    }

    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimScriptedDevice> sim;
    std::unique_ptr<ProbeDevice> device;
};


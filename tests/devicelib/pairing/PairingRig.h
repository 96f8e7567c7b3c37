#pragma once

#include "DevicePairing.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "SimHidBackend.h"
#include "SimReceiver.h"
#include "TestWait.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>

#include <memory>

// The debug lines of the pairing thread, collected so that a test can check the
// one line each end of a procedure writes.
class LogCapture
{
public:
    LogCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    bool contains(const QString& start) const
    {
        const QStringList all = lines();
        for (const QString& line : all) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* self = instance();
        if (self) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(text);
        }
        if (type != QtDebugMsg && self && self->m_previous)
            self->m_previous(type, context, text);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A fake clock that can hold the pairing thread inside one of its pauses, so a
// test can act at a known point of the procedure however fast it runs.
class HoldingClock : public FakeClock
{
public:
    // Holds the thread in the `occurrence`-th pause of `ms` milliseconds.
    void holdAt(int ms, int occurrence)
    {
        m_holdMs = ms;
        m_remaining = occurrence;
    }
    // Waits until the thread is held; false after 5 s.
    bool waitHeld() { return m_held.tryAcquire(1, TestWait::Ms); }
    void release() { m_resume.release(); }

    void sleepMs(int milliseconds) override
    {
        FakeClock::sleepMs(milliseconds);
        if (milliseconds != m_holdMs || m_remaining <= 0)
            return;
        if (--m_remaining == 0) {
            m_held.release();
            m_resume.acquire();
        }
    }

private:
    std::atomic<int> m_holdMs{-1};
    std::atomic<int> m_remaining{0};
    QSemaphore m_held;
    QSemaphore m_resume;
};

// A receiver of one model on the simulated bus, a fake clock, and the pairing
// object the GUI would build for the model.
class PairingRig
{
public:
    static constexpr quint16 Vendor = 0x24AE;

    PairingRig()
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~PairingRig()
    {
        if (pairing) {
            pairing->m_isRunning = false;
            pairing->wait();
            pairing.reset();
        }
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // A receiver that speaks to the protocol the pairing object builds: the
    // model's name and type, the chip type the class passes on.
    std::shared_ptr<SimReceiver> plugReceiver(quint16 pid, const QString& model, int deviceType,
                                              int chipType, int iface = 1, quint16 usage = 0x0E)
    {
        const QVariantMap info{{QStringLiteral("DeviceName"), model},
                               {QStringLiteral("ConnectType"), QStringLiteral("wireless")},
                               {QStringLiteral("DeviceType"), deviceType},
                               {QStringLiteral("ChipType"), chipType}};
        auto receiver = std::make_shared<SimReceiver>(Vendor, pid, info, iface, usage);
        receiver->setBackend(&backend);
        backend.addDevice(receiver);
        return receiver;
    }

    template <typename Pairing>
    Pairing* build(const QString& model, int currentPid)
    {
        auto* object = new Pairing(model, QStringLiteral("wireless"), nullptr);
        object->m_currentPid = currentPid;
        pairing.reset(object);
        spy = std::make_unique<QSignalSpy>(object, &DevicePairing::sigPairing);
        return object;
    }

    // Runs the procedure to its own end; the result, or -1 when it gave none.
    int runToEnd()
    {
        pairing->start(QThread::HighestPriority);
        if (!pairing->wait(TestWait::Ms))
            return -2;
        if (spy->count() != 1)
            return spy->isEmpty() ? -1 : -3;
        return spy->first().first().toBool() ? 1 : 0;
    }

    // Stops the running procedure the way the GUI does.
    void stop()
    {
        pairing->m_isRunning = false;
        pairing->quit();
        pairing->wait();
    }

    HoldingClock clock;
    SimHidBackend backend;
    LogCapture log;
    std::unique_ptr<DevicePairing> pairing;
    std::unique_ptr<QSignalSpy> spy;
};

// A receiver product id that is not the tested model's own.
constexpr quint16 OtherPid = 0x1001;

inline QList<QByteArray> hexFrames(const QStringList& hex)
{
    QList<QByteArray> frames;
    for (const QString& h : hex)
        frames.append(QByteArray::fromHex(h.toLatin1()));
    return frames;
}

inline QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

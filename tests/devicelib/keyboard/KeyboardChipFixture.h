#pragma once

// Shared by the keyboard chip tests: the chip classes with the members their
// constructors set in view, and a simulated chip keyboard that the keyboard
// object opens through the real transport and command protocol. The fake clock
// takes every command delay and pause.

#include "FakeClock.h"
#include "HidBackend.h"
#include "KBForTelink.h"
#include "KBForWCH585.h"
#include "KBForWCHRQK800.h"
#include "SimChipKeyboard.h"
#include "SimHidBackend.h"
#include "TestBytes.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <type_traits>

template <typename Chip>
class ChipProbe : public Chip
{
public:
    // chipType >= 0 stands for a model table row the class has no model of:
    // chip type 8 gives the 64-byte replies that the inductive-switch keyboard's
    // reads need.
    ChipProbe(const QString& name, const QString& connectType, int chipType = -1)
        : Chip(name, connectType)
    {
        if (chipType >= 0) {
            this->m_chipType = chipType;
            this->m_deviceInfo.insert(QStringLiteral("ChipType"), chipType);
        }
    }
    quint32 systemModeAddress() const { return this->m_systemModeAddr; }
    quint32 otherLightAddress() const { return this->m_settingAddr[19]; }
    quint32 sideLightModeInfoAddress() const { return this->m_settingAddr[22]; }
    quint32 rollerOffset(int roller) const { return this->m_rollerKeyAddr[roller]; }
    int curConfigId() const { return this->m_curConfigId; }
    quint32 configBase() const { return this->m_curBlockAddr[0]; }
    QVariantMap keyCache(int layer) const { return this->m_keyInfoCache[layer]; }
    void setKeyCache(int layer, const QVariantMap& cache) { this->m_keyInfoCache[layer] = cache; }
    QVariantMap triggerCache() const { return this->m_triggerInfoCache; }
    void setTriggerCache(const QVariantMap& cache) { this->m_triggerInfoCache = cache; }
};

// One memory read as the keyboard received it.
struct ChipMemoryRead
{
    int count = 0;
    quint32 address = 0;
};

template <typename Chip>
class ChipKeyboardRig
{
public:
    explicit ChipKeyboardRig(const QString& model, const QString& connectType = QStringLiteral("wired"),
                             int chipType = -1)
        : connectType(connectType)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        device = std::make_unique<ChipProbe<Chip>>(model, connectType, chipType);
        const bool telink = std::is_same<Chip, KBForTelink>::value;
        const quint8 prefix = connectType == QLatin1String("wired") ? 0xFF : 0xA5;
        sim = std::make_shared<SimChipKeyboard>(
            0x24AE, 0x4805, QStringLiteral("SIMCHIPKB"), prefix, SimKeyboard::Options(),
            telink ? SimChipKeyboard::telinkCodes() : SimChipKeyboard::Codes());
        sim->addKeyboardInterface(2);
        backend.addDevice(sim);
    }
    ~ChipKeyboardRig()
    {
        device.reset();
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool open()
    {
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()),
                           QString::fromUtf8(sim->reportPath()), QString(), connectType);
        if (!opened.wait(TestWait::Ms))
            return false;
        sim->clearWrittenReports();
        return true;
    }

    // The memory reads since the last clear, oldest first.
    QList<ChipMemoryRead> reads() const
    {
        QList<ChipMemoryRead> result;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() < 8 || quint8(report.at(2)) != SimMemoryDevice::ReadMemory)
                continue;
            ChipMemoryRead read;
            read.count = quint8(report.at(3));
            for (int i = 3; i >= 0; --i)
                read.address = (read.address << 8) | quint8(report.at(4 + i));
            result.append(read);
        }
        return result;
    }
    int reportCount() const { return sim->writtenReports().size(); }
    void clear() { sim->clearWrittenReports(); }

    QString connectType;
    FakeClock clock;
    SimHidBackend backend;
    std::shared_ptr<SimChipKeyboard> sim;
    std::unique_ptr<ChipProbe<Chip>> device;
};

#define OPEN_CHIP_KEYBOARD(rig) QVERIFY2((rig).open(), "the simulated keyboard did not open")

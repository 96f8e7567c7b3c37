#pragma once

// The headset pages in the program as a user runs it (the construction path of
// main, its own threads and main view) over a simulated headset, with the fakes
// of the audio endpoints, the registry that holds the sound kit's stored
// settings, the shared memory of the kit's bridge and the programs: a headset
// plugged in, entered, one page opened from the module bar, its items found by
// name, and every QML warning of the run recorded.

#include "FakeAudioEndpoints.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSharedMemory.h"
#include "HeadPhoneForViroved.h"
#include "InteractiveManager.h"
#include "KitParamPacket.h"
#include "ProgramRig.h"
#include "QmlWarningRecorder.h"
#include "SimHeadset.h"
#include "SimScenario.h"
#include "WindowThreadRegistry.h"

#include <QQuickItem>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

class HeadsetRunningRig
{
public:
    static constexpr int WaitMs = ProgramRig::WaitMs;
    // The kit's machine key as the registry fake names it (under HKEY_LOCAL_MACHINE).
    static QString kitKey() { return QStringLiteral("SOFTWARE\\VuqSoundKit"); }

    HeadsetRunningRig()
    {
        AudioEndpoints::install(&audio);
        Registry::install(&registry);
        SharedMemory::install(&memory);
        ProcessRunner::install(&programs);
        audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.5f);
        audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f);
    }
    ~HeadsetRunningRig()
    {
        program.reset();
        ProcessRunner::install(nullptr);
        SharedMemory::install(nullptr);
        Registry::install(nullptr);
        AudioEndpoints::install(nullptr);
    }

    // The kit's stored microphone and playback blocks, as the kit left them in
    // its registry key: the headset reads them when the program loads it.
    void storeKitHeader(const std::function<void(unsigned char*)>& fill)
    {
        unsigned char block[KitHeaderBlock::Size] = {};
        block[KitHeaderBlock::MagicVoiceType] = 1;
        putU32(block, KitHeaderBlock::MicVolume, 40);
        putU32(block, KitHeaderBlock::EncIntensity, 1);
        fill(block);
        registry.setValue(kitKey(), HeadPhoneForViroved::HeaderValue,
                          QByteArray(reinterpret_cast<const char*>(block), KitHeaderBlock::Size));
    }
    void storeKitProcessing(const std::function<void(unsigned char*)>& fill)
    {
        unsigned char block[KitProcessingBlock::Size] = {};
        block[KitProcessingBlock::MainVolume] = 50;
        block[KitProcessingBlock::LeftVolume] = 50;
        block[KitProcessingBlock::RightVolume] = 50;
        block[KitProcessingBlock::InitFlag] = 1;
        block[KitProcessingBlock::RoomType] = 1;
        fill(block);
        registry.setValue(kitKey(), HeadPhoneForViroved::ProcessingValue,
                          QByteArray(reinterpret_cast<const char*>(block), KitProcessingBlock::Size));
    }
    static void putU32(unsigned char* block, int offset, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            block[offset + i] = quint8(value >> (8 * i));
    }

    // The program started, the demo's kit-driven "TZ6" (the collections of the
    // real headset) plugged in, listed and entered.
    bool enterDemoHeadset()
    {
        start();
        return plugDemoHeadsetAndEnter();
    }
    // The same in two steps: the program started, nothing plugged in; then the
    // demo's "TZ6" plugged in, listed and entered.
    void startProgram() { start(); }
    bool plugDemoHeadsetAndEnter()
    {
        const std::shared_ptr<SimDevice> sim = demoHeadset();
        return sim && plugAndEnter(sim, QStringLiteral("TZ6"));
    }
    static std::shared_ptr<SimDevice> demoHeadset()
    {
        SimHidBackend demo;
        if (SimScenario::load(QStringLiteral(DEMO_SCENARIO), demo)) {
            for (const auto& device : demo.devices()) {
                if (device->productName() == QLatin1String("TZ6"))
                    return device;
            }
        }
        return nullptr;
    }
    // The program started and a simulated headset of another model (a headset
    // of the generic class) plugged in on the interface and usages of its
    // model's row, listed and entered.
    bool enterHeadset(const QString& model, quint16 productId, int interfaceNumber, const QList<quint16>& usages)
    {
        start();
        auto sim = std::make_shared<SimHeadset>(0x24AE, productId, QStringLiteral("SIM") + model, 0x06);
        sim->setProductName(model);
        sim->addInterface(interfaceNumber, usages);
        return plugAndEnter(sim, model);
    }

    // What a click on the module bar's entry of that page does, then the page's
    // item shown on the window.
    bool show(int pageId, const QString& pageName)
    {
        if (!program->showPage(pageId))
            return false;
        return QTest::qWaitFor([&] {
            QQuickItem* page = program->shown(pageName);
            return page && page->isVisible() && page->window();
        }, WaitMs);
    }
    QQuickItem* shown(const QString& pageName, const QString& name) const
    {
        QQuickItem* page = program->shown(pageName);
        return page ? ProgramRig::shownIn(page, name) : nullptr;
    }
    // A switch's "checked" or a cover's "blocked" as the page shows it.
    bool flag(const QString& pageName, const QString& name, const char* property) const
    {
        QQuickItem* found = shown(pageName, name);
        return found && found->property(property).toBool();
    }
    // The value a slider shows; of a level slider with its -1/+1 buttons, the
    // value of the slider between them. -99 when there is none.
    int sliderValue(const QString& pageName, const QString& name) const
    {
        QQuickItem* slider = shown(pageName, name);
        if (QQuickItem* inner = slider ? ProgramRig::shownIn(slider, QStringLiteral("slider")) : nullptr)
            slider = inner;
        return slider ? qRound(slider->property("value").toDouble()) : -99;
    }
    // Which of the items prefix0 ... prefix<count - 1> shows `property` (a chosen
    // colour, a highlighted voice): -1 for none, 99 for several.
    int chosenOf(const QString& pageName, const QString& prefix, int count, const char* property) const
    {
        int chosen = -1;
        for (int index = 0; index < count; ++index) {
            if (flag(pageName, prefix + QString::number(index), property))
                chosen = chosen < 0 ? index : 99;
        }
        return chosen;
    }
    BaseDevice* device() const { return program->manager()->currentDevice(); }
    template <typename Manager>
    Manager* page(const char* contextName) const
    {
        return program->page<Manager>(contextName);
    }
    // The user goes to another page of the headset and back: the page reads
    // its device again, into the same items.
    bool leaveAndReturn(int pageId, const QString& pageName)
    {
        const int other = pageId == InteractiveManager::HpSettings ? InteractiveManager::HpSurround
                                                                  : InteractiveManager::HpSettings;
        return program->showPage(other) && show(pageId, pageName);
    }

    // Drags a slider's handle from its place to the position of `value` and lets
    // it go, as a user does with the mouse.
    bool drag(QQuickItem* slider, double value) const
    {
        if (!slider || !QTest::qWaitFor([slider] { return slider->isVisible() && slider->width() > 0; }, WaitMs))
            return false;
        QQuickItem* handle = qvariant_cast<QQuickItem*>(slider->property("handle"));
        const double from = slider->property("from").toDouble();
        const double to = slider->property("to").toDouble();
        const double padding = slider->property("leftPadding").toDouble();
        const double available = slider->width() - padding - slider->property("rightPadding").toDouble();
        const double handleWidth = handle ? handle->width() : 0;
        auto at = [&](double v) {
            const double position = (v - from) / (to - from);
            const double x = padding + handleWidth / 2 + position * (available - handleWidth);
            return slider->mapToScene(QPointF(x, slider->height() / 2)).toPoint();
        };
        const QPoint start = at(slider->property("value").toDouble());
        const QPoint end = at(value);
        QWindow* window = program->window();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, start + (end - start) * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
        return true;
    }

    // Drags as above until the page has taken a value (`taken`): a drag that
    // began while the page was still settling is made again, as a user would.
    bool dragUntil(QQuickItem* slider, double value, const std::function<bool()>& taken) const
    {
        return QTest::qWaitFor([&] {
            if (taken())
                return true;
            drag(slider, value);
            return QTest::qWaitFor(taken, 2000);
        }, WaitMs);
    }

    // Recording from before the program starts: the first page's warnings too.
    QmlWarningRecorder warnings;
    FakeAudioEndpoints audio;
    WindowThreadRegistry registry;
    FakeSharedMemory memory;
    FakeProcessRunner programs;
    std::unique_ptr<ProgramRig> program;

private:
    void start()
    {
        program = std::make_unique<ProgramRig>();
        program->start();
    }
    bool plugAndEnter(const std::shared_ptr<SimDevice>& sim, const QString& model)
    {
        program->backend.addDevice(sim);
        // The headset is listed under the collection it answers on.
        QString path;
        const bool listed = QTest::qWaitFor([&] {
            for (const DeviceRecordEntry& entry : program->list()->deviceHandler()->deviceRecords()) {
                if (entry.info.deviceName == model && entry.info.isOpen)
                    path = entry.info.devicePath;
            }
            return !path.isEmpty() && program->listedAndOpen(path);
        }, WaitMs);
        return listed && program->enter(path);
    }
};

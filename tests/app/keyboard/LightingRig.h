#pragma once

// The keyboard rig with the lighting and performance pages: the simulated
// keyboard's charge, atmosphere and side-light records in its first
// configuration, a log of the page's read requests and of its prompts, the
// page's read chain run to its end.

#include "ConfigManager.h"
#include "KBLightingManager.h"
#include "KBPerformanceManager.h"
#include "KeyboardRig.h"
#include "LightModeModel.h"
#include "PointerCenter.h"
#include "ProfileLoad.h"
#include "QueuedSignalSpy.h"

class LightingRig : public KeyboardRig
{
public:
    static constexpr quint32 Base = 0x10002000;
    static constexpr quint32 CurrentLight = Base + 8;
    static constexpr quint32 LockWord = Base + 4;
    static constexpr quint32 TrendTable = Base + 52;
    static constexpr quint32 OtherLightWord = Base + 132;
    static constexpr quint32 ChargeRecord = Base + 136;
    static constexpr quint32 AtmosphereRecord = Base + 144;
    static constexpr quint32 SideRecords = Base + 152;

    static QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray result;
        for (int v : values)
            result.append(char(v));
        return result;
    }
    static QByteArray lightRecord(int brightness, int speed, int colorType, int r, int g, int b)
    {
        return bytes({brightness, speed, colorType, 0, r, g, b, 0});
    }
    // A custom slot: name, type, brightness, start and end colour.
    static QByteArray customSlot(const QByteArray& name, int type, int brightness)
    {
        return name.leftJustified(12, '\0') + bytes({type, brightness, 1, 2, 3, 4, 5, 6});
    }

    explicit LightingRig(const KeyboardModel& model = y700())
        : KeyboardRig(model)
    {
        sim->setMemory(ChargeRecord, lightRecord(40, 60, 1, 0xFF, 0x00, 0x80));
        sim->setMemory(AtmosphereRecord, lightRecord(20, 70, 1, 0x00, 0xFF, 0x00));
        QByteArray sides;
        for (int i = 0; i < 4; ++i)
            sides += lightRecord(30 + i, 50 + i, 1, 0x10 * i, 0x20, 0x30);
        sim->setMemory(SideRecords, sides);
    }

    KBLightingManager* lighting() const
    {
        return qobject_cast<KBLightingManager*>(devices()->pageManager(QStringLiteral("kb_lighting_manager")));
    }
    KBPerformanceManager* performance() const
    {
        return qobject_cast<KBPerformanceManager*>(devices()->pageManager(QStringLiteral("kb_performance_manager")));
    }
    ConfigManager* profile() const { return PointerCenter::getInstance()->getConfigManager(); }

    // Enters the keyboard and logs the lighting page's requests.
    bool enter()
    {
        if (!enterKeyboard() || !lighting())
            return false;
        // The simulated keyboard's configurations carry no names: the profile the
        // pages save into is chosen as the device list does for a named one.
        if (profile() && !loadProfile(profile(), QStringLiteral("Lighting")))
            return false;
        KBLightingManager* page = lighting();
        auto log = [this, page](auto signal, const char* name) {
            QObject::connect(page, signal, page, [this, name] { requests << QString::fromLatin1(name); });
        };
        log(&KBLightingManager::emitGetDynamicLightList, "dynamic");
        log(&KBLightingManager::emitGetFixedLightList, "custom");
        log(&KBLightingManager::emitGetCurLightModel, "current");
        log(&KBLightingManager::emitGetFixedCustomLightNum, "fixed");
        log(&KBLightingManager::emitGetBacklightSwitch, "backlight");
        QObject::connect(prompts(), &PromptManager::displayPromptPopup, page,
                         [this](const QString& state, const QString& text) { promptLog << state + '|' + text; });
        lighting()->setKeyboardTopItem(0, nullptr);
        return true;
    }

    // The page's load: its read chain up to the backlight switch or to a prompt.
    bool loadLighting()
    {
        const int prompted = promptLog.size();
        // Queued behind the page's own connection; an answer still queued when
        // this returns goes with the spy.
        QueuedSignalSpy ended(worker(), &ReadDataHandler::emitGetBacklightSwitch);
        lighting()->loadInfo(0);
        return QTest::qWaitFor([&] { return !ended.isEmpty() || promptLog.size() > prompted; }, WaitMs);
    }

    // Selects a key as a click on the picture does.
    void select(const QString& keyword)
    {
        QQuickItem* item = key(keyword);
        keyboardView()->slotTopItemDown(true);
        keyboardView()->slotMouseXYChanged(int(item->x() + item->width() / 2), int(item->y() + item->height() / 2));
        keyboardView()->slotTopItemDown(false);
    }

    QStringList requests;
    QStringList promptLog;
};

#pragma once

// The keyboard pages in the program as a user runs it: the construction path of
// main (ProgramRig), a simulated analog keyboard of a real model plugged in and
// entered from the device list, its pages opened from the device page's menu, and
// the user's clicks and drags sent to the main view at the items' places.

#include "BaseDevice.h"
#include "DeviceRequestQueue.h"
#include "Edition.h"
#include "KBServiceManager.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "ShownItem.h"
#include "SimKeyboard.h"
#include "QueuedSignalSpy.h"

#include <QQmlContext>
#include <QSignalSpy>

class AnalogKeyboardProgramRig : public ProgramRig
{
public:
    // Product ids and interfaces of the model table.
    static constexpr quint16 Z80Wired = 0x4823;
    static constexpr quint16 CafeBoard = 0x481A;
    static constexpr quint32 TriggerRecords = 256;
    static constexpr quint32 GlobalRecords = 140 + 4;
    static constexpr quint32 SettingsWord = 48;
    static constexpr int TriggerRecordSize = 8;

    // A café edition program shows the café board's own travel page.
    explicit AnalogKeyboardProgramRig(bool cafeEdition = false)
        : m_cafe(cafeEdition)
    {
        if (m_cafe)
            Edition::setCurrent(QString::fromLatin1(Edition::Cybercafe));
    }
    ~AnalogKeyboardProgramRig()
    {
        // The program goes in the edition it was made in.
        clock.stopHolding();
        program.reset();
        if (m_cafe)
            Edition::setCurrent(m_edition);
    }

    // An analog keyboard: the Z80, or the café series RQK900-98RT.
    std::shared_ptr<SimKeyboard> plugKeyboard(quint16 pid, const QString& model)
    {
        SimKeyboard::Options options;
        options.analog = true;
        keyboard = std::make_shared<SimKeyboard>(0x24AE, pid, QStringLiteral("KBPAGES"), 0xFF, options);
        keyboard->setProductName(model);
        keyboard->addInterface(pid == CafeBoard ? 1 : 0, {0x0E, 0x02});
        backend.addDevice(keyboard);
        return keyboard;
    }
    QString keyboardPath() const { return QString::fromUtf8(keyboard->commandPath()); }
    // Entered as a click on the list does; with `named` on a named configuration,
    // so that entering selects its profile and the pages' saves land in it.
    bool enterKeyboard(bool named = false)
    {
        if (!waitListedAndOpen(keyboardPath()))
            return false;
        BaseDevice* device = openDevice(keyboardPath());
        if (named) {
            const int current = device->getCurConfig().value("DataMap").toMap().value("ConfigID").toInt();
            if (device->getConfigName(current).isEmpty() && !device->setConfigName(current, QStringLiteral("Office")))
                return false;
        }
        // The lighting page opens first and reads its chain of lists, the backlight
        // switch last. A request made meanwhile by the test overtakes one of those
        // reads or is overtaken by the next one, as when a user clicks at once.
        QueuedSignalSpy lightingRead(list()->readDataHandler()->reader(), &ReadDataHandler::emitGetBacklightSwitch);
        return enter(keyboardPath()) && (!lightingRead.isEmpty() || lightingRead.wait(WaitMs));
    }


    KBServiceManager* keyboardView() const { return page<KBServiceManager>("kb_service_manager"); }
    PromptManager* prompts() const { return window()->promptManager(); }
    // A shown item that is visible and laid out.
    QQuickItem* waitShown(const QString& name) const
    {
        QQuickItem* found = nullptr;
        const bool laidOut = QTest::qWaitFor([&] {
            found = shown(name);
            return found && found->isVisible() && found->width() > 0 && found->height() > 0;
        }, WaitMs);
        return laidOut ? found : nullptr;
    }

    // The key item whose keyword (keycode.json) is `keyword`.
    QQuickItem* key(const QString& keyword) const
    {
        for (const QPointer<QQuickItem>& item : keyboardView()->keyItems()) {
            if (item && item->property("keywords").toString() == keyword)
                return item;
        }
        return nullptr;
    }
    int layoutKey(const QString& keyword) const
    {
        QQuickItem* item = key(keyword);
        return item ? item->property("layoutKey").toInt() : -1;
    }
    int currentConfiguration() const { return quint8(keyboard->memory(SimKeyboard::ConfigRecordAddress + 1, 1).at(0)); }
    quint32 triggerAddress(int layoutKey) const
    {
        return SimKeyboard::configBase(currentConfiguration()) + TriggerRecords + quint32(TriggerRecordSize * layoutKey);
    }
    quint32 globalAddress(int id) const
    {
        return SimKeyboard::configBase(currentConfiguration()) + GlobalRecords + quint32(TriggerRecordSize * id);
    }
    // A trigger record as the keyboard stores it: travel, press and release
    // sensitivity in 10-bit fields, continuous RT (bit 30), rapid trigger (bit 31),
    // then the dead zone.
    static QByteArray triggerRecord(int travel, int press, int release, bool continuous, int deadZone)
    {
        const quint32 word = quint32(travel & 0x3FF) | (quint32(press & 0x3FF) << 10)
            | (quint32(release & 0x3FF) << 20) | (quint32(continuous ? 1 : 0) << 30) | (1u << 31);
        QByteArray bytes(TriggerRecordSize, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((word >> (8 * i)) & 0xFF);
        bytes[4] = char(deadZone);
        return bytes;
    }
    static int recordTravel(const QByteArray& record) { return int(wordOf(record) & 0x3FF); }
    static int recordPress(const QByteArray& record) { return int((wordOf(record) >> 10) & 0x3FF); }
    static int recordDeadZone(const QByteArray& record) { return quint8(record.at(4)); }

    // The user's hand on the main view, in an item's own coordinates.
    QPoint at(QQuickItem* item, qreal x, qreal y) const { return item->mapToScene(QPointF(x, y)).toPoint(); }
    void click(QQuickItem* item) const
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at(item, item->width() / 2, item->height() / 2));
    }
    // Presses at `from`, moves in steps to `to` and lets go there.
    void drag(QQuickItem* item, QPointF from, QPointF to) const
    {
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at(item, from.x(), from.y()));
        for (int step = 1; step <= 4; ++step) {
            const QPointF p = from + (to - from) * step / 4.0;
            QTest::mouseMove(window(), at(item, p.x(), p.y()));
        }
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at(item, to.x(), to.y()));
    }
    // A horizontal drag from the handle's place to a fraction of the width.
    void dragAlong(QQuickItem* slider, qreal handleX, qreal toFraction) const
    {
        const qreal y = slider->height() / 2;
        drag(slider, QPointF(handleX, y), QPointF(slider->width() * toFraction, y));
    }

    std::shared_ptr<SimKeyboard> keyboard;

private:
    static quint32 wordOf(const QByteArray& record)
    {
        quint32 word = 0;
        for (int i = 0; i < 4 && i < record.size(); ++i)
            word |= quint32(quint8(record.at(i))) << (8 * i);
        return word;
    }

    bool m_cafe = false;
    QString m_edition = Edition::current();
};

#pragma once

// The keyboard pages in the program as a user runs it (KbayProgram, its threads
// and main view) on a simulated Y700diy-98 plugged in on its cable: entering the
// keyboard, switching its module pages as the module bar does, and the items of
// the page on show, clicked where a user clicks them.

#include "ProgramRig.h"
#include "PromptManager.h"
#include "ShownItem.h"
#include "SimKeyboard.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

class KeyboardProgramRig : public ProgramRig
{
public:
    // Qt's warnings about the QML files under these folders are collected: a
    // TypeError or a missing picture on a page is a fault of the page.
    explicit KeyboardProgramRig(QStringList watchedQml = {})
    {
        s_watched = std::move(watchedQml);
        s_warnings.clear();
        s_previous = qInstallMessageHandler(&KeyboardProgramRig::collect);
    }
    ~KeyboardProgramRig() { qInstallMessageHandler(s_previous); }
    static QStringList qmlWarnings() { return s_warnings; }

    // The module ids of the keyboard pages.
    static constexpr int LightingPage = 0;
    static constexpr int RemapPage = 2;
    static constexpr int SettingPage = 4;
    // Lights of the keyboard's configuration n: the current-mode record and the
    // first trend table (ten records of 8 bytes, mode 100 first).
    static quint32 currentLight(int configuration) { return SimKeyboard::configBase(configuration) + 8; }
    static quint32 trendRecord(int configuration, int k)
    {
        return SimKeyboard::configBase(configuration) + 52 + 8 * quint32(k);
    }

    // Plugs the keyboard in, waits until the program listed and opened it and
    // enters it as a click on the device list does.
    bool plugAndEnter()
    {
        start();
        keyboard = std::make_shared<SimKeyboard>(0x24AE, Y700diy98Wired, QStringLiteral("KEYBOARD"), 0xFF,
                                                 SimKeyboard::Options());
        keyboard->setProductName(QStringLiteral("KEYBOARD"));
        keyboard->addInterface(2, {0x0E, 0x02});
        if (prepare)
            prepare(*keyboard);
        backend.addDevice(keyboard);
        path = QString::fromUtf8(keyboard->commandPath());
        return waitListedAndOpen(path) && enter(path);
    }

    QQuickItem* root() const { return window()->rootObject(); }
    // A shown item by object name, under `under` when given.
    QQuickItem* shown(const QString& name, QQuickItem* under = nullptr) const
    {
        return shownItem(under ? under : root(), name);
    }


    // A left click at a point of an item given as fractions of its size.
    static bool clickAt(QQuickItem* item, qreal fx = 0.5, qreal fy = 0.5)
    {
        if (!item || !item->isVisible() || item->width() <= 0 || !item->window())
            return false;
        const QPointF point = item->mapToScene(QPointF(item->width() * fx, item->height() * fy));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        return true;
    }

    // The prompts the program showed, as "state|text".
    void logPrompts()
    {
        QObject::connect(window()->promptManager(), &PromptManager::displayPromptPopup, window(),
                         [this](const QString& state, const QString& text) { prompts << state + '|' + text; });
    }

    std::function<void(SimKeyboard&)> prepare;

    std::shared_ptr<SimKeyboard> keyboard;
    QString path;
    QStringList prompts;

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            for (const QString& folder : qAsConst(s_watched)) {
                if (text.contains(folder))
                    s_warnings << text;
            }
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList s_watched;
    static inline QStringList s_warnings;
    static inline QtMessageHandler s_previous = nullptr;
};

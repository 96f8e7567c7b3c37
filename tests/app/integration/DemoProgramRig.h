#pragma once

// The program built the way `main` builds it on the ten simulated devices of
// the demo scenario (sim/scenarios/demo.json), as a new user first meets it,
// with the QML warnings of the run recorded, and the few things a user does
// with the pointer: a click and a turn of the wheel over an item.

#include "ProgramRig.h"
#include "QmlWarningRecorder.h"
#include "SimScenario.h"
#include "SystemTrayIcon.h"

#include <QGuiApplication>
#include <QWheelEvent>

class DemoProgramRig : public ProgramRig
{
public:
    static constexpr int DeviceCount = 11;

    // The demo's devices plugged in, the program started, every device listed
    // and open and the theme known to the tray.
    bool startOnTheDemo()
    {
        QString error;
        if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
            qWarning("demo scenario not loaded: %s", qPrintable(error));
            return false;
        }
        start();
        if (!QTest::qWaitFor([&] { return deviceRowCount() == DeviceCount; }, WaitMs))
            return false;
        DeviceModel* model = list()->deviceModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!waitListedAndOpen(model->get(row).value(QStringLiteral("devicePath")).toString()))
                return false;
        }
        return QTest::qWaitFor([&] { return !window()->trayIcon()->currentTheme().isEmpty(); }, WaitMs);
    }

    // The rows of the device list that are devices (not advertisement cards).
    int deviceRowCount() const { return list()->deviceModel()->rowCount() - list()->adCount(); }

    // The device path of the listed device of that model name, empty when none.
    QString pathOfDevice(const QString& name) const
    {
        DeviceModel* model = list()->deviceModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QVariantMap entry = model->get(row);
            if (entry.value(QStringLiteral("deviceName")).toString() == name)
                return entry.value(QStringLiteral("devicePath")).toString();
        }
        return QString();
    }

    // The first visible item under root, at any depth, whose text is exactly `text`.
    static QQuickItem* itemWithText(QQuickItem* root, const QString& text)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->isVisible() && child->property("text").toString() == text)
                return child;
            if (QQuickItem* found = itemWithText(child, text))
                return found;
        }
        return nullptr;
    }

    // A user's click on the item: press and release at its centre.
    static void click(QQuickWindow* view, QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Notches of the mouse wheel over the item's centre: negative turns it
    // towards the user (the view moves on), positive away.
    static void wheel(QQuickWindow* view, QQuickItem* item, int notches)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QWheelEvent event(centre, view->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(view, &event);
    }

    // Installed before the program is built, so that every QML warning of the run is seen.
    QmlWarningRecorder warnings;
};

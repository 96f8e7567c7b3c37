#pragma once

// What the integration rigs share: the program's platform for the tests and the
// places where a test looks at the running program or acts in it as a user
// does (the device list page of the main view, entering a device).

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "ConfigEngine.h"
#include "ConfigEngineStore.h"
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "DeviceRecordSource.h"
#include "FakeAutostartEntries.h"
#include "FakeCredentialStore.h"
#include "FakeForegroundWindow.h"
#include "FakePointerSettings.h"
#include "FakeSystemNotifications.h"
#include "FakeSystemTheme.h"
#include "FakeUrlOpener.h"
#include "IntegrationClock.h"
#include "KbayProgram.h"
#include "SettingsStore.h"
#include "TestWait.h"
#include "ViewHandler.h"

#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStyleHints>
#include <QtTest>

#include <cmath>
#include <memory>

class RunningProgramView
{
public:
    static constexpr int WaitMs = TestWait::Ms;

    virtual ~RunningProgramView() = default;
    virtual ViewHandler* window() const = 0;

    // Fake platform facilities: the desktop's theme, foreground window,
    // pointer settings, keyring, login autostart list and notification switch
    // stay untouched and no link reaches the desktop's browser; translations
    // from the given folder.
    static KbayProgram::Platform testPlatform(const QString& translationsFolder)
    {
        KbayProgram::Platform platform;
        platform.credentialStore = new FakeCredentialStore;
        platform.systemTheme = new FakeSystemTheme;
        platform.foregroundWindow = new FakeForegroundWindow;
        platform.pointerSettings = new FakePointerSettings;
        platform.urlOpener = new FakeUrlOpener;
        platform.autostartEntries = new FakeAutostartEntries;
        platform.systemNotifications = new FakeSystemNotifications;
        // A desktop with a tray, as the tests' programs had until it was asked.
        platform.trayAvailable = [] { return true; };
        platform.translationsFolder = translationsFolder;
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        return platform;
    }

    DeviceListManager* list() const { return window()->deviceListManager(); }
    DeviceManager* manager() const { return list()->deviceManager(); }
    SettingsStore* settings() const { return window()->configEngine(); }
    // The program's settings file holds what the program gave its writer's
    // thread (the window never waits for the disk); also true over a store of
    // the test's own, which keeps no file.
    bool settingsWritten() const
    {
        auto* store = dynamic_cast<ConfigEngineStore*>(settings());
        return !store || QTest::qWaitFor([store] { return !store->engine()->writingFile(); }, WaitMs);
    }

    // The row of the device list that shows this path, -1 when none does.
    int rowOf(const QString& path) const
    {
        DeviceModel* model = list()->deviceModel();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->get(row).value(QStringLiteral("devicePath")).toString() == path)
                return row;
        }
        return -1;
    }
    // The device object of the listed record on this path, once it has opened.
    BaseDevice* openDevice(const QString& path) const
    {
        for (const DeviceRecordEntry& entry : list()->deviceHandler()->deviceRecords()) {
            if (entry.info.devicePath == path && entry.info.isOpen)
                return entry.device;
        }
        return nullptr;
    }
    // Listed on the device list page, with its device opened.
    bool listedAndOpen(const QString& path) const { return rowOf(path) >= 0 && openDevice(path); }
    // Listed, open, and every exchange of the device list made: the rig moves the
    // program's clock past each pause of those exchanges as it starts.
    bool listedOpenAndSettled(const QString& path) const
    {
        passSettlePause();
        return listedAndOpen(path) && !list()->exchangesPending();
    }
    // Queued GUI work runs: the window goes on.
    static bool windowGoesOn(QObject* context)
    {
        // Shared with the call, which still runs when the wait gave up first.
        const auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, context, [ran] { *ran = true; });
        return QTest::qWaitFor([ran] { return *ran; }, WaitMs);
    }
    // Moves the program's clock on and fires the timers that makes due.
    static void passClockMs(int milliseconds)
    {
        if (auto* clock = dynamic_cast<IntegrationClock*>(&Clock::current()))
            clock->advanceMs(milliseconds);
        ClockTimer::processDue();
    }
    void passSettlePause() const
    {
        const qint64 left = list()->settlePauseLeftMs();
        if (left >= 0)
            passClockMs(int(left));
    }
    bool waitListedAndOpen(const QString& path) const
    {
        return QTest::qWaitFor([&] { return listedOpenAndSettled(path); }, WaitMs);
    }

    // `root` and every item under it, visual children at any depth, parents first.
    static void allItems(QQuickItem* root, QList<QQuickItem*>* items)
    {
        if (!root)
            return;
        items->append(root);
        for (QQuickItem* child : root->childItems())
            allItems(child, items);
    }
    // The item of that name among the visual children of `root`, at any depth
    // (the pages that a Repeater's loaders create are no QObject children).
    static QQuickItem* findItem(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    // The main view has made the popup layers it makes after its first frame.
    bool laterPartsMade() const
    {
        QQuickItem* root = window()->rootObject();
        return root && root->property("allPartsMade").toBool();
    }
    // True once the later parts are made: an item not found before may be in one of them.
    bool waitForLaterParts() const
    {
        return laterPartsMade() || QTest::qWaitFor([this] { return laterPartsMade(); }, WaitMs);
    }
    // The item of that name in the main view, once the popup layers made after
    // the first frame are there when it is not found before; one shown before
    // one in the window that is not (a part of a device page that was left and
    // is being taken apart), and that before one no longer in the window.
    QQuickItem* item(const char* objectName) const
    {
        QQuickItem* root = window()->rootObject();
        if (!root)
            return nullptr;
        QList<QQuickItem*> found = root->findChildren<QQuickItem*>(QString::fromLatin1(objectName));
        if (found.isEmpty() && !laterPartsMade() && waitForLaterParts())
            found = root->findChildren<QQuickItem*>(QString::fromLatin1(objectName));
        for (QQuickItem* candidate : found) {
            if (candidate->window() && candidate->isVisible())
                return candidate;
        }
        for (QQuickItem* candidate : found) {
            if (candidate->window())
                return candidate;
        }
        return found.isEmpty() ? nullptr : found.first();
    }
    // The main view shows the device list (not the page of an entered device).
    bool onDeviceList() const
    {
        QQuickItem* switcher = item("switch_view");
        return switcher && switcher->property("currentIndexID").toInt() == 0 && item("deviceListPage");
    }
    // Back to the device list, as the device page's Back does.
    void backToTheList() const
    {
        manager()->setPageIndex(-1);
        QQmlProperty(item("switch_view"), QStringLiteral("currentIndexID")).write(0);
    }
    // What a click on a device of the list does: select its row, then enter it.
    bool enter(const QString& path)
    {
        QQuickItem* page = item("deviceListPage");
        const int row = rowOf(path);
        if (!page || row < 0)
            return false;
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
        QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
        // An internet-café device is entered once it has answered its versions.
        return QTest::qWaitFor([this, &path] {
            passSettlePause();
            QQuickItem* switcher = item("switch_view");
            return manager()->inited() && manager()->currentDevice() == openDevice(path) && switcher
                && switcher->property("currentIndexID").toInt() == 1;
        }, WaitMs);
    }
    // A left click on the centre of an item of the main view, once it is shown;
    // false when it never shows.
    bool click(QQuickItem* target) const
    {
        if (!target || !QTest::qWaitFor([target] { return target->isVisible() && target->width() > 0; }, WaitMs))
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }
    // A left-button drag from the centre of `from` to the centre of `to`, the
    // pointer moved in steps with the button held, as a user drags: first just
    // past the drag threshold (where a dragged item starts to follow, so it
    // trails the pointer by that much), then on; false when either is not shown.
    bool drag(QQuickItem* from, QQuickItem* to) const
    {
        for (QQuickItem* target : {from, to}) {
            if (!target || !QTest::qWaitFor([target] { return target->isVisible() && target->width() > 0; }, WaitMs))
                return false;
        }
        const QPointF start = from->mapToScene(QPointF(from->width() / 2, from->height() / 2));
        const QPointF end = to->mapToScene(QPointF(to->width() / 2, to->height() / 2));
        constexpr int steps = 10;
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        const QPointF way = end - start;
        const qreal length = std::hypot(way.x(), way.y());
        if (length > 0)
            QTest::mouseMove(window(), (start + way * ((QGuiApplication::styleHints()->startDragDistance() + 2) / length)).toPoint());
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(window(), (start + (end - start) * step / steps).toPoint());
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
        return true;
    }
};

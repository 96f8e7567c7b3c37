#pragma once

// The running program with one simulated station plugged in and entered, and
// the station pages' managers as the main view publishes them.

#include <memory>

#include "DeviceRequestQueue.h"
#include "ProgramRig.h"
#include "ReadDataHandler.h"
#include "SRDisplayManager.h"
#include "STLightingManager.h"
#include "STSettingManager.h"
#include "SimScreenController.h"
#include "SimStation.h"
#include "WorkerQuiet.h"
#include "Edition.h"

#include <QCoreApplication>
#include <QMap>
#include <QQuickWindow>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

struct StationModel
{
    const char* name;
    quint16 pid;
    quint8 prefix;
    int deviceType;
    int interface;
};

// The stations the pages are shown on.
inline StationModel u6Plus() { return {"U6 PLUS", 0x4825, 0xFF, 4, 2}; }
inline StationModel nqr8Plus() { return {"NQR8 PLUS", 0x144D, 0xA5, 5, 1}; }
inline StationModel rqpr7Pro() { return {"RQPR7PRO", 0x1450, 0xA5, 5, 1}; }
inline StationModel rqpr8() { return {"RQPR8", 0x144E, 0xA5, 5, 1}; }

// A name as a slot of the screen keeps it: 24 bytes, padded with zeros.
inline QByteArray slotName(const char* name)
{
    QByteArray bytes(name);
    bytes.append(QByteArray(24 - bytes.size(), '\0'));
    return bytes;
}

// A screen whose used slots carry these names ("Data" on slot 0).
inline SimStation::Screen screenWith(const QMap<int, const char*>& names, const QList<quint8>& order, quint8 shown)
{
    SimStation::Screen screen;
    for (QByteArray& name : screen.names)
        name = QByteArray(24, char(0xFF));
    for (auto it = names.begin(); it != names.end(); ++it)
        screen.names[size_t(it.key())] = slotName(it.value());
    screen.order = order;
    screen.shown = shown;
    for (int slot = 0; slot < 8; ++slot)
        screen.times[size_t(slot)] = quint16(10 + slot);
    return screen;
}

// The texts of the prompts a spy on PromptManager::displayPromptPopup caught, in order.
inline QStringList promptTexts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& call : spy)
        texts << call.at(1).toString();
    return texts;
}

class StationPagesRig
{
public:
    // screen: the station reports a screen and its controller is plugged in.
    // changePlatform: what the test hands the program in place of the test
    // platform's parts (its file dialogs, say).
    explicit StationPagesRig(const StationModel& model, bool screen = false,
                             std::function<void(KbayProgram::Platform&)> changePlatform = {})
    {
        // The café stations are listed by the café edition only.
        if (QByteArray(model.name).startsWith("RQ"))
            Edition::setCurrent(QString::fromLatin1(Edition::Cybercafe));
        rig.changePlatform = std::move(changePlatform);
        rig.start();
        m_deviceType = model.deviceType;
        station = std::make_shared<SimStation>(0x24AE, model.pid, QStringLiteral("STATION"), model.prefix,
                                               model.deviceType);
        station->setProductName(QStringLiteral("STATION"));
        station->addInterface(model.interface, {0x0E, 0x02});
        station->setConfiguration(screen ? 1 : 0, 0, 1);
    }
    bool plug(bool withScreen) { return plugListed(withScreen) && enterStation(); }
    // Plugged in, listed and open, not entered.
    bool plugListed(bool withScreen)
    {
        rig.backend.addDevice(station);
        if (withScreen) {
            screenController = std::make_shared<SimScreenController>(station->vendorId(), station->productId(),
                                                                     QStringLiteral("SCREEN"));
            rig.backend.addDevice(screenController);
        }
        path = QString::fromUtf8(station->commandPath());
        if (!rig.waitListedAndOpen(path))
            return false;
        device = rig.openDevice(path);
        return !withScreen || QTest::qWaitFor([this] { return device->isBaseScreenNull(); }, ProgramRig::WaitMs);
    }
    // The station (and its screen) unplugged before plugged back (SimDevice::plugIn),
    // listed again and entered.
    bool plugBackIn()
    {
        station->plugIn();
        if (screenController)
            screenController->plugIn();
        if (!rig.waitListedAndOpen(path) || !QTest::qWaitFor([this] { return rig.onDeviceList(); }, ProgramRig::WaitMs))
            return false;
        device = rig.openDevice(path);
        if (screenController && !QTest::qWaitFor([this] { return device->isBaseScreenNull(); }, ProgramRig::WaitMs))
            return false;
        return enterStation();
    }
    // What the user's click on the listed station does.
    bool enterStation()
    {
        if (m_deviceType < 5)
            return rig.enter(path);
        // A screen station lists the mouse behind it; the user enters the station itself.
        QQuickItem* page = rig.item("deviceListPage");
        const int row = rig.rowOf(path);
        if (!page || row < 0)
            return false;
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, row));
        QMetaObject::invokeMethod(page, "enterStation");
        return rig.manager()->inited() && rig.manager()->deviceType() == m_deviceType;
    }
    ~StationPagesRig() { Edition::setCurrent(QString()); }
    template <typename T>
    T* manager(const char* name) const
    {
        return qobject_cast<T*>(
            rig.window()->rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject*>());
    }
    ReadDataHandler* worker() const { return rig.list()->readDataHandler()->reader(); }
    // See WorkerQuiet: the worker has settled, the answers it sent were handled.
    bool workerQuiet() const { return WorkerQuiet::isQuiet(worker()); }
    // Waits until the reads started so far are over (entering a station starts
    // the pages' own read chains).
    bool readsSettled() const { return WorkerQuiet::waitUntilQuiet(worker()); }
    // The reads over and the window drawn after them, as a user sees a page
    // before clicking it: the positioners place a page's controls (a panel
    // that the read shows moves the ones below) only for the next frame.
    bool readsSettledAndDrawn() const { return readsSettled() && rig.drawnOnce(); }
    // Runs `start`, which sends the page's read, and waits until that read is
    // over: `page` has handled the worker's `answer` sent after the start, and
    // the reads that followed from it have been answered and handled.
    template <typename Answer, typename Start>
    bool readDone(QObject* page, Answer answer, Start start) const
    {
        // Shared with the queued call: a second answer queued before the
        // disconnect still runs after this function has returned.
        const auto answered = std::make_shared<bool>(false);
        // Queued behind the page's own connection: set once the page took the answer.
        const QMetaObject::Connection taken = QObject::connect(
            worker(), answer, page, [answered] { *answered = true; }, Qt::QueuedConnection);
        start();
        const bool done = QTest::qWaitFor([this, answered] { return *answered && workerQuiet(); },
                                          ProgramRig::WaitMs);
        QObject::disconnect(taken);
        return done;
    }
    STLightingManager* lighting() const { return manager<STLightingManager>("st_lighting_manager"); }
    STSettingManager* settings() const { return manager<STSettingManager>("st_setting_manager"); }
    SRDisplayManager* display() const { return manager<SRDisplayManager>("sr_device_manager"); }

    ProgramRig rig;
    std::shared_ptr<SimStation> station;
    std::shared_ptr<SimScreenController> screenController;
    QString path;
    BaseDevice* device = nullptr;

private:
    int m_deviceType = 0;
};

// What the user does on the station pages of the main view.

// Opens a module of the device page as a click on its bar entry does, without
// letting the program handle what is waiting for it.
inline bool selectedModule(StationPagesRig& st, int pageId)
{
    QQuickItem* devicePage = st.rig.item("devicePage");
    DeviceManager* manager = st.rig.manager();
    if (!devicePage)
        return false;
    for (int entry = 0; entry < manager->menuList().size(); ++entry) {
        if (manager->findPageIndex(entry) != pageId)
            continue;
        manager->setPageIndex(pageId);
        QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
        return true;
    }
    return false;
}

// The page of a module once it is shown.
inline QQuickItem* shownPage(StationPagesRig& st, const char* objectName)
{
    QQuickItem* devicePage = st.rig.item("devicePage");
    QQuickItem* page = nullptr;
    const bool shown = devicePage && QTest::qWaitFor([&] {
        page = shownItem(devicePage, QString::fromLatin1(objectName));
        return page && page->isVisible();
    }, ProgramRig::WaitMs);
    // Then drawn once, so that it is laid out where the user sees it and clicks
    // (its positioners place their children before that frame).
    return shown && st.rig.drawnOnce() ? page : nullptr;
}

// Opens a module of the device page and gives its page once it is shown.
inline QQuickItem* shownModule(StationPagesRig& st, int pageId, const char* objectName)
{
    return selectedModule(st, pageId) ? shownPage(st, objectName) : nullptr;
}

// A click of the user at a point of the item (fractions of its size).
inline bool clickedAt(QQuickItem* item, qreal fx = 0.5, qreal fy = 0.5)
{
    if (!item || !item->window() || !item->isVisible())
        return false;
    const QPoint point = item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    if (!QRect(QPoint(0, 0), item->window()->size()).contains(point))
        return false;
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

// Types into a field as the user does: its text replaced, editing ended with Return.
inline bool typedInto(QQuickItem* field, const QString& text)
{
    if (!field || !field->window())
        return false;
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    for (const QChar c : text)
        QTest::keyClick(field->window(), c.toLatin1());
    QTest::keyClick(field->window(), Qt::Key_Return);
    return true;
}

inline QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

// Pictures of the page that failed to load.
inline QStringList picturesNotLoaded(QQuickItem* item)
{
    QStringList broken;
    if (!item)
        return broken;
    if (item->inherits("QQuickImage") && item->property("status").toInt() == 3)
        broken << item->property("source").toString();
    for (QQuickItem* child : item->childItems())
        broken << picturesNotLoaded(child);
    return broken;
}

// The wallpaper the picture page marks as the home page's, -1 for none.
inline int markedWallpaper(QQuickItem* page)
{
    for (int i = 0; i < 8; ++i) {
        QQuickItem* wallpaper = shownItem(page, QStringLiteral("wallpaper%1").arg(i));
        if (wallpaper && wallpaper->property("current").toBool())
            return i;
    }
    return -1;
}

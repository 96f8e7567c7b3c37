// The program as a user runs it on the demo scenario: every device of the list
// entered, every page of its module bar opened with a click, then the tray menu
// opened and "Minimized" chosen. Every warning that Qt or the pages print on the
// way (QML errors, pictures that cannot be opened, bindings to undefined
// values), every picture item left in the error state and every device that
// cannot be entered is a fault; the test lists them all, with the step at which
// each one came, so that one run shows everything that is broken.
#include "ScenarioProgramRig.h"
#include "SimScreenController.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"

#include <QGuiApplication>

#include <QHash>
#include <QJSValue>
#include <QMutex>
#include <QQuickView>

#include <cstdio>

// Named after the test: the tests of this folder are compiled together.
namespace WalkThroughPages {

// Everything the walk caught, in the order it first came, each with the steps
// of the walk at which it came.
struct WalkFaults
{
    QMutex mutex;
    QString step = QStringLiteral("start-up");
    QStringList faults;
    QHash<QString, QStringList> steps;

    void add(const QString& fault)
    {
        QMutexLocker lock(&mutex);
        QStringList& at = steps[fault];
        if (at.isEmpty())
            faults.append(fault);
        if (!at.contains(step))
            at.append(step);
    }
    void setStep(const QString& name)
    {
        QMutexLocker lock(&mutex);
        step = name;
        qInfo("The walk comes to %s", qPrintable(name));
    }
    bool isEmpty()
    {
        QMutexLocker lock(&mutex);
        return faults.isEmpty();
    }
    QString report()
    {
        QMutexLocker lock(&mutex);
        QString text = QStringLiteral("%1 faults on the walk:").arg(faults.size());
        for (const QString& fault : faults)
            text += QStringLiteral("\n- %1\n    at: %2").arg(fault, steps.value(fault).join(QStringLiteral("; ")));
        return text;
    }
};

WalkFaults* walkFaults = nullptr;
QtMessageHandler walkPreviousHandler = nullptr;

// What the offscreen platform of the tests says of the window calls it does not
// carry out (raise, activation): the test machine's, no fault of the program.
bool offscreenPlatformNotice(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support"));
}

// Warnings the program writes on purpose: the performance page's manager starts
// with no polling rate and says so before the mouse has answered.
bool intendedProgramWarning(const QString& message)
{
    return message == QLatin1String("setReturnRate: value out of range: -1");
}

void collectWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (walkFaults && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        && !offscreenPlatformNotice(message) && !intendedProgramWarning(message)) {
        // QML's warnings carry their file and line in the text already.
        const QString file = QString::fromUtf8(context.file ? context.file : "");
        const QString where = !file.isEmpty() && !message.startsWith(file)
            ? QStringLiteral("%1:%2: ").arg(file).arg(context.line) : QString();
        walkFaults->add((type == QtFatalMsg ? QStringLiteral("abort: ") : QString()) + where + message);
        // An abort ends the program here: the faults found so far are told first.
        if (type == QtFatalMsg)
            std::fprintf(stderr, "The walk aborts. %s\n", qPrintable(walkFaults->report()));
    }
    if (walkPreviousHandler)
        walkPreviousHandler(type, context, message);
}

void allItems(QQuickItem* root, QList<QQuickItem*>* items)
{
    RunningProgramView::allItems(root, items);
}

// Picture items of the window whose picture could not be opened.
QStringList brokenPictures(QQuickItem* root)
{
    QList<QQuickItem*> items;
    allItems(root, &items);
    QStringList broken;
    for (QQuickItem* item : items) {
        if (!item->inherits("QQuickImageBase"))
            continue;
        // Image.Error is 3.
        if (item->property("status").toInt() == 3)
            broken.append(item->property("source").toUrl().toString());
    }
    return broken;
}

// The tray menu's window, once the tray icon opened it.
QQuickView* trayMenuWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (view && view->rootObject() && view->rootObject()->objectName() == QLatin1String("trayMenu"))
            return view;
    }
    return nullptr;
}

QQuickItem* textItem(QQuickItem* root, const QString& text)
{
    QList<QQuickItem*> items;
    allItems(root, &items);
    for (QQuickItem* item : items) {
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

} // namespace WalkThroughPages

using namespace WalkThroughPages;

class tst_WalkThroughPages : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        m_faults = std::make_unique<WalkFaults>();
        walkFaults = m_faults.get();
        walkPreviousHandler = qInstallMessageHandler(collectWarning);
    }
    void cleanup()
    {
        qInstallMessageHandler(walkPreviousHandler);
        walkFaults = nullptr;
    }

    void everyPageOfEveryDevice();

private:
    bool enterFromTheList(ScenarioProgramRig& rig, const QString& path);
    // Opens the pages of the entered device one by one, as clicks on its module bar.
    void walkModules(ScenarioProgramRig& rig, const QString& device);

    QTemporaryDir m_home;
    std::unique_ptr<WalkFaults> m_faults;
};

// The device list page, shown again after Back, lists the device; then the
// click on it enters it and the device page shows it.
bool tst_WalkThroughPages::enterFromTheList(ScenarioProgramRig& rig, const QString& path)
{
    const bool listed = QTest::qWaitFor([&] {
        QQuickItem* page = rig.item("deviceListPage");
        return page && rig.rowOf(path) >= 0 && page->property("rowCount").toInt() > rig.rowOf(path);
    }, ScenarioProgramRig::WaitMs);
    if (!listed) {
        m_faults->add(QStringLiteral("the device list page does not list the device"));
        return false;
    }
    rig.enter(path);
    const auto shown = [&] {
        QQuickItem* switcher = rig.item("switch_view");
        return rig.manager()->inited() && rig.manager()->currentDevice() && switcher
            && switcher->property("currentIndexID").toInt() == 1 && rig.item("devicePage") && rig.item("moduleBar");
    };
    if (QTest::qWaitFor(shown, ScenarioProgramRig::WaitMs)) {
        // The device manager takes the clicked row's name as it enters the device.
        const QString clicked = rig.nameAt(rig.rowOf(path));
        if (rig.manager()->deviceName() != clicked)
            m_faults->add(QStringLiteral("a click on %1 shows the pages of %2").arg(clicked, rig.manager()->deviceName()));
        return true;
    }
    QQuickItem* switcher = rig.item("switch_view");
    m_faults->add(QStringLiteral("entering leaves the device manager %1 and the view on %2")
                      .arg(rig.manager()->inited() ? "ready" : "not ready")
                      .arg(switcher ? switcher->property("currentIndexID").toInt() : -1));
    return false;
}

void tst_WalkThroughPages::walkModules(ScenarioProgramRig& rig, const QString& device)
{
    QQuickItem* page = rig.item("devicePage");
    QObject* bar = page ? page->property("barModel").value<QObject*>() : nullptr;
    QQuickItem* moduleBar = rig.item("moduleBar");
    if (!bar || !moduleBar) {
        m_faults->add(QStringLiteral("the device page shows no module bar"));
        return;
    }
    const int count = bar->property("count").toInt();
    if (count == 0)
        m_faults->add(QStringLiteral("the module bar is empty"));
    for (int i = 0; i < count; ++i) {
        QJSValue entry;
        QMetaObject::invokeMethod(bar, "get", Q_RETURN_ARG(QJSValue, entry), Q_ARG(int, i));
        const QString moduleName = entry.property(QStringLiteral("name")).toString();
        const int moduleId = entry.property(QStringLiteral("id_num")).toInt();
        m_faults->setStep(QStringLiteral("%1 / %2 (%3)").arg(device, moduleName).arg(moduleId));

        QQuickItem* cell = nullptr;
        QMetaObject::invokeMethod(moduleBar, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, i));
        if (!cell) {
            m_faults->add(QStringLiteral("no button in the module bar"));
            continue;
        }
        rig.click(cell);
        if (!QTest::qWaitFor([&] { return moduleBar->property("currentIndex").toInt() == i; }, ScenarioProgramRig::WaitMs)) {
            m_faults->add(QStringLiteral("the click on the module bar does not open the page"));
            continue;
        }
        // The page's loader is the visible child of the page area that carries this module id.
        QQuickItem* loader = nullptr;
        const auto pageLoaded = [&] {
            QList<QQuickItem*> items;
            allItems(page, &items);
            for (QQuickItem* item : items) {
                if (item->inherits("QQuickLoader") && item->isVisible()
                    && item->property("pageId").isValid() && item->property("pageId").toInt() == moduleId) {
                    loader = item;
                    // Loader.Loading is 2.
                    return item->property("status").toInt() != 2;
                }
            }
            return false;
        };
        if (!QTest::qWaitFor(pageLoaded, ScenarioProgramRig::WaitMs)) {
            QStringList loaders;
            QList<QQuickItem*> items;
            allItems(page, &items);
            for (QQuickItem* item : items) {
                if (item->inherits("QQuickLoader") && item->property("pageId").isValid())
                    loaders.append(QStringLiteral("%1%2:%3").arg(item->isVisible() ? "*" : "")
                                       .arg(item->property("pageId").toInt()).arg(item->property("status").toInt()));
            }
            m_faults->add(QStringLiteral("the page does not finish loading (page loaders: %1)").arg(loaders.join(' ')));
            continue;
        }
        const QString source = loader->property("source").toUrl().toString();
        // Loader.Error is 3; a module without a page of its own shows its name (no source).
        if (loader->property("status").toInt() == 3)
            m_faults->add(QStringLiteral("the page %1 does not load").arg(source));
        for (const QString& picture : brokenPictures(rig.window()->rootObject()))
            m_faults->add(QStringLiteral("missing picture %1").arg(picture.isEmpty() ? QStringLiteral("(empty source)") : picture));
    }
}

void tst_WalkThroughPages::everyPageOfEveryDevice()
{
    {
        ScenarioProgramRig rig(m_home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
        QVERIFY(rig.program);
        // A station's screen controller is a second USB device of the station,
        // not a row of its own; a NearLink mouse's boot mode is not on the bus.
        int scenarioDevices = 0;
        for (const auto& device : rig.backend->devices())
            scenarioDevices += dynamic_cast<SimScreenController*>(device.get()) || !device->isPresent() ? 0 : 1;
        m_faults->setStep(QStringLiteral("device list"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ScenarioProgramRig::WaitMs);
        if (!rig.waitListed(scenarioDevices))
            m_faults->add(QStringLiteral("%1 of the scenario's %2 devices are listed and open")
                              .arg(rig.rows()).arg(scenarioDevices));
        for (const QString& picture : brokenPictures(rig.window()->rootObject()))
            m_faults->add(QStringLiteral("missing picture %1").arg(picture));

        QStringList paths;
        for (int row = 0; row < rig.rows(); ++row)
            paths.append(rig.pathAt(row));
        for (const QString& path : paths) {
            const int row = rig.rowOf(path);
            const QString name = row >= 0 ? rig.nameAt(row) : path;
            m_faults->setStep(name);
            if (row < 0) {
                m_faults->add(QStringLiteral("the device left the list"));
                continue;
            }
            if (enterFromTheList(rig, path))
                walkModules(rig, name);
            else
                m_faults->add(QStringLiteral("the device cannot be entered"));
            m_faults->setStep(name + QStringLiteral(" / Back"));
            if (QQuickItem* back = rig.item("backButton"))
                rig.click(back);
            if (!QTest::qWaitFor([&] { return rig.onDeviceList(); }, ScenarioProgramRig::WaitMs))
                m_faults->add(QStringLiteral("Back does not return to the device list"));
        }

        m_faults->setStep(QStringLiteral("tray menu"));
        SystemTrayIcon* tray = rig.window()->trayIcon();
        QVERIFY(tray);
        tray->openMenu(QPoint(200, 200));
        QQuickView* menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = trayMenuWindow()) != nullptr; }, ScenarioProgramRig::WaitMs)) {
            m_faults->add(QStringLiteral("the tray menu does not open"));
        } else {
            QQuickItem* minimized = nullptr;
            if (!QTest::qWaitFor([&] { return (minimized = textItem(menu->rootObject(), QStringLiteral("Minimized"))); },
                                 ScenarioProgramRig::WaitMs)) {
                m_faults->add(QStringLiteral("the tray menu has no \"Minimized\""));
            } else {
                for (const QString& picture : brokenPictures(menu->rootObject()))
                    m_faults->add(QStringLiteral("missing picture %1").arg(picture));
                m_faults->setStep(QStringLiteral("tray menu / Minimized"));
                // With every device listed the menu can be taller than the screen:
                // its rows scroll, and the commands come last.
                if (QQuickItem* list = ScenarioProgramRig::findItem(menu->rootObject(), QStringLiteral("trayList")))
                    QMetaObject::invokeMethod(list, "positionViewAtEnd");
                const QPointF centre = minimized->mapToScene(QPointF(minimized->width() / 2, minimized->height() / 2));
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                if (!QTest::qWaitFor([&] { return !rig.window()->isVisible(); }, ScenarioProgramRig::WaitMs))
                    m_faults->add(QStringLiteral("\"Minimized\" leaves the main window on screen"));
            }
        }
        m_faults->setStep(QStringLiteral("end"));
    }
    QVERIFY2(m_faults->isEmpty(), qPrintable(m_faults->report()));
}

KBAY_TEST_MAIN(tst_WalkThroughPages)
#include "tst_WalkThroughPages.moc"

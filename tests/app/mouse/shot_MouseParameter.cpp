/*
 * Loads the demo scenario into a simulated HID backend, starts the whole program on fakes and
 * walks it to one page by timers. Each step runs inside the previous step's timer callback: find
 * the mouse in the device list and enter it, pick the module's entry, then grab the window. The
 * steps share the locals of main by reference and report through the exit code, which is 0 only if
 * the page was found and its picture saved.
 */
#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakeCredentialStore.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KbayProgram.h"
#include "MemorySettingsStore.h"
#include "SimHidBackend.h"
#include "SimScenario.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

namespace {
// Pages made by a Repeater's loaders are visual children only.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    // The item itself is tested before its children, so with duplicate names the outermost match
    // on the first matching branch wins.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Renders the parameter page of a simulated mouse of the demo scenario (the
// KX9PRO unless named), built the way the program builds itself, into a PNG for
// a person to look at:
//   shot_MouseParameter <output folder> [light|dark] [model] [nopointer]
// The desktop's pointer settings are the fake's, which offers both pointer
// panels, or none of them with "nopointer".
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    SimHidBackend backend;
    QString error;
    if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return 1;
    }
    // Installed before the program is constructed, so that device access during its start already
    // meets the simulated mice.
    HidBackend::install(&backend);

    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    const QString mouse = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("KX9PRO");
    auto* pointer = new FakePointerSettings;
    pointer->speed = 12;
    pointer->lines = 5;
    // The switch is read by position: it takes effect only as the fourth argument, after a folder,
    // a theme and a model.
    if (argc > 4 && QByteArray(argv[4]) == "nopointer") {
        pointer->canSetSpeed = false;
        pointer->canSetLines = false;
        pointer->canSetPage = false;
    }
    // Starts as failure, so a step that quits early needs only to end the event loop.
    int result = 1;
    {
        KbayProgram::Platform platform;
        platform.credentialStore = new FakeCredentialStore;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        platform.pointerSettings = pointer;
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        KbayProgram program(platform);
        ViewHandler* view = program.window();
        view->setScale(1.0f);

        // With the model "KX9 MAX V2" and dark the file is
        // kbay_mouse_parameter_KX9-MAX-V2_dark.png; without a model argument it is
        // kbay_mouse_parameter_light.png.
        QString shotName = QStringLiteral("kbay_mouse_parameter_");
        if (argc > 3)
            shotName += QString(mouse).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('_');
        const QString name = shotName + (dark ? "dark" : "light") + ".png";
        QTimer::singleShot(2500, [&] {
            DeviceModel* model = view->deviceListManager()->deviceModel();
            QObject* list = view->rootObject()->findChild<QObject*>("deviceListPage");
            int row = -1;
            // There is no break, so the last of several rows with the same name is taken; a null
            // model leaves row at -1 and ends in the message below.
            for (int i = 0; model && i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceName").toString() == mouse)
                    row = i;
            }
            if (!list || row < 0) {
                qCritical() << "no device list page or no" << mouse;
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            // A nested step may use only main's locals: row and list are gone by the time this
            // timer fires, while view, folder and result live until app.exec() returns.
            QTimer::singleShot(1000, [&] {
                // What a click on the "Parameter" entry of the module bar does.
                DeviceManager* manager = view->deviceListManager()->deviceManager();
                QObject* devicePage = view->rootObject()->findChild<QObject*>("devicePage");
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value("id_num").toInt() == 23)
                        entry = i;
                }
                if (!devicePage || entry < 0) {
                    qCritical() << "no device page or no parameter entry";
                    app.quit();
                    return;
                }
                // The page index is the module id, but selectEntry takes the position in the menu:
                // for a third entry the calls get 23 and 2.
                manager->setPageIndex(23);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
                QTimer::singleShot(1500, [&] {
                    QQuickItem* page = findItem(view->rootObject(), QStringLiteral("msParameterPage"));
                    // The picture is saved even when the page is missing, which shows what was on
                    // screen instead.
                    const bool saved = view->grabWindow().save(QDir(folder).filePath(name));
                    result = page && saved ? 0 : 1;
                    if (!page)
                        qCritical() << "the parameter page is not shown";
                    app.quit();
                });
            });
        });
        app.exec();
    }
    // The block above has already destroyed the program, so the backend is withdrawn only after
    // its user is gone and before the local object itself ends.
    HidBackend::install(nullptr);
    return result;
}

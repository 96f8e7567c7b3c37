#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakeCredentialStore.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KbayProgram.h"
#include "MemorySettingsStore.h"
#include "SimHidBackend.h"
#include "SimScenario.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Renders the pages of the simulated KX9PRO (the demo scenario), or of another
// mouse of the scenario, as the program builds them, into PNG files for a person
// to look at:
//   shot_MousePages <output folder> [light|dark] [model, e.g. LW760]
// Each page is entered the way a user does: the mouse from the device list, then
// the page's module; it is written as kbay_mouse_<page>_<theme>.png.
namespace {
struct MousePage
{
    const char* name;
    int module; // the module id of the device page ("id_num")
    // What the user does on the page before the picture is taken; may be null.
    void (*prepare)(ViewHandler& view);
};

QObject* pageManager(ViewHandler& view, const char* contextName)
{
    return view.rootContext()->contextProperty(QLatin1String(contextName)).value<QObject*>();
}

// The current level switched to independent X and Y values.
void openIndependentAxes(ViewHandler& view)
{
    if (QObject* dpi = pageManager(view, "ms_dpi_manager"))
        QMetaObject::invokeMethod(dpi, "changeDpiXYOpen", Q_ARG(int, dpi->property("gridViewIndex").toInt()));
}

const MousePage Pages[] = {
    {"dpi", 20, nullptr},
    {"dpi_xy", 20, openIndependentAxes},
};
constexpr int SettleMs = 1500;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    const QString mouseName = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("KX9PRO");

    // The profiles the pages save go to a folder of their own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());

    SimHidBackend backend;
    QString error;
    if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return 1;
    }
    HidBackend::install(&backend);

    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    int failures = 0;
    {
        KbayProgram::Platform platform;
        platform.credentialStore = new FakeCredentialStore;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        KbayProgram program(platform);
        ViewHandler& view = *program.window();
        view.setScale(1.0f);

        int next = 0;
        std::function<void()> shootNext;
        shootNext = [&] {
            if (next >= int(sizeof(Pages) / sizeof(Pages[0]))) {
                app.quit();
                return;
            }
            const MousePage page = Pages[next++];
            // What a click on the module in the bar does.
            DeviceManager* manager = view.deviceListManager()->deviceManager();
            QObject* devicePage = view.rootObject()->findChild<QObject*>("devicePage");
            const QVariantList menu = manager ? manager->menuList() : QVariantList();
            for (int i = 0; i < menu.size(); ++i) {
                if (menu.at(i).toMap().value("id_num").toInt() != page.module || !devicePage)
                    continue;
                manager->setPageIndex(page.module);
                QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, i));
            }
            if (page.prepare)
                page.prepare(view);
            QTimer::singleShot(SettleMs, [&, page] {
                const QString file = QDir(folder).filePath(QStringLiteral("kbay_mouse_%1%2.png").arg(page.name, suffix));
                if (!view.grabWindow().save(file)) {
                    qCritical().noquote() << "not written:" << file;
                    ++failures;
                }
                shootNext();
            });
        };

        QTimer::singleShot(2500, [&] {
            DeviceModel* model = view.deviceListManager()->deviceModel();
            QObject* list = view.rootObject()->findChild<QObject*>("deviceListPage");
            int mouseRow = -1;
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->get(i).value("deviceName").toString() == mouseName)
                    mouseRow = i;
            }
            if (!list || mouseRow < 0) {
                qCritical() << "no device list page or no" << mouseName << model->rowCount();
                ++failures;
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, mouseRow));
            QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
            QTimer::singleShot(SettleMs, shootNext);
        });
        app.exec();
    }
    HidBackend::install(nullptr);
    return failures == 0 ? 0 : 1;
}

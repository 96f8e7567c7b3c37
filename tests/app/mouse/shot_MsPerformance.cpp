#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "DeviceRecordSource.h"
#include "FakeForegroundWindow.h"
#include "FakeSystemTheme.h"
#include "HidBackend.h"
#include "KbayProgram.h"
#include "MemorySettingsStore.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "ShownItem.h"
#include "SimScenario.h"

#include <QApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include <functional>

// Renders the mouse performance page of the running program (built by
// KbayProgram, as main builds it) into PNG files for a person to look at:
// shot_MsPerformance <output folder> [light|dark]. The devices are the demo
// scenario's and a simulated KX1 MAX, whose menu has the performance page (the
// KX9PRO's firmware has none). Writes kbay_performance_<theme>.png at 1000 Hz
// (hyper core mode) and kbay_performance_office_<theme>.png after a click on the
// 125 Hz bar (office mode).
namespace {

constexpr quint16 Kx1MaxWired = 0x4644;

// Calls `step` every 100 ms until it answers true, then `next`; gives up after
// `tries` calls.
void whenReady(std::function<bool()> step, std::function<void()> next, int tries = 100)
{
    if (step()) {
        next();
        return;
    }
    if (tries <= 0) {
        qCritical("the program did not get there in time");
        QCoreApplication::exit(1);
        return;
    }
    QTimer::singleShot(100, [step, next, tries] { whenReady(step, next, tries - 1); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // No web service is reached from the screenshot.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));

    SimHidBackend backend;
    QString error;
    if (!SimScenario::load(QStringLiteral(KBAY_DEMO_SCENARIO), backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return 1;
    }
    auto mouse = std::make_shared<SimMouse>(0x24AE, Kx1MaxWired, QStringLiteral("SIMKX1MAX01"), 0xFF);
    mouse->setProductName(QStringLiteral("KX1 MAX"));
    mouse->addInterface(1, {0x0E, 0x02});
    backend.addDevice(mouse);
    HidBackend::install(&backend);

    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    int result = 1;
    {
        KbayProgram::Platform platform;
        platform.settings = settings;
        platform.systemTheme = new FakeSystemTheme;
        platform.foregroundWindow = new FakeForegroundWindow;
        platform.systemLocale = QLocale(QStringLiteral("en_US"));
        KbayProgram program(platform);
        ViewHandler* view = program.window();
        view->setScale(1.0f);
        DeviceListManager* list = view->deviceListManager();
        const QString path = QString::fromUtf8(mouse->commandPath());

        const auto rowOfMouse = [list, path] {
            DeviceModel* model = list->deviceModel();
            for (int row = 0; model && row < model->rowCount(); ++row) {
                if (model->get(row).value(QStringLiteral("devicePath")).toString() == path)
                    return row;
            }
            return -1;
        };
        const auto opened = [list, path] {
            for (const DeviceRecordEntry& entry : list->deviceHandler()->deviceRecords()) {
                if (entry.info.devicePath == path && entry.info.isOpen)
                    return true;
            }
            return false;
        };
        const auto grab = [view, folder](const QString& name) {
            const bool saved = view->grabWindow().save(QDir(folder).filePath(name));
            if (!saved)
                qCritical().noquote() << "not saved:" << name;
            return saved;
        };
        const auto root = [view] { return view->rootObject(); };

        whenReady([&] { return rowOfMouse() >= 0 && opened() && shownItem(root(), "deviceListPage"); }, [&] {
            QQuickItem* page = shownItem(root(), "deviceListPage");
            QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, rowOfMouse()));
            QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
            whenReady([&] { return list->deviceManager()->inited() && shownItem(root(), "devicePage"); }, [&] {
                // What a click on the performance entry of the module bar does.
                DeviceManager* manager = list->deviceManager();
                const QVariantList menu = manager->menuList();
                int entry = -1;
                for (int i = 0; i < menu.size(); ++i) {
                    if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == 22)
                        entry = i;
                }
                manager->setPageIndex(22);
                QMetaObject::invokeMethod(shownItem(root(), "devicePage"), "selectEntry", Q_ARG(QVariant, entry));
                QObject* performance = manager->pageManager(QStringLiteral("ms_performance_manager"));
                whenReady([&, performance] { return performance && performance->property("returnRate").toInt() == 3; },
                          [&, performance] {
                    QTimer::singleShot(1200, [&, performance] {
                        const bool first = grab(QStringLiteral("kbay_performance") + suffix + QStringLiteral(".png"));
                        QQuickItem* bar = shownItem(root(), "rateBar_0");
                        if (bar) {
                            const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
                            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                        }
                        whenReady([performance] { return performance->property("modeID").toInt() == 0; },
                                  [&, first] {
                            QTimer::singleShot(1200, [&, first] {
                                const bool second = grab(QStringLiteral("kbay_performance_office") + suffix
                                                         + QStringLiteral(".png"));
                                result = first && second ? 0 : 1;
                                QCoreApplication::quit();
                            });
                        });
                    });
                });
            });
        });
        app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}

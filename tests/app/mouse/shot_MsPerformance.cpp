#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "DeviceRecordSource.h"
#include "FakeForegroundWindow.h"
#include "KbayProgram.h"
#include "SimMouse.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"

#include <QApplication>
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
// (hyper core mode), kbay_performance_office_<theme>.png after a click on the
// 125 Hz bar (office mode) and kbay_performance_no_estimate_<theme>.png without a
// battery estimate.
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
    // No web service is reached from the screenshot.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));

    ShotScenario scenario;
    if (!scenario.load(QStringLiteral(KBAY_DEMO_SCENARIO)))
        return 1;
    auto mouse = std::make_shared<SimMouse>(0x24AE, Kx1MaxWired, QStringLiteral("SIMKX1MAX01"), 0xFF);
    mouse->setProductName(QStringLiteral("KX1 MAX"));
    mouse->addInterface(1, {0x0E, 0x02});
    scenario.backend.addDevice(mouse);

    KbayProgram::Platform platform;
    platform.foregroundWindow = new FakeForegroundWindow;
    platform.systemLocale = QLocale(QStringLiteral("en_US"));
    ShotProgram program(argc, argv, QStringLiteral("kbay_performance"), platform);
    ViewHandler* view = program.view();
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
    const auto root = [&program] { return program.root(); };

    whenReady([&] { return rowOfMouse() >= 0 && opened() && shownItem(root(), "deviceListPage"); }, [&] {
        QQuickItem* page = shownItem(root(), "deviceListPage");
        QMetaObject::invokeMethod(page, "select", Q_ARG(QVariant, rowOfMouse()));
        QMetaObject::invokeMethod(page, "enterDevice", Q_ARG(QVariant, false));
        whenReady([&] { return list->deviceManager()->inited() && shownItem(root(), "devicePage"); }, [&] {
            // What a click on the performance entry of the module bar does.
            program.showPage(22, 0, [&] {
                QObject* performance = program.pageManager(QStringLiteral("ms_performance_manager"));
                whenReady([&, performance] { return performance && performance->property("returnRate").toInt() == 3; },
                          [&, performance] {
                    QTimer::singleShot(1200, [&, performance] {
                        program.save();
                        QQuickItem* bar = shownItem(root(), "rateBar_0");
                        if (bar) {
                            const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
                            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                        }
                        whenReady([performance] { return performance->property("modeID").toInt() == 0; },
                                  [&, performance] {
                            QTimer::singleShot(1200, [&, performance] {
                                program.save(QStringLiteral("office"));
                                // A mouse that gives no estimate: the card shows no lone "~".
                                performance->setProperty("batteryLife", QString());
                                QTimer::singleShot(600, [&] {
                                    program.save(QStringLiteral("no_estimate"));
                                    program.finish();
                                });
                            });
                        });
                    });
                });
            });
        });
    });
    app.exec();
    return program.result();
}

#include "CloudStandInService.h"
#include "MakerServicesStandIn.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimNordic54Mouse.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QTimer>

// Renders the profiles page of a simulated KX9 MAX V2 with the list of the three
// profiles an account keeps for the model on the https stand-in of the maker's
// services, the user logged in, into a PNG for a person to look at:
//   shot_CloudProfiles <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, 0x4B08, QStringLiteral("SIMCLOUD"), 0xFF);
    mouse->setProductName(QStringLiteral("KX9 MAX V2"));
    mouse->addInterface(1, {0x0E, 0x02});
    scenario.backend.addDevice(mouse);

    MakerServicesStandIn standIn;
    if (!standIn.start())
        return 2;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    CloudStandInService cloud(standIn);
    StandInAccount account;
    account.name = QStringLiteral("alice");
    account.password = standIn.accounts().newSecret();
    standIn.accounts().add(account);
    const QString model = QStringLiteral("KX9 MAX V2");
    cloud.store(account.name, model, QStringLiteral("Office_upload.json"), QStringLiteral("2026-03-05T10:20:30.000"), "{}");
    cloud.store(account.name, model, QStringLiteral("Game night_upload.json"), QStringLiteral("2026-06-14T21:05:00.000"),
                "{}");
    cloud.store(account.name, model, QStringLiteral("Travel_upload.json"), QStringLiteral("2026-11-30T08:45:10.500"),
                "{}");

    ShotProgram program(argc, argv, QStringLiteral("kbay_cloud_profiles"));
    program.started([&] {
        standIn.pointProgramAt(program.view()->configEngine());
        program.view()->setToken(standIn.accounts().issueToken(account.name));
        program.view()->setLoginSuccess(true);
        program.enter(model, QString(), 1500, [&] {
            QQuickItem* loader = program.root()->findChild<QQuickItem*>(QStringLiteral("profilesLoader"));
            if (!loader) {
                program.fail(QStringLiteral("no profiles page in the main view"));
                return;
            }
            loader->setProperty("active", true);
            QTimer::singleShot(1500, [&] {
                QQuickItem* page = shownItem(program.root(), QStringLiteral("profilesPage"));
                if (!page || !QMetaObject::invokeMethod(page, "showCloudList")) {
                    program.fail(QStringLiteral("the profiles page is not shown"));
                    return;
                }
                QTimer::singleShot(1000, [&] {
                    QQuickItem* list = shownItem(program.root(), QStringLiteral("cloudProfileList"));
                    if (!list || list->property("count").toInt() != 3) {
                        program.fail(QStringLiteral("the stored-profile list does not show three profiles"));
                        return;
                    }
                    program.save();
                    program.finish();
                });
            });
        });
    });
    app.exec();
    return program.result();
}

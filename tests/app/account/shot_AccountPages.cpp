#include "AccountStandInService.h"
#include "FakeCredentialStore.h"
#include "LoginManager.h"
#include "MakerServicesStandIn.h"
#include "PointerCenter.h"
#include "QrStandInService.h"
#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QTimer>

// Renders the user centre of the program against the https stand-in of the
// maker's services into PNGs for a person to look at: the login page with the
// message of a refused login ("login_error"), its "Scan code" tab with the
// stand-in's QR image ("scan_code") and the user popup once logged in
// ("user_popup"):
//   shot_AccountPages <output folder> [light|dark]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShotScenario scenario;

    MakerServicesStandIn standIn;
    if (!standIn.start())
        return 2;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    standIn.addService(MakerServicesStandIn::Area::Account, new AccountStandInService(standIn.accounts()));
    QrStandInService qr(&standIn);
    StandInAccount account;
    account.name = QStringLiteral("alice");
    account.password = QStringLiteral("Al1ce!pass");
    account.nickname = QStringLiteral("Alice");
    account.email = QStringLiteral("alice@example.com");
    account.roles = {3, 2};
    standIn.accounts().add(account);

    KbayProgram::Platform platform;
    platform.credentialStore = new FakeCredentialStore;
    ShotProgram program(argc, argv, QStringLiteral("kbay_account"), platform);
    auto layer = [&program]() { return shownItem(program.root(), QStringLiteral("accountPopups")); };
    auto item = [&program](const char* name) { return shownItem(program.root(), QString::fromLatin1(name)); };
    program.started([&] {
        standIn.pointProgramAt(program.view()->configEngine());
        LoginManager* login = PointerCenter::getInstance()->getLoginManager();
        if (!layer() || !login) {
            program.fail(QStringLiteral("no account popups in the main view"));
            return;
        }
        QMetaObject::invokeMethod(layer(), "openAccount");
        QTimer::singleShot(500, [&, login] {
            QQuickItem* name = item("loginAccountInput");
            QQuickItem* secret = item("loginPasswordInput");
            QQuickItem* page = item("loginPage");
            if (!name || !secret || !page || !page->isVisible()) {
                program.fail(QStringLiteral("the login page is not shown"));
                return;
            }
            name->setProperty("text", QStringLiteral("alice"));
            secret->setProperty("text", QStringLiteral("wrong-pass"));
            QMetaObject::invokeMethod(page, "logIn");
            QTimer::singleShot(500, [&, login, page] {
                if (login->registerTip().isEmpty()) {
                    program.fail(QStringLiteral("the refused login shows no message"));
                    return;
                }
                program.save(QStringLiteral("login_error"));
                QMetaObject::invokeMethod(page, "showTab", Q_ARG(QVariant, 1));
                QTimer::singleShot(2000, [&, login, page] {
                    QQuickItem* image = item("scanCodeImage");
                    if (!image || image->property("status").toInt() != 1 /* Image.Ready */) {
                        program.fail(QStringLiteral("the scan tab shows no QR image"));
                        return;
                    }
                    program.save(QStringLiteral("scan_code"));
                    QMetaObject::invokeMethod(page, "close");
                    login->loginUser(QStringLiteral("alice"), QStringLiteral("Al1ce!pass"));
                    QMetaObject::invokeMethod(layer(), "openAccount");
                    QTimer::singleShot(800, [&] {
                        QQuickItem* popup = item("userPopup");
                        if (!popup || !popup->isVisible()) {
                            program.fail(QStringLiteral("the user popup is not shown"));
                            return;
                        }
                        program.save(QStringLiteral("user_popup"));
                        program.finish();
                    });
                });
            });
        });
    });
    app.exec();
    return program.result();
}

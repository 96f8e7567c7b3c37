// The password recovery in the program as `main` builds it (KbayProgram): the
// account object the main window made and published as "login_manager" sends
// the code, checks it and sets the new password against the local https
// stand-in of the account service; afterwards no file below the configuration
// folder holds a password or the mailed code.
#include "ClockTimer.h"
#include "FakeCredentialStore.h"
#include "LoginManager.h"
#include "MakerServicesStandIn.h"
#include "PasswordStandInService.h"
#include "PointerCenter.h"
#include "ProgramRig.h"
#include "AccountRequestWait.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QQmlContext>

class tst_RunningPasswordRecovery : public QObject
{
    Q_OBJECT

private slots:
    void recoveryThroughTheProgram();
};

// Faults caught: the program's account object not published or not the one
// registered, the recovery not reaching the account service set in the
// settings, a tip that outlives its 4000 ms on the program's clock, a
// password or code written into the configuration folder.
void tst_RunningPasswordRecovery::recoveryThroughTheProgram()
{
    ProgramRig rig;
    // The rig keeps the maker's real services out of reach through a closed
    // proxy; the stand-in on 127.0.0.1 is reached directly.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    MakerServicesStandIn stand;
    QVERIFY(stand.start());
    auto* service = new PasswordStandInService(stand.accounts());
    stand.addService(MakerServicesStandIn::Area::Account, service);
    StandInAccount account;
    account.name = QStringLiteral("mira");
    account.password = QStringLiteral("Old-pass1");
    account.email = QStringLiteral("mira@example.com");
    stand.accounts().add(account);

    QTemporaryDir translations;
    KbayProgram::Platform platform = RunningProgramView::testPlatform(translations.filePath("translations"));
    // The test platform's own store, which the window owns.
    auto* credentials = static_cast<FakeCredentialStore*>(platform.credentialStore);
    rig.program = std::make_unique<KbayProgram>(platform);
    stand.pointProgramAt(rig.settings());

    LoginManager* manager = PointerCenter::getInstance()->getLoginManager();
    QVERIFY(manager);
    QCOMPARE(rig.window()->rootContext()->contextProperty(QStringLiteral("login_manager")).value<QObject*>(),
             static_cast<QObject*>(manager));

    accountReply(manager, [&]() { manager->receiveCode(account.email); });
    QCOMPARE(manager->poPupTip(), QStringLiteral("Verification code sent successfully"));
    const QString code = service->codeSentTo(account.email);
    QVERIFY(!code.isEmpty());
    accountReply(manager, [&]() { manager->vaildateCode(account.email, code); });
    QVERIFY(manager->verifySuccess());
    accountReply(manager, [&]() { manager->findPassword(account.email, code, QStringLiteral("Fresh-pw3")); });
    QCOMPARE(manager->poPupTip(), QStringLiteral("Update successful"));
    QVERIFY(manager->tureTip());
    QCOMPARE(stand.accounts().find(account.name)->password, QStringLiteral("Fresh-pw3"));
    QCOMPARE(credentials->writes(), 0);

    rig.clock.advanceMs(LoginManager::PopupTipClearMs);
    ClockTimer::processDue();
    QTRY_VERIFY_WITH_TIMEOUT(manager->poPupTip().isEmpty(), TestWait::Ms);
    QVERIFY(!manager->tureTip());

    QStringList secrets = stand.accounts().secrets();
    secrets << account.password << QStringLiteral("Fresh-pw3") << code;
    QDirIterator files(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")), QDir::Files, QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        ++looked;
        for (const QString& secret : secrets)
            QVERIFY2(!content.contains(secret.toUtf8()), qPrintable(file.fileName()));
    }
    QVERIFY(looked > 0);
}

KBAY_TEST_MAIN(tst_RunningPasswordRecovery)
#include "tst_RunningPasswordRecovery.moc"

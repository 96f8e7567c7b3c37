// The account in the program as `main` builds it (KbayProgram), against the
// local https stand-in of the maker's services: the login on the login page
// that the title bar opens, the remembered login that logs in again one second
// after the next start, the legacy settings password moved into the credential
// store once, and the logout on the user popup that forgets the account.
#include "AccountProgramRig.h"
#include "TestMain.h"

#include <QQmlContext>
#include <QSignalSpy>

namespace {
// The legacy settings form of a remembered password.
QString legacyPassword(const QString& password)
{
    return QString::fromLatin1((password + QStringLiteral("-kept-by-v1.0!")).toUtf8().toBase64());
}
} // namespace

class tst_RunningAccount : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rememberedLoginAfterRestart();
    void legacyPasswordMigratedOnce();
    void logoutForgetsTheAccount();
    void refusedLoginOnThePage();
    void noRememberedPasswordNoLogin();
    void registrationOnThePage();

private:
    // Logs alice in on the login page; true once the program shows her logged in.
    bool logInAlice();

    std::unique_ptr<AccountProgramRig> m_rig;
};

void tst_RunningAccount::init()
{
    m_rig = std::make_unique<AccountProgramRig>();
    QVERIFY(m_rig->startAccount());
}

void tst_RunningAccount::cleanup()
{
    m_rig.reset();
}

bool tst_RunningAccount::logInAlice()
{
    AccountProgramRig& rig = *m_rig;
    if (!rig.logInOnThePage(QString::fromLatin1(AccountProgramRig::Account), rig.alicePassword()))
        return false;
    QQuickItem* name = rig.item("accountName");
    return rig.window()->loginSuccess() && name && name->property("text").toString() == QLatin1String("Alice");
}

// Faults caught: the account object of the program not published or not the
// registered one; the login page not reached from the title bar or not logging
// in; the password not remembered in the credential store (or written into the
// settings file); no login one second after the next start, one before it, or
// one with another password; the profiles page not told of the login.
void tst_RunningAccount::rememberedLoginAfterRestart()
{
    AccountProgramRig& rig = *m_rig;
    QVERIFY(rig.login());
    QCOMPARE(rig.window()->rootContext()->contextProperty(QStringLiteral("login_manager")).value<QObject*>(),
             static_cast<QObject*>(rig.login()));
    QVERIFY(logInAlice());
    const QString account = QString::fromLatin1(AccountProgramRig::Account);
    QCOMPARE(rig.credentials.read(account), rig.alicePassword());
    QCOMPARE(rig.window()->permission(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.settingsOnDisk().value("IsLogin").toString(), QString("true"),
                              TestWait::Ms);
    QCOMPARE(rig.settingsOnDisk().value("UserName").toString(), account);
    QVERIFY(!QJsonDocument(rig.settingsOnDisk()).toJson().contains(rig.alicePassword().toUtf8()));

    rig.restart();
    QVERIFY(rig.login());
    QVERIFY(!rig.window()->loginSuccess());
    const int logins = rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size();
    rig.advanceMs(DeviceListManager::StartupLoginMs - 1);
    QCoreApplication::processEvents();
    QCOMPARE(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), logins);
    rig.advanceMs(1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->loginSuccess(), TestWait::Ms);
    const QList<NetTestRequest> sent = rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login");
    QCOMPARE(sent.size(), logins + 1);
    const QJsonObject body = QJsonDocument::fromJson(sent.last().body).object();
    QCOMPARE(body.value("username").toString(), account);
    QCOMPARE(body.value("password").toString(), rig.alicePassword());
    QCOMPARE(rig.standIn.accounts().accountOfToken(rig.window()->token()), account);
    QVERIFY(rig.login()->loginSuccess());
    QCOMPARE(rig.window()->permission(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.item("accountName")->property("text").toString(), QString("Alice"), TestWait::Ms);
}

// Faults caught: a password an earlier version kept in the settings file left
// there, not moved into the credential store, decoded wrongly (no login), or
// read again at the following start.
void tst_RunningAccount::legacyPasswordMigratedOnce()
{
    AccountProgramRig& rig = *m_rig;
    const QString account = QString::fromLatin1(AccountProgramRig::Account);
    rig.settings()->setValue(QStringLiteral("IsLogin"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("UserName"), account);
    rig.settings()->setValue(QStringLiteral("PassWord"), legacyPassword(rig.alicePassword()));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.settingsOnDisk().value("PassWord").toString().isEmpty(),
                             TestWait::Ms);

    rig.restart();
    rig.advanceMs(DeviceListManager::StartupLoginMs);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->loginSuccess(), TestWait::Ms);
    QCOMPARE(rig.credentials.read(account), rig.alicePassword());
    QTRY_COMPARE_WITH_TIMEOUT(rig.settingsOnDisk().value("PassWord").toString(), QString(),
                              TestWait::Ms);
    const int writes = rig.credentials.writes();

    // The next start finds the settings value empty and logs in from the store.
    rig.restart();
    rig.advanceMs(DeviceListManager::StartupLoginMs);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window()->loginSuccess(), TestWait::Ms);
    QCOMPARE(rig.settings()->getValue(QStringLiteral("PassWord"), false).toString(), QString());
    // The login rewrote the same password; no second migration went before it.
    QCOMPARE(rig.credentials.writes(), writes + 1);
    QCOMPARE(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 2);
}

// Faults caught: the logout not offered on the user popup, the token kept on
// the account object or the main view (so that the next cloud request would
// carry it), the remembered password left in the store, "IsLogin" left "true"
// (a login at the next start), the title bar still showing the account.
void tst_RunningAccount::logoutForgetsTheAccount()
{
    AccountProgramRig& rig = *m_rig;
    QVERIFY(logInAlice());
    const QString token = rig.window()->token();
    QVERIFY(!token.isEmpty());

    QVERIFY(rig.click(rig.item("accountButton")));
    QQuickItem* popup = rig.shown(QStringLiteral("userPopup"));
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), TestWait::Ms);
    QCOMPARE(rig.shown(QStringLiteral("userAccountValue"))->property("text").toString(), QString("alice"));
    QCOMPARE(rig.shown(QStringLiteral("userEmailValue"))->property("text").toString(), QString("alice@example.com"));
    QVERIFY(rig.click(rig.shown(QStringLiteral("logoutButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), TestWait::Ms);

    QVERIFY(!rig.window()->loginSuccess());
    QVERIFY(rig.window()->token().isEmpty());
    QCOMPARE(rig.window()->permission(), 3);
    QVERIFY(rig.credentials.entries().isEmpty());
    QVERIFY(rig.standIn.accounts().accountOfToken(token).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(rig.settingsOnDisk().value("IsLogin").toString(), QString("false"),
                              TestWait::Ms);
    QCOMPARE(rig.item("accountName")->property("text").toString(), QString("Log in"));

    // A cloud request after the logout carries no token.
    QSignalSpy listed(rig.profiles(), &ConfigureManager::cloudRequestFinished);
    rig.profiles()->getCloudProfileList();
    QVERIFY(listed.wait(TestWait::Ms));
    const QList<NetTestRequest> lists = rig.requestsTo("/driver/v1/driver/config3/get");
    QVERIFY(!lists.isEmpty());
    QVERIFY(!lists.last().header("Authorization").contains(token.toUtf8()));

    rig.restart();
    rig.advanceMs(DeviceListManager::StartupLoginMs);
    QCoreApplication::processEvents();
    QVERIFY(!rig.window()->loginSuccess());
    QCOMPARE(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 1);
}

// Faults caught: a refused login closing the page or showing no message (or
// another code's); the title bar taking the account as logged in; a login
// made elsewhere (the account object) not reaching the title bar or leaving
// the typed password in the page's field.
void tst_RunningAccount::refusedLoginOnThePage()
{
    AccountProgramRig& rig = *m_rig;
    const QString account = QString::fromLatin1(AccountProgramRig::Account);
    QVERIFY(rig.click(rig.item("accountButton")));
    // The page empties its message 5 s after it showed, in real time: not
    // while this test looks at it on a loaded machine.
    rig.shown(QStringLiteral("loginPage"))->setProperty("tipClearMs", 3600 * 1000);
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("loginAccountInput")), account));
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("loginPasswordInput")), QStringLiteral("Wrong-pass1")));
    QVERIFY(rig.click(rig.shown(QStringLiteral("loginButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.login()->registerTip().isEmpty(), TestWait::Ms);
    QQuickItem* page = rig.shown(QStringLiteral("loginPage"));
    QVERIFY(page && page->isVisible());
    QQuickItem* tip = rig.shown(QStringLiteral("loginTip"));
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(tip->property("text").toString(), QStringLiteral("Incorrect username or password"));
    QCOMPARE(rig.item("accountName")->property("text").toString(), QString("Log in"));
    QVERIFY(!rig.window()->loginSuccess());
    QVERIFY(rig.credentials.entries().isEmpty());

    rig.login()->loginUser(account, rig.alicePassword());
    QTRY_COMPARE_WITH_TIMEOUT(rig.item("accountName")->property("text").toString(), QString("Alice"), TestWait::Ms);
    QCOMPARE(rig.shown(QStringLiteral("loginPasswordInput"))->property("text").toString(), QString());
}

// Faults caught: the registration page not reached from the login page, its
// fields not sent to the account service, no success popup, the popup's OK
// not ending the account object's report or not leading back to the login.
void tst_RunningAccount::registrationOnThePage()
{
    AccountProgramRig& rig = *m_rig;
    QVERIFY(rig.click(rig.item("accountButton")));
    QVERIFY(rig.click(rig.shown(QStringLiteral("registerLink"))));
    const QString secret = QStringLiteral("N3w!comer");
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("registerAccountInput")), QStringLiteral("newcomer")));
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("registerPasswordInput")), secret));
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("registerConfirmInput")), secret));
    QVERIFY(rig.typeInto(rig.shown(QStringLiteral("registerEmailInput")), QStringLiteral("new@example.com")));
    QVERIFY(rig.click(rig.shown(QStringLiteral("registerButton"))));

    QTRY_VERIFY_WITH_TIMEOUT(rig.login()->regisSuccess(), TestWait::Ms);
    const StandInAccount* created = rig.standIn.accounts().find(QStringLiteral("newcomer"));
    QVERIFY(created);
    QCOMPARE(created->password, secret);
    QCOMPARE(created->email, QStringLiteral("new@example.com"));
    QQuickItem* popup = rig.shown(QStringLiteral("registeredPopup"));
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), TestWait::Ms);
    QVERIFY(!rig.shown(QStringLiteral("loginPage"))->isVisible());
    QVERIFY(!rig.window()->loginSuccess());

    QVERIFY(rig.click(rig.shown(QStringLiteral("registeredOk"))));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), TestWait::Ms);
    QVERIFY(!rig.login()->regisSuccess());
    QVERIFY(rig.shown(QStringLiteral("loginPage"))->isVisible());
    QVERIFY(rig.logInOnThePage(QStringLiteral("newcomer"), secret));
    QVERIFY(rig.window()->loginSuccess());
}

// Fault caught: a start-up login sent with an empty password when the desktop
// kept none (no credential store), which the service can only refuse.
void tst_RunningAccount::noRememberedPasswordNoLogin()
{
    AccountProgramRig& rig = *m_rig;
    rig.settings()->setValue(QStringLiteral("IsLogin"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("UserName"), QString::fromLatin1(AccountProgramRig::Account));
    rig.credentials.setAvailable(false);
    rig.restart();
    rig.advanceMs(DeviceListManager::StartupLoginMs);
    QCoreApplication::processEvents();
    QVERIFY(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").isEmpty());
    QVERIFY(!rig.window()->loginSuccess());
    QVERIFY(rig.login()->registerTip().isEmpty());
}

KBAY_TEST_MAIN(tst_RunningAccount)
#include "tst_RunningAccount.moc"

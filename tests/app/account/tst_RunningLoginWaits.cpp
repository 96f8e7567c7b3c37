// The login page of the program as `main` builds it (KbayProgram, a simulated
// KX9 MAX V2 on the profiles page) while the account service accepts the
// request and never answers, and while it cannot be reached at all: the window
// goes on drawing, one click sends one login and the button says it waits, the
// close button shuts the page and gives the login up, and an unreachable
// service is named on the account tab and the QR tab, each with its retry.
#include "AccountProgramRig.h"
#include "TestMain.h"

#include <QDir>
#include <QSignalSpy>

class tst_RunningLoginWaits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void waitingLoginKeepsTheWindowDrawing();
    void closeGivesTheLoginUp();
    void unreachableServiceIsNamed();

private:
    // Opens the login page from the title bar and types alice's name and password.
    bool openAndType();
    QQuickItem* shown(const char* name) const { return m_rig->shown(QString::fromLatin1(name)); }
    void holdLogins();
    // A picture of the window into the temporary folder, for a person to look at.
    void shoot(const char* name) const;

    std::unique_ptr<AccountProgramRig> m_rig;
};

void tst_RunningLoginWaits::init()
{
    m_rig = std::make_unique<AccountProgramRig>();
    QVERIFY(m_rig->startAccount());
}

void tst_RunningLoginWaits::cleanup()
{
    if (m_rig)
        m_rig->standIn.releaseHeld();
    m_rig.reset();
}

bool tst_RunningLoginWaits::openAndType()
{
    AccountProgramRig& rig = *m_rig;
    if (!rig.click(rig.item("accountButton")))
        return false;
    QQuickItem* page = shown("loginPage");
    return page && QTest::qWaitFor([page] { return page->isVisible(); }, TestWait::Ms)
        && rig.typeInto(shown("loginAccountInput"), QString::fromLatin1(AccountProgramRig::Account))
        && rig.typeInto(shown("loginPasswordInput"), rig.alicePassword());
}

void tst_RunningLoginWaits::holdLogins()
{
    MakerServicesStandIn::Fault never;
    never.kind = MakerServicesStandIn::Fault::Never;
    never.times = -1;
    m_rig->standIn.fail(AccountProgramRig::Area::Account, "authLogin/login", never);
}

void tst_RunningLoginWaits::shoot(const char* name) const
{
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("kbay_%1.png").arg(QString::fromLatin1(name)));
    if (m_rig->window()->grabWindow().save(file))
        qInfo().noquote() << "screenshot:" << file;
}

// Faults caught: the login waiting inside the click (the window stops drawing
// until the service answers or 30 s pass); every further click or Enter
// sending another login; the button not showing that it waits.
void tst_RunningLoginWaits::waitingLoginKeepsTheWindowDrawing()
{
    AccountProgramRig& rig = *m_rig;
    holdLogins();
    QVERIFY(openAndType());
    QQuickItem* button = shown("loginButton");
    QVERIFY(button);
    QCOMPARE(button->property("label").toString(), QStringLiteral("Log in"));
    QVERIFY(rig.click(button));
    // The click has returned while the service holds the request.
    QTRY_COMPARE_WITH_TIMEOUT(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 1,
                              TestWait::Ms);
    QVERIFY(rig.login()->busy());
    QCOMPARE(button->property("label").toString(), QStringLiteral("Logging in…"));
    QVERIFY(!button->isEnabled());

    // Frames go on while the request waits.
    QSignalSpy frames(rig.window(), &QQuickWindow::frameSwapped);
    for (int i = 0; i < 3; ++i) {
        rig.window()->update();
        QVERIFY(frames.wait(TestWait::Ms));
    }
    shoot("login_waiting");

    // More clicks and Enter in the password field send nothing more.
    for (int i = 0; i < 5; ++i)
        QVERIFY(rig.click(button));
    QVERIFY(rig.click(shown("loginPasswordInput")));
    QTest::keyClick(rig.window(), Qt::Key_Return);
    QVERIFY(rig.standIn.server().roundTrip());
    QCOMPARE(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 1);
    QVERIFY(shown("loginPage")->isVisible());
}

// Faults caught: the close button starting another login or leaving the page
// open; the held reply, answered after the close, logging the user in or
// putting a message on the page.
void tst_RunningLoginWaits::closeGivesTheLoginUp()
{
    AccountProgramRig& rig = *m_rig;
    holdLogins();
    QVERIFY(openAndType());
    QVERIFY(rig.click(shown("loginButton")));
    QTRY_COMPARE_WITH_TIMEOUT(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 1,
                              TestWait::Ms);
    QQuickItem* page = shown("loginPage");
    QVERIFY(rig.click(shown("loginPageClose")));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), TestWait::Ms);
    QVERIFY(!rig.login()->busy());

    QSignalSpy finished(rig.login(), &LoginManager::requestFinished);
    rig.standIn.releaseHeld();
    QVERIFY(rig.standIn.server().roundTrip());
    QCOMPARE(rig.requestsOf(AccountProgramRig::Area::Account, "authLogin/login").size(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!rig.window()->loginSuccess());
    QVERIFY(rig.window()->token().isEmpty());
    QVERIFY(rig.login()->registerTip().isEmpty());
}

// Faults caught: a login that found no server showing nothing (it looks like a
// hang); the QR tab saying "Loading the QR code…" for good after its request
// failed; no retry offered, or the retry asking nothing.
void tst_RunningLoginWaits::unreachableServiceIsNamed()
{
    AccountProgramRig& rig = *m_rig;
    QVERIFY(openAndType());
    // Nothing listens at the services' address any more.
    rig.standIn.server().close();
    QQuickItem* button = shown("loginButton");
    QVERIFY(rig.click(button));
    QQuickItem* tip = shown("loginTip");
    QVERIFY(tip);
    QTRY_COMPARE_WITH_TIMEOUT(tip->property("text").toString(), QStringLiteral("The server could not be reached"),
                              TestWait::Ms);
    QVERIFY(tip->isVisible());
    QCOMPARE(button->property("label").toString(), QStringLiteral("Retry"));
    QVERIFY(button->isEnabled());
    QVERIFY(!rig.window()->loginSuccess());
    shoot("login_unreachable");

    QSignalSpy finished(rig.login(), &LoginManager::requestFinished);
    QVERIFY(rig.click(button));
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.first().at(1).toMap().value("error").toString(), QStringLiteral("network_error"));

    // The QR tab, as its tab button shows it.
    QMetaObject::invokeMethod(shown("loginPage"), "showTab", Q_ARG(QVariant, 1));
    QQuickItem* failure = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((failure = shown("scanCodeFailure")) && failure->isVisible(), TestWait::Ms);
    QCOMPARE(shown("scanCodeFailureText")->property("text").toString(),
             QStringLiteral("The server could not be reached"));
    QQuickItem* waiting = rig.item("scanCodeWaiting");
    QVERIFY(!waiting || !waiting->isVisible());
    shoot("qr_unreachable");

    QSignalSpy error(rig.login(), &LoginManager::wechatQRErrorChanged);
    QVERIFY(rig.click(shown("scanCodeRetry")));
    // Cleared when the retry asks, set again when it fails.
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 2, TestWait::Ms);
    QCOMPARE(rig.login()->wechatQRError(), QStringLiteral("The server could not be reached"));
}

KBAY_TEST_MAIN(tst_RunningLoginWaits)
#include "tst_RunningLoginWaits.moc"

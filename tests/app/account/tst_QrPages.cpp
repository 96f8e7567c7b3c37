// The QR-code pages with the real account object against the local stand-in:
// the login page's "Scan code" tab showing the platform's QR image (and a
// screenshot of it), the WeChat binding popup and the account binding popup.
#include "QrLoginRig.h"
#include "TestMain.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

namespace {

QUrl qrPage(const char* name)
{
    return QUrl::fromLocalFile(QDir(QStringLiteral(QR_PAGES_QML_DIR)).filePath(QString::fromLatin1(name)));
}

QQuickItem* qrPageItem(QQuickItem* root, const char* objectName)
{
    return root->objectName() == QLatin1String(objectName) ? root
                                                            : root->findChild<QQuickItem*>(QLatin1String(objectName));
}

} // namespace

class tst_QrPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scanTabShowsCodeAndStopsWhenHidden();
    void bindWechatPopupBindsAndCloses();
    void bindWechatPopupNamesAFailedCode_data();
    void bindWechatPopupNamesAFailedCode();
    void bindAccountPopup();

private:
    // The page in a window of its own, with the rig's manager as "login_manager".
    QQuickItem* show(const char* page, QSize size);
    // The QML messages of the test that name a script error.
    QStringList scriptErrors() const;

    std::unique_ptr<QrLoginRig> rig;
    std::unique_ptr<QQuickView> window;
};

void tst_QrPages::init()
{
    rig = std::make_unique<QrLoginRig>();
    QVERIFY(rig->start());
    rig->addAccount(QStringLiteral("alice"), QStringLiteral("Al1ce!pass"));
}

void tst_QrPages::cleanup()
{
    const QStringList errors = scriptErrors();
    window.reset();
    const QStringList leaked = rig->secretLines();
    rig.reset();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QLatin1Char('\n'))));
}

QQuickItem* tst_QrPages::show(const char* page, QSize size)
{
    window = std::make_unique<QQuickView>();
    window->rootContext()->setContextProperty(QStringLiteral("login_manager"), rig->manager.get());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setColor(Qt::white);
    window->resize(size);
    window->setSource(qrPage(page));
    if (window->status() != QQuickView::Ready)
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), TestWait::Ms))
        return nullptr;
    return window->rootObject();
}

QStringList tst_QrPages::scriptErrors() const
{
    QStringList errors;
    for (const QString& line : rig->log->lines()) {
        if (line.contains(QLatin1String("TypeError")) || line.contains(QLatin1String("ReferenceError"))
            || line.contains(QLatin1String("is not defined")))
            errors << line;
    }
    return errors;
}

// Faults caught: the tab not asking for a code when shown, not showing the
// platform's image at the manager's address, or leaving the poll running once
// hidden.
void tst_QrPages::scanTabShowsCodeAndStopsWhenHidden()
{
    QQuickItem* tab = show("LoginScanCodeTab.qml", QSize(360, 380));
    QVERIFY(tab);
    QTRY_VERIFY_WITH_TIMEOUT(!rig->manager->wechatQRUrl().isEmpty(), TestWait::Ms);
    QQuickItem* image = qrPageItem(tab, "scanCodeImage");
    QVERIFY(image);
    QCOMPARE(image->property("source").toUrl(), QUrl(rig->manager->wechatQRUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, TestWait::Ms);
    QTRY_VERIFY_WITH_TIMEOUT(!qrPageItem(tab, "scanCodeWaiting")->isVisible(), TestWait::Ms);
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::QrPlatform, "connect/qrcode/" + rig->qr->uuid().toLatin1()).size(), 1);

    // What a person sees: the stand-in's picture in the tab.
    const QImage shot = window->grabWindow();
    const QString folder = QDir::current().filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("login_scan_code_tab.png"));
    QVERIFY(shot.save(file));
    qInfo().noquote() << "screenshot:" << file;
    const QRectF frame = image->mapRectToScene(QRectF(0, 0, image->width(), image->height()));
    int dark = 0;
    for (int y = int(frame.top()); y < int(frame.bottom()); y += 2) {
        for (int x = int(frame.left()); x < int(frame.right()); x += 2)
            dark += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
    }
    QVERIFY2(dark > 100, "the QR picture is drawn in the tab");

    rig->tick();
    QCOMPARE(rig->statusPolls(), 1);
    tab->setVisible(false);
    rig->tick(3);
    QCOMPARE(rig->statusPolls(), 1);
}

// Faults caught: the popup not asking for a binding scan, the scan logging in
// instead of binding, the popup left open after the binding or the poll left
// running after it closed.
void tst_QrPages::bindWechatPopupBindsAndCloses()
{
    rig->standIn.accounts().find("alice")->qrUserId = 0;
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->confirm(611);
    rig->tick();
    QVERIFY(rig->manager->loginSuccess());

    QQuickItem* popup = show("BindWechatPopup.qml", QSize(400, 420));
    QVERIFY(popup);
    QSignalSpy closed(popup, SIGNAL(closed()));
    const int pages = rig->qr->pagesServed();
    QMetaObject::invokeMethod(popup, "open");
    QVERIFY(rig->manager->scanBind());
    QTRY_COMPARE_WITH_TIMEOUT(rig->qr->pagesServed(), pages + 1, TestWait::Ms);
    rig->settle();
    QQuickItem* image = qrPageItem(popup, "bindWechatImage");
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, TestWait::Ms);

    rig->qr->confirm(612);
    rig->tick();
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/bind").size(), 1);
    QCOMPARE(rig->standIn.accounts().find("wx_611")->qrUserId, 612);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!popup->isVisible());

    // Opened and closed without a scan: the poll stops with it.
    QMetaObject::invokeMethod(popup, "open");
    QTRY_COMPARE_WITH_TIMEOUT(rig->qr->pagesServed(), pages + 2, TestWait::Ms);
    const int polls = rig->statusPolls();
    QMetaObject::invokeMethod(popup, "close");
    rig->tick(3);
    QCOMPARE(rig->statusPolls(), polls);
}

void tst_QrPages::bindWechatPopupNamesAFailedCode_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("failure");
    QTest::newRow("unusable answer") << false << QStringLiteral("The QR code could not be loaded");
    QTest::newRow("no server") << true << QStringLiteral("The server could not be reached");
}

// Faults caught: the popup saying "Loading the QR code…" for good after its
// request failed; no reason or no retry shown, or the retry asking nothing or
// leaving the old reason up once a code came.
void tst_QrPages::bindWechatPopupNamesAFailedCode()
{
    QFETCH(bool, unreachable);
    QFETCH(QString, failure);
    const QByteArray authPath = "v1/vxAuth/getAuthUrl/xml";
    if (unreachable) {
        rig->standIn.server().close();
    } else {
        MakerServicesStandIn::Fault html;
        html.kind = MakerServicesStandIn::Fault::Html;
        rig->standIn.fail(QrLoginRig::Area::Account, authPath, html);
    }
    QQuickItem* popup = show("BindWechatPopup.qml", QSize(400, 420));
    QVERIFY(popup);
    QSignalSpy error(rig->manager.get(), &LoginManager::wechatQRErrorChanged);
    QMetaObject::invokeMethod(popup, "open");
    QQuickItem* shown = qrPageItem(popup, "bindWechatFailure");
    QVERIFY(shown);
    QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), TestWait::Ms);
    QCOMPARE(qrPageItem(popup, "bindWechatFailureText")->property("text").toString(), failure);
    QVERIFY(!qrPageItem(popup, "bindWechatWaiting")->isVisible());
    const QString file = QDir::temp().filePath(QStringLiteral("kbay_bind_wechat_%1.png").arg(unreachable ? 1 : 0));
    QVERIFY(window->grabWindow().save(file));
    qInfo().noquote() << "screenshot:" << file;

    const int asked = error.count();
    QQuickItem* retry = qrPageItem(popup, "bindWechatRetry");
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    if (unreachable) {
        // Cleared when the retry asks, set again when it fails.
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), asked + 2, TestWait::Ms);
        QCOMPARE(rig->manager->wechatQRError(), failure);
        QVERIFY(shown->isVisible());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(qrPageItem(popup, "bindWechatImage")->property("status").toInt(), 1 /* Image.Ready */,
                              TestWait::Ms);
    QVERIFY(!shown->isVisible());
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, authPath).size(), 2);
    QVERIFY(popup->isVisible());
}

// Faults caught: the password echoed; a binding asked with a field empty; a
// refusal not shown in red, or a binding that took leaving the popup open.
void tst_QrPages::bindAccountPopup()
{
    rig->manager->getWechatQRcode();
    rig->settle();
    rig->qr->confirm(613);
    rig->tick();
    QVERIFY(rig->manager->weixinLogin());

    QQuickItem* popup = show("BindAccountPopup.qml", QSize(400, 360));
    QVERIFY(popup);
    QSignalSpy closed(popup, SIGNAL(closed()));
    QMetaObject::invokeMethod(popup, "open");
    QObject* account = qrPageItem(popup, "bindAccountNameInput");
    QObject* password = qrPageItem(popup, "bindAccountPasswordInput");
    QVERIFY(account && password);
    QCOMPARE(password->property("echoMode").toInt(), 2 /* TextInput.Password */);
    QCOMPARE(account->property("maximumLength").toInt(), 50);
    QCOMPARE(password->property("maximumLength").toInt(), 20);

    account->setProperty("text", QStringLiteral("alice"));
    QVariant asked;
    QMetaObject::invokeMethod(popup, "confirm", Q_RETURN_ARG(QVariant, asked));
    QCOMPARE(asked.toBool(), false);
    QCOMPARE(rig->requestsOf(QrLoginRig::Area::Account, "v1/vxAuth/bind").size(), 0);

    password->setProperty("text", QStringLiteral("wrong"));
    QMetaObject::invokeMethod(popup, "confirm", Q_RETURN_ARG(QVariant, asked));
    rig->settle();
    QCOMPARE(rig->manager->poPupTip(), QString("Incorrect username or password"));
    QQuickItem* tip = qrPageItem(popup, "bindAccountTip");
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->childItems().at(1)->property("color").value<QColor>(), QColor("#F5222D"));
    QVERIFY(popup->isVisible());
    QCOMPARE(closed.count(), 0);

    password->setProperty("text", QStringLiteral("Al1ce!pass"));
    QMetaObject::invokeMethod(popup, "confirm", Q_RETURN_ARG(QVariant, asked));
    rig->settle();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!popup->isVisible());
    QCOMPARE(rig->credentials.read("alice"), QString("Al1ce!pass"));
}

KBAY_TEST_MAIN(tst_QrPages)
#include "tst_QrPages.moc"

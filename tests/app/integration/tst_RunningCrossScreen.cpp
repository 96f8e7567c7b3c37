// The cross-screen mouse in the program as a user runs it (the construction path
// of main, its own threads and main view) on a simulated LW760 through its
// receiver, paired with three PCs' receivers: entering it and opening the
// Cross-device page shows the PCs in the mouse's order, an exchange click
// reorders them on the mouse, the mode halves and the switches reach config.json,
// pushing the pointer against the free edge shows the strip and switches the
// mouse (2018), and after the mouse was unplugged and plugged in again the page
// shows it anew. In LAN mode with clipboard sharing on, the program's clipboard
// link over a played LAN names the other PC, the user pairs with it through the
// page's question (the other PC a second controller over TLS), and the edge
// switch sends the clipboard to it.
#include "CloudClipboardRig.h"
#include "CrossScreenLanPairing.h"
#include "FakeHostName.h"
#include "FakePointerHook.h"
#include "KCloudClipboardMgr.h"
#include "MsCrossScreenManager.h"
#include "ProgramRig.h"
#include "QmlWarningRecorder.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"

#include <QPointer>
#include <QQuickWindow>
#include <QScopeGuard>

class tst_RunningCrossScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup()
    {
        m_rig.reset();
        m_link.reset();
        m_sharing.reset();
    }
    void userRoad();
    void lanPairing();
    void lanNotStarted();

private:
    std::shared_ptr<SimTelinkMouse> plug() { return CrossScreenLanPairing::plug(*m_rig); }
    QQuickItem* openPage(const QString& path) { return CrossScreenLanPairing::openPage(*m_rig, path); }
    QStringList shownOrder(const QString& prefix) const
    {
        QStringList order;
        for (int i = 0;; ++i) {
            QQuickItem* pc = m_rig->shown(prefix + QString::number(i));
            QQuickItem* caption = pc ? ProgramRig::shownIn(pc, QStringLiteral("computerText")) : nullptr;
            if (!caption)
                return order;
            order << caption->property("text").toString();
        }
    }
    QString stored(const char* key) const
    {
        return m_rig->settings()->getValue(QString::fromLatin1(key), false).toString();
    }
    void push(int x, int y, int times)
    {
        FakePointerHook* hook = m_pointer;
        QMetaObject::invokeMethod(hook, [hook, x, y, times] {
            for (int i = 0; i < times; ++i)
                hook->moveTo(x, y);
        }, Qt::BlockingQueuedConnection);
    }
    static QWindow* stripWindow()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == QLatin1String("crossScreenHighlight"))
                return window;
        }
        return nullptr;
    }

    // This PC's clipboard link as the program gets it, over a controller whose
    // discovery the test plays (127.0.61.2).
    std::unique_ptr<CloudClipboardRig> m_sharing;
    std::unique_ptr<KCloudClipboardMgr> m_link;
    std::unique_ptr<ProgramRig> m_rig;
    QPointer<FakePointerHook> m_pointer;
};

void tst_RunningCrossScreen::init()
{
    m_sharing = std::make_unique<CloudClipboardRig>(QStringLiteral("127.0.61"));
    m_link = std::make_unique<KCloudClipboardMgr>(m_sharing->controller.get());
    m_rig = std::make_unique<ProgramRig>();
    m_rig->changePlatform = [this](KbayProgram::Platform& platform) {
        platform.crossScreenLink = m_link.get();
        platform.pointerHooks = [this] {
            auto* hook = new FakePointerHook;
            hook->setMonitors({{0, 0, 1920, 1080, QStringLiteral("screen"), true}});
            m_pointer = hook;
            return static_cast<PointerHook*>(hook);
        };
    };
    m_rig->start();
}

// Faults caught: the page not hosted for the mouse or not loading when opened,
// the rows not following an exchange or the mouse not getting it, a refused
// exchange shown as done, a switch that stops following the manager, the mode and
// switches not kept in config.json, the running program's watcher without a
// hook or its edge report not switching the mouse, a manager of the unplugged
// mouse left answering the page, and warnings of the page's QML.
void tst_RunningCrossScreen::userRoad()
{
    QmlWarningRecorder warnings;
    std::shared_ptr<SimTelinkMouse> mouse = plug();
    const QString path = QString::fromUtf8(mouse->commandPath());
    QQuickItem* page = openPage(path);
    QVERIFY(page);
    auto* manager = m_rig->page<MsCrossScreenManager>("ms_crossScreen_manager");
    QVERIFY(manager);

    // Nothing stored: offline mode, the PCs in the mouse's order, this PC marked.
    QTRY_COMPARE_WITH_TIMEOUT(shownOrder(QStringLiteral("offlinePc")),
                              (QStringList{"computer3", "computer1", "computer2"}), ProgramRig::WaitMs);
    QCOMPARE(stored("isLanMode"), QStringLiteral("false"));
    QQuickItem* own = ProgramRig::shownIn(m_rig->shown(QStringLiteral("offlinePc1")), QStringLiteral("pcPicture"));
    QVERIFY(own);
    QVERIFY(own->property("source").toString().endsWith(QLatin1String("offline_current.svg")));

    // The exchange between the first two PCs reaches the mouse and the row.
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("offlineExchange0"))));
    QTRY_COMPARE_WITH_TIMEOUT(shownOrder(QStringLiteral("offlinePc")),
                              (QStringList{"computer1", "computer3", "computer2"}), ProgramRig::WaitMs);
    QCOMPARE(mouse->linkBytes(), SimTelinkMouse::arrangementLinks({0, 2, 1}));
    // An exchange the mouse refuses leaves the row in the mouse's order.
    mouse->setQueryStatus(SimTelinkMouse::Query::SetLinks, 0);
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("offlineExchange1"))));
    QCoreApplication::processEvents();
    QCOMPARE(shownOrder(QStringLiteral("offlinePc")), (QStringList{"computer1", "computer3", "computer2"}));
    QCOMPARE(manager->deviceArray(), (QVector<int>{0, 2, 1}));
    mouse->setQueryStatus(SimTelinkMouse::Query::SetLinks, 1);

    // LAN mode and back, kept in config.json.
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("lanModeHalf"))));
    QTRY_VERIFY_WITH_TIMEOUT(manager->isLanMode(), ProgramRig::WaitMs);
    QCOMPARE(stored("isLanMode"), QStringLiteral("true"));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->shown(QStringLiteral("lanPc0")), ProgramRig::WaitMs);
    QVERIFY(m_rig->shown(QStringLiteral("clipboardSwitch")));
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("offlineModeHalf"))));
    QTRY_VERIFY_WITH_TIMEOUT(!manager->isLanMode(), ProgramRig::WaitMs);
    QCOMPARE(stored("isLanMode"), QStringLiteral("false"));

    // Switching off and on again through the page's switch.
    QVERIFY(manager->isCrossScreenEnabled());
    QQuickItem* toggle = ProgramRig::shownIn(m_rig->shown(QStringLiteral("crossScreenSwitch")), QStringLiteral("toggle"));
    QVERIFY(m_rig->click(toggle));
    QTRY_VERIFY_WITH_TIMEOUT(!manager->isCrossScreenEnabled(), ProgramRig::WaitMs);
    QCOMPARE(stored("isCrossScreenEnabled"), QStringLiteral("false"));
    QCOMPARE(toggle->property("checked").toBool(), false);
    QVERIFY(m_rig->click(toggle));
    QTRY_VERIFY_WITH_TIMEOUT(manager->isCrossScreenEnabled(), ProgramRig::WaitMs);
    QCOMPARE(stored("isCrossScreenEnabled"), QStringLiteral("true"));
    // A change the manager makes by itself after the user's click reaches the switch.
    manager->setIsCrossScreenEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(toggle->property("checked").toBool(), false, ProgramRig::WaitMs);
    manager->setIsCrossScreenEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(toggle->property("checked").toBool(), true, ProgramRig::WaitMs);

    // This PC is first now: pushing against the right edge shows the strip and
    // moves the mouse to receiver 2.
    QVERIFY(m_pointer);
    push(1919, 540, MouseMoveWatcher::SamplesToReport + 1);
    QTRY_COMPARE_WITH_TIMEOUT(mouse->hostSwitches().size(), 1, ProgramRig::WaitMs);
    QCOMPARE(mouse->hostSwitches().first().index, quint8(2));
    QWindow* strip = stripWindow();
    QVERIFY(strip);
    QCOMPARE(strip->geometry(), QRect(1900, 0, 20, 1080));

    // Unplugged and plugged in again: the page of the new mouse reads it anew.
    m_rig->backend.removeDevice(mouse);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->rowOf(path) < 0, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->onDeviceList(), ProgramRig::WaitMs);
    std::shared_ptr<SimTelinkMouse> again = plug();
    again->setLinkBytes(SimTelinkMouse::arrangementLinks({1, 0}));
    page = openPage(QString::fromUtf8(again->commandPath()));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(shownOrder(QStringLiteral("offlinePc")), (QStringList{"computer2", "computer1"}),
                              ProgramRig::WaitMs);
    QCOMPARE(warnings.take(), QStringList());
}

// Faults caught: the program's construction not handing the cross-screen
// manager its clipboard link, the LAN's PC not named in the row, a manager or
// the clipboard for a PC before its user approved it, the page's question not
// the pairing's or its answer not reaching it, the approved PC not getting the
// clipboard after the edge switch moved the mouse to it.
void tst_RunningCrossScreen::lanPairing()
{
    QmlWarningRecorder warnings;
    FakeHostName host(QStringLiteral("PC-A"));
    HostName::install(&host);
    const auto uninstall = qScopeGuard([] { HostName::install(nullptr); });
    CloudClipboardRig other(QStringLiteral("127.0.61"), QString(), 3);
    std::shared_ptr<SimTelinkMouse> mouse;
    CrossScreenLanPairing::pair(*m_rig, *m_sharing, other, mouse);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_sharing->manager()->endpoints.remoteIp, other.address(3));

    // This PC sits between receivers 2 and 1: the right edge moves the mouse to
    // receiver 1, the approved PC, which gets the clipboard.
    push(1919, 540, MouseMoveWatcher::SamplesToReport + 1);
    QTRY_COMPARE_WITH_TIMEOUT(mouse->hostSwitches().size(), 1, ProgramRig::WaitMs);
    QCOMPARE(mouse->hostSwitches().first().index, quint8(1));
    QTRY_COMPARE_WITH_TIMEOUT(m_sharing->manager()->sentTo, QStringList{other.address(3) + ":33333"},
                              ProgramRig::WaitMs);
    QCOMPARE(warnings.take(), QStringList());
}

// Faults caught: a LAN whose discovery could not start (no network) shown as
// running, with both switches on and nothing said; the line left standing after
// the discovery started on a second try or in offline mode.
void tst_RunningCrossScreen::lanNotStarted()
{
    FakeHostName host(QStringLiteral("PC-A"));
    HostName::install(&host);
    m_rig->settings()->setValue(QStringLiteral("isLanMode"), QStringLiteral("true"));
    m_rig->settings()->setValue(QStringLiteral("isClipboardEnabled"), QStringLiteral("true"));
    m_rig->settings()->setValue(QStringLiteral("isCrossScreenEnabled"), QStringLiteral("true"));
    m_sharing->lanFailsToStart = true;
    std::shared_ptr<SimTelinkMouse> mouse = plug();
    QQuickItem* page = openPage(QString::fromUtf8(mouse->commandPath()));
    QVERIFY(page);
    auto* manager = m_rig->page<MsCrossScreenManager>("ms_crossScreen_manager");
    QVERIFY(manager);
    QTRY_VERIFY_WITH_TIMEOUT(m_sharing->controller->isRunning() && m_sharing->lan, ProgramRig::WaitMs);

    QQuickItem* failed = m_rig->shown(QStringLiteral("lanFailedText"));
    QVERIFY(failed);
    QTRY_VERIFY_WITH_TIMEOUT(failed->isVisible(), ProgramRig::WaitMs);
    QVERIFY(failed->property("text").toString().startsWith(QLatin1String("The LAN could not be started")));
    QVERIFY(manager->lanFailed());

    // Offline mode: nothing to say; LAN mode again with the network back: gone.
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("offlineModeHalf"))));
    QTRY_VERIFY_WITH_TIMEOUT(!failed->isVisible(), ProgramRig::WaitMs);
    m_sharing->lanFailsToStart = false;
    QVERIFY(m_rig->click(m_rig->shown(QStringLiteral("lanModeHalf"))));
    QTRY_VERIFY_WITH_TIMEOUT(manager->isLanMode() && m_sharing->lan && m_sharing->lan->running, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!manager->lanFailed(), ProgramRig::WaitMs);
    QVERIFY(!failed->isVisible());
    HostName::install(nullptr);
}

KBAY_TEST_MAIN(tst_RunningCrossScreen)
#include "tst_RunningCrossScreen.moc"

// The clipboard sharing in the program as a user runs it, on the desktop's X11
// clipboard: in LAN mode with clipboard sharing on, the user pairs with the
// other PC through the Cross-device page, the other PC sends this one its
// clipboard holding a file, and another program on the display pastes it from
// the program's CLIPBOARD while the file comes over the LAN.
#include "CloudClipboardRig.h"
#include "CrossScreenLanPairing.h"
#include "FakeHostName.h"
#include "FakePointerHook.h"
#include "KCloudClipboardMgr.h"
#include "KOLEClipboardMgr.h"
#include "KOLEClipboardReceiveFolder.h"
#include "ProgramRig.h"
#include "QtSystemClipboard.h"
#include "SystemClipboard.h"
#include "XcbSelectionOwner.h"
#include "XcbSelectionRequester.h"
#include "TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <chrono>

class tst_RunningClipboardPaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup()
    {
        m_rig.reset();
        m_link.reset();
        m_sharing.reset();
    }
    void anotherProgramPastesTheOtherPcsFile();

private:
    std::unique_ptr<CloudClipboardRig> m_sharing;
    std::unique_ptr<KCloudClipboardMgr> m_link;
    std::unique_ptr<ProgramRig> m_rig;
};

namespace {
bool ready(std::future<XcbSelectionRequester::Answer>& asked)
{
    return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

XcbSelectionRequester::Answer await(std::future<XcbSelectionRequester::Answer>& asked)
{
    // The window's loop turns meanwhile.
    if (!QTest::qWaitFor([&] { return ready(asked); }, ProgramRig::WaitMs))
        return {};
    return asked.get();
}
} // namespace

void tst_RunningClipboardPaste::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display (run under xvfb-run)");
}

void tst_RunningClipboardPaste::init()
{
    m_sharing = std::make_unique<CloudClipboardRig>(QStringLiteral("127.0.62"));
    m_sharing->makeRealManagers();
    m_link = std::make_unique<KCloudClipboardMgr>(m_sharing->controller.get());
    m_rig = std::make_unique<ProgramRig>();
    m_rig->changePlatform = [this](KbayProgram::Platform& platform) {
        platform.crossScreenLink = m_link.get();
        platform.pointerHooks = [] {
            auto* hook = new FakePointerHook;
            hook->setMonitors({{0, 0, 1920, 1080, QStringLiteral("screen"), true}});
            return static_cast<PointerHook*>(hook);
        };
    };
    m_rig->start();
}

// The other, approved PC copied a file and sends its clipboard here (as its
// edge switch does); a program on the display asks this program's CLIPBOARD
// for TARGETS and text/uri-list while the other PC holds the file back.
// Faults caught: the program on a clipboard other than the desktop's, the offer
// left to Qt's window (answered on the window's thread), a paste that freezes
// the window until the file came, the peer's file fetched before anyone pasted,
// and an answer other than the URL of the whole file.
void tst_RunningClipboardPaste::anotherProgramPastesTheOtherPcsFile()
{
    FakeHostName host(QStringLiteral("PC-A"));
    HostName::install(&host);
    const auto uninstall = qScopeGuard([] { HostName::install(nullptr); });
    // Both PCs live in this process, whose LAN connections take its one TLS
    // identity: the other PC's is this one's.
    CloudClipboardRig other(m_sharing->subnet, m_sharing->folder.filePath(QStringLiteral("me")), 3);
    other.makeRealManagers();
    std::shared_ptr<SimTelinkMouse> mouse;
    CrossScreenLanPairing::pair(*m_rig, *m_sharing, other, mouse);
    if (QTest::currentTestFailed())
        return;
    other.controller->connectToPeer(m_sharing->address(2));
    QTRY_VERIFY_WITH_TIMEOUT(other.controller->manager() && other.controller->isConnected(), ProgramRig::WaitMs);
    KOLEClipboardMgr* sender = other.controller->manager();
    KOLEClipboardMgr* receiver = m_sharing->controller->manager();
    QVERIFY(receiver && receiver->isActive() && sender->isActive());

    // The program's clipboard is the desktop's, with a selection owner of its own.
    QVERIFY(qobject_cast<QtSystemClipboard*>(&SystemClipboard::current()));
    auto* owner = qobject_cast<XcbSelectionOwner*>(SystemClipboard::current().selectionOwner());
    QVERIFY(owner && owner->isConnected());

    // The other PC holds its answer to the paste's request until released.
    std::atomic<int> held{0};
    QSemaphore release;
    QMetaObject::Connection holding;
    const auto letGo = qScopeGuard([&] {
        QObject::disconnect(holding);
        release.release(1000);
    });
    holding = connect(sender, &KOLEClipboardMgr::sigLog, sender, [&](const QString& msg) {
        if (!msg.startsWith(QLatin1String("[Send] SendRequireFile")) || QThread::currentThread() == qApp->thread())
            return;
        ++held;
        release.acquire();
    }, Qt::DirectConnection);
    QSignalSpy senderLog(sender, &KOLEClipboardMgr::sigLog);

    // The other PC's user copies a file.
    QTemporaryDir folder;
    QByteArray content(8 * 1024 * 1024, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((i * 131) >> 5);
    const QString original = folder.filePath(QStringLiteral("big.bin"));
    {
        QFile file(original);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    auto* copied = new QMimeData;
    copied->setUrls({QUrl::fromLocalFile(original)});
    QGuiApplication::clipboard()->setMimeData(copied);
    QTRY_VERIFY_WITH_TIMEOUT(senderLog.contains(QVariantList{QStringLiteral("[Send] Files")}), ProgramRig::WaitMs);

    QVERIFY(other.controller->sendClipboard(m_sharing->address(2)));
    QTRY_VERIFY_WITH_TIMEOUT(SystemClipboard::current().holdsPeerFiles() && owner->holdsOffer(), ProgramRig::WaitMs);
    XcbSelectionRequester requester;
    QVERIFY(requester.isConnected());
    QVERIFY(QTest::qWaitFor([&] {
        std::future<XcbSelectionRequester::Answer> asked = requester.ask("TARGETS");
        const XcbSelectionRequester::Answer targets = await(asked);
        return targets.atoms.contains("text/uri-list") && targets.atoms.contains("x-special/gnome-copied-files");
    }, ProgramRig::WaitMs));
    // The window owning the selection is not one of Qt's connection.
    const xcb_window_t selectionOwner = requester.clipboardOwner();
    QVERIFY(selectionOwner != XCB_NONE);
    QVERIFY(!requester.sameClient(selectionOwner, xcb_window_t(m_rig->window()->winId())));
    QCOMPARE(held.load(), 0);

    std::future<XcbSelectionRequester::Answer> pasting = requester.ask("text/uri-list");
    QTRY_COMPARE_WITH_TIMEOUT(held.load(), 1, ProgramRig::WaitMs);
    bool turned = false;
    QMetaObject::invokeMethod(this, [&turned] { turned = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(turned, ProgramRig::WaitMs);
    QVERIFY(!ready(pasting));

    release.release();
    const XcbSelectionRequester::Answer uriList = await(pasting);
    QVERIFY(uriList.answered && !uriList.refused);
    QCOMPARE(uriList.type, QByteArray("text/uri-list"));
    QVERIFY2(uriList.bytes.endsWith("/big.bin\r\n"), uriList.bytes.constData());
    const QString pasted = QUrl(QString::fromUtf8(uriList.bytes.trimmed())).toLocalFile();
    QVERIFY2(pasted.startsWith(KOLEClipboardReceiveFolder::forPort(KCloudClipboard::FilePort) + "/paste-"),
             qPrintable(pasted));
    QFile copy(pasted);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == content);
    QCOMPARE(held.load(), 1);
}

KBAY_TEST_MAIN(tst_RunningClipboardPaste)
#include "tst_RunningClipboardPaste.moc"

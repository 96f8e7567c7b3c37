#include "ClipboardTestSlots.h"
#include "ClipboardTestTree.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardReceiveFolder.h"
#include "OleFileMimeData.h"
#include "FakeClock.h"
#include "SystemClipboard.h"
#include "XcbSelectionRequester.h"

#include "TestMain.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <chrono>

// A peer's list on the real X11 clipboard, pasted by another program: the
// clipboard offers the URLs and the copied-files target at once and reads the
// files through the data object and stream only when the other program asks,
// answering it off the window's thread once the files are whole.
class tst_ClipboardPasteX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void anotherProgramPastesTheFiles();
    void theWindowTurnsWhileTheFileArrives();
    void aFailedPasteIsRefusedThenTriedAnew();
    void anotherProgramTakingTheClipboardFreesTheOffer();
    void aLongListComesInParts();

private:
    QByteArray paste(const QString& target);
    static XcbSelectionRequester::Answer await(std::future<XcbSelectionRequester::Answer>& asked);
    // Asks until the peer's offer answers TARGETS.
    static bool offered(XcbSelectionRequester& requester);
    static QByteArray fileBytes(int size);
};

namespace {
bool ready(std::future<XcbSelectionRequester::Answer>& asked)
{
    return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
} // namespace

void tst_ClipboardPasteX11::cleanup()
{
    SystemClipboard::current().clear();
}

XcbSelectionRequester::Answer tst_ClipboardPasteX11::await(std::future<XcbSelectionRequester::Answer>& asked)
{
    // The window's loop turns meanwhile.
    if (!QTest::qWaitFor([&] { return ready(asked); }, 60000))
        return {};
    return asked.get();
}

bool tst_ClipboardPasteX11::offered(XcbSelectionRequester& requester)
{
    return QTest::qWaitFor(
        [&] {
            std::future<XcbSelectionRequester::Answer> asked = requester.ask("TARGETS");
            const XcbSelectionRequester::Answer targets = await(asked);
            return targets.atoms.contains("text/uri-list") && targets.atoms.contains("x-special/gnome-copied-files");
        },
        60000);
}

QByteArray tst_ClipboardPasteX11::fileBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) >> 5);
    return bytes;
}

void tst_ClipboardPasteX11::initTestCase()
{
    useOwnCacheFolder();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display (run under xvfb-run)");
}

QByteArray tst_ClipboardPasteX11::paste(const QString& target)
{
    QProcess probe;
    probe.start(QStringLiteral(KBAY_CLIPBOARD_PASTE_PROBE), {target});
    // This process owns the clipboard: its event loop must run to answer.
    if (!probe.waitForStarted(60000))
        return {};
    QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 60000);
    return probe.readAllStandardOutput();
}

// Catches files fetched before the paste, a paste the other program never gets
// an answer to, and bytes lost or changed on the way.
void tst_ClipboardPasteX11::anotherProgramPastesTheFiles()
{
    ClipboardTestTree tree;
    tree.folderWithTwoFiles(2 * 1024 * 1024);
    tree.write(QStringLiteral("notes.txt"), "notes");
    const KClipboardFiles files = tree.copy({QStringLiteral("D"), QStringLiteral("notes.txt")});
    ClipboardTestSlots peer;
    KOLEClipboardDll4Qt clipboard(KOLEClipboardEndpoints(), &peer);
    clipboard.start();
    QVERIFY(clipboard.setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    QVERIFY(SystemClipboard::current().holdsPeerFiles());
    QVERIFY(peer.requests.isEmpty());

    const QByteArray uriList = paste(QStringLiteral("text/uri-list"));
    QStringList lines = QString::fromUtf8(uriList).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QString pastedD = QUrl(lines.at(0)).toLocalFile();
    QCOMPARE(QFileInfo(pastedD).fileName(), QStringLiteral("D"));
    QVERIFY(pastedD.startsWith(KOLEClipboardReceiveFolder::forPort(34333) + "/paste-"));
    for (const QString& name : QStringList{"D/a.txt", "D/b.bin"}) {
        QFile original(tree.path(name));
        QFile copy(QDir(QFileInfo(pastedD).path()).filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
    }
    QCOMPARE(QUrl(lines.at(1)).fileName(), QStringLiteral("notes.txt"));
    QCOMPARE(peer.requests.size(), 3);

    // A file manager's target, answered from the same paste.
    const QByteArray copied = paste(OleFileMimeData::copiedFilesFormat);
    QVERIFY2(copied.startsWith("copy\n" + lines.at(0).toUtf8()), copied.constData());
    QCOMPARE(peer.requests.size(), 3);

    // Losing the clipboard to other content frees the slot.
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard.fileClipboard()->slotInUse(0), 60000);
}

// The peer's file held back: the window's thread answers a queued call while
// the paste waits, both requests made meanwhile get the one paste's answer,
// the URL of a whole file, and a later request is answered from its folder.
// Catches a paste run inside the window thread's answer to the request (the
// window frozen until the file arrived) and a second paste for a second
// request.
void tst_ClipboardPasteX11::theWindowTurnsWhileTheFileArrives()
{
    ClipboardTestTree tree;
    const QByteArray content = fileBytes(8 * 1024 * 1024);
    tree.write(QStringLiteral("big.bin"), content);
    const KClipboardFiles files = tree.copy({QStringLiteral("big.bin")});
    ClipboardTestSlots peer;
    peer.holding = true;
    KOLEClipboardDll4Qt clipboard(KOLEClipboardEndpoints(), &peer);
    QSignalSpy localFiles(&clipboard, &KClipboardDll4Qt::sigClipboardFilesChanged);
    clipboard.start();
    QVERIFY(clipboard.setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    QVERIFY(SystemClipboard::current().holdsPeerFiles());
    XcbSelectionRequester first;
    XcbSelectionRequester second;
    QVERIFY(first.isConnected() && second.isConnected());
    QVERIFY(offered(first));
    // Neither the offer nor this program's own watcher fetched anything.
    QCOMPARE(peer.requestCount(), 0);
    QCOMPARE(localFiles.count(), 0);

    std::future<XcbSelectionRequester::Answer> pasting = first.ask("text/uri-list");
    std::future<XcbSelectionRequester::Answer> joining = second.ask("x-special/gnome-copied-files");
    QTRY_COMPARE_WITH_TIMEOUT(peer.heldCount(), 1, 60000);
    bool turned = false;
    QMetaObject::invokeMethod(this, [&turned] { turned = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(turned, 60000);
    QVERIFY(!ready(pasting));
    QVERIFY(!ready(joining));
    QVERIFY(SystemClipboard::current().holdsPeerFiles());

    peer.releaseHeld();
    const XcbSelectionRequester::Answer uriList = await(pasting);
    QVERIFY(uriList.answered && !uriList.refused);
    QCOMPARE(uriList.type, QByteArray("text/uri-list"));
    QVERIFY2(uriList.bytes.endsWith("/big.bin\r\n"), uriList.bytes.constData());
    const QString pasted = QUrl(QString::fromUtf8(uriList.bytes.trimmed())).toLocalFile();
    QVERIFY(pasted.startsWith(KOLEClipboardReceiveFolder::forPort(34333) + "/paste-"));
    QFile copy(pasted);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == content);
    const XcbSelectionRequester::Answer copied = await(joining);
    QVERIFY(copied.answered && !copied.refused);
    QCOMPARE(copied.bytes, "copy\n" + uriList.bytes.trimmed());
    QCOMPARE(peer.requestCount(), 1);

    std::future<XcbSelectionRequester::Answer> again = first.ask("text/uri-list");
    QCOMPARE(await(again).bytes, uriList.bytes);
    QCOMPARE(peer.requestCount(), 1);
    QCOMPARE(localFiles.count(), 0);
}

// The peer sends nothing: the request is refused (property None), the offer
// stays, and the next request pastes anew. Catches a failed paste answered
// with an empty list as if it worked, and a failure that sticks.
void tst_ClipboardPasteX11::aFailedPasteIsRefusedThenTriedAnew()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles(100000);
    ClipboardTestSlots peer;
    peer.serving = false;
    // The stream's waits for bytes pass at once.
    FakeClock clock;
    Clock::install(&clock);
    const auto uninstall = qScopeGuard([] { Clock::install(nullptr); });
    KOLEClipboardDll4Qt clipboard(KOLEClipboardEndpoints(), &peer);
    QVERIFY(clipboard.setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    XcbSelectionRequester requester;
    QVERIFY(offered(requester));

    std::future<XcbSelectionRequester::Answer> failing = requester.ask("text/uri-list");
    const XcbSelectionRequester::Answer refused = await(failing);
    QVERIFY(refused.answered);
    QVERIFY(refused.refused);
    QVERIFY(SystemClipboard::current().holdsPeerFiles());
    QCOMPARE(clipboardTestFilesBelow(KOLEClipboardReceiveFolder::forPort(34333)), QStringList());

    peer.serving = true;
    std::future<XcbSelectionRequester::Answer> retrying = requester.ask("text/uri-list");
    const XcbSelectionRequester::Answer answer = await(retrying);
    QVERIFY(answer.answered && !answer.refused);
    const QString pastedD = QUrl(QString::fromUtf8(answer.bytes.trimmed())).toLocalFile();
    QCOMPARE(QFileInfo(pastedD).fileName(), QStringLiteral("D"));
    for (const QString& name : QStringList{"a.txt", "b.bin"}) {
        QFile original(tree.path("D/" + name));
        QFile copy(QDir(pastedD).filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
    }
}

// Another program copies while a paste waits for the peer: the waiting
// request is refused at once, the offer is no longer this program's, and
// once the transfer ends the slot and the pasted folder are freed. Catches an
// offer kept after the selection was lost and a window thread that cannot
// hear of the loss while the file arrives.
void tst_ClipboardPasteX11::anotherProgramTakingTheClipboardFreesTheOffer()
{
    ClipboardTestTree tree;
    tree.write(QStringLiteral("big.bin"), fileBytes(4 * 1024 * 1024));
    const KClipboardFiles files = tree.copy({QStringLiteral("big.bin")});
    ClipboardTestSlots peer;
    peer.holding = true;
    KOLEClipboardDll4Qt clipboard(KOLEClipboardEndpoints(), &peer);
    QVERIFY(clipboard.setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    XcbSelectionRequester requester;
    QVERIFY(offered(requester));
    std::future<XcbSelectionRequester::Answer> pasting = requester.ask("text/uri-list");
    QTRY_COMPARE_WITH_TIMEOUT(peer.heldCount(), 1, 60000);
    QVERIFY(!ready(pasting));

    XcbSelectionRequester other;
    QVERIFY(other.takeClipboard());
    const XcbSelectionRequester::Answer refused = await(pasting);
    QVERIFY(refused.answered && refused.refused);
    QTRY_VERIFY_WITH_TIMEOUT(!SystemClipboard::current().holdsPeerFiles(), 60000);
    QCOMPARE(peer.heldCount(), 1);

    peer.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard.fileClipboard()->slotInUse(0), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(clipboardTestFilesBelow(KOLEClipboardReceiveFolder::forPort(34333)), QStringList(), 60000);
}

// A list of 2000 long names (about 500 KB of URLs) comes in parts (INCR),
// whole and in order, for both targets. Catches parts lost, repeated or out
// of order, a transfer that never ends, and a long list refused or cut, for
// this test's reader and a Qt program's.
void tst_ClipboardPasteX11::aLongListComesInParts()
{
    ClipboardTestTree tree;
    QStringList names;
    for (int i = 0; i < 2000; ++i) {
        names << QStringLiteral("%1-%2.txt").arg(QString(150, QLatin1Char('n'))).arg(i);
        tree.write(names.last(), QByteArray::number(i));
    }
    ClipboardTestSlots peer;
    KOLEClipboardDll4Qt clipboard(KOLEClipboardEndpoints(), &peer);
    QVERIFY(clipboard.setFilesFromPeer(tree.copy(names), QStringLiteral("192.0.2.7")));
    XcbSelectionRequester requester;
    QVERIFY(offered(requester));

    std::future<XcbSelectionRequester::Answer> asked = requester.ask("text/uri-list");
    const XcbSelectionRequester::Answer uriList = await(asked);
    QVERIFY(uriList.answered && !uriList.refused);
    QVERIFY(uriList.incremental);
    QVERIFY(uriList.parts > 2);
    QCOMPARE(uriList.type, QByteArray("text/uri-list"));
    const QStringList lines = QString::fromUtf8(uriList.bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), names.size());
    for (int i = 0; i < names.size(); i += 499) {
        const QString pasted = QUrl(lines.at(i)).toLocalFile();
        QCOMPARE(QFileInfo(pasted).fileName(), names.at(i));
        QFile copy(pasted);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray::number(i));
    }

    std::future<XcbSelectionRequester::Answer> copiedAsked = requester.ask("x-special/gnome-copied-files");
    const XcbSelectionRequester::Answer copied = await(copiedAsked);
    QVERIFY(copied.incremental);
    QCOMPARE(copied.bytes, "copy\n" + uriList.bytes.trimmed().replace("\r\n", "\n"));
    // A Qt program reads the parts too.
    QCOMPARE(paste(QStringLiteral("text/uri-list")), uriList.bytes);
    QCOMPARE(peer.requestCount(), names.size());
}

KBAY_TEST_MAIN(tst_ClipboardPasteX11)
#include "tst_ClipboardPasteX11.moc"

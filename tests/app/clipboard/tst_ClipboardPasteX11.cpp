#include "ClipboardTestSlots.h"
#include "ClipboardTestTree.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardReceiveFolder.h"
#include "OleFileMimeData.h"
#include "SystemClipboard.h"

#include "TestMain.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

// A peer's list on the real X11 clipboard, pasted by another program: the
// clipboard offers the URLs and the copied-files target at once and reads the
// files through the data object and stream only when the other program asks.
class tst_ClipboardPasteX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void anotherProgramPastesTheFiles();

private:
    QByteArray paste(const QString& target);
};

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

KBAY_TEST_MAIN(tst_ClipboardPasteX11)
#include "tst_ClipboardPasteX11.moc"

#include "ClipboardTestOwner.h"
#include "ClipboardTestTree.h"
#include "FakeSystemClipboard.h"
#include "KOLEClipboardClient.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardLanSlots.h"
#include "KOLEClipboardMsgServer.h"
#include "KOLEClipboardReceiveFolder.h"
#include "LanTestTls.h"
#include "MimeOleClipboard.h"
#include "OleFileMimeData.h"

#include "TestMain.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrl>

// A paste of the owner's files on the other side, over the real LAN library on
// 127.0.0.1: the receive slot's client asks the owner's message server, the
// owner sends the file to the slot's file server, and the stream hands the
// bytes to the paste.
class tst_KOLEClipboardLanPaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aPastedFolderAndALargeFileArriveWhole();
};

void tst_KOLEClipboardLanPaste::initTestCase()
{
    useOwnCacheFolder();
    PeerNetTls::install(LanTestTls::server());
}

void tst_KOLEClipboardLanPaste::cleanupTestCase()
{
    PeerNetTls::install(nullptr);
}

// Catches a slot client aimed at the wrong port, a file server that does not
// take the requested file, bytes lost between the transfer and the paste, and a
// paste that writes its own copy beside the file the library stored: the
// stored files become the pasted ones and the receive folder keeps only the
// paste's folder.
void tst_KOLEClipboardLanPaste::aPastedFolderAndALargeFileArriveWhole()
{
    const quint16 ownerMsgPort = clipboardTestFreePort();
    const quint16 pasteFilePort = clipboardTestFreePort();

    ClipboardTestTree tree;
    tree.folderWithTwoFiles(1000);
    QByteArray large(5 * 1024 * 1024, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char((i * 31) >> 3);
    tree.write(QStringLiteral("large.bin"), large);
    const KClipboardFiles files = tree.copy({QStringLiteral("D"), QStringLiteral("large.bin")});

    // The owner: its message server offers the list and answers each request.
    KOLEClipboardEndpoints owner;
    owner.localIp = QStringLiteral("127.0.0.1");
    owner.localMsgPort = ownerMsgPort;
    owner.remoteIp = QStringLiteral("127.0.0.1");
    owner.remoteFilePort = pasteFilePort;
    ClipboardTestOwner ownerSide(owner, files);
    QVERIFY(ownerSide.listening);

    // The pasting side, its clipboard of mime data on the fake clipboard.
    FakeSystemClipboard clipboard;
    SystemClipboard::install(&clipboard);
    MimeOleClipboard oleClipboard;
    OleClipboard::install(&oleClipboard);
    const auto uninstall = qScopeGuard([&clipboard] {
        clipboard.clear();
        OleClipboard::install(nullptr);
        SystemClipboard::install(nullptr);
    });
    KOLEClipboardEndpoints paster;
    paster.localIp = QStringLiteral("127.0.0.1");
    paster.localFilePort = pasteFilePort;
    paster.remoteIp = QStringLiteral("127.0.0.1");
    paster.remoteMsgPort = ownerMsgPort;
    KOLEClipboardLanSlots lanSlots;
    {
        KOLEClipboardDll4Qt facade(paster, &lanSlots);
        QVERIFY(facade.fileClipboard()->receiveSlotCount() >= 1);
        QVERIFY(facade.setFilesFromPeer(files, QStringLiteral("127.0.0.1")));
        const QList<QUrl> urls = clipboard.mimeData()->urls();
        QCOMPARE(urls.size(), 2);
        const QDir pasted(qobject_cast<const OleFileMimeData*>(clipboard.mimeData())->pastedFolder());
        // The paste's own folder is the receive folder's only entry.
        const QDir receiveFolder(KOLEClipboardReceiveFolder::forPort(pasteFilePort));
        QCOMPARE(receiveFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{pasted.dirName()});
        for (const QString& name : QStringList{"D/a.txt", "D/b.bin", "large.bin"}) {
            QFile original(tree.path(name));
            QFile copy(pasted.filePath(name));
            QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
        }
        clipboard.clear();
    }
}

KBAY_TEST_MAIN(tst_KOLEClipboardLanPaste)
#include "tst_KOLEClipboardLanPaste.moc"

#include "ClipboardTestSlots.h"
#include "ClipboardTestTree.h"
#include "FakeSelectionOwner.h"
#include "FakeSystemClipboard.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardReceiveFolder.h"
#include "MimeOleClipboard.h"
#include "OleFileMimeData.h"

#include "TestMain.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <sys/stat.h>

// A peer's list on a clipboard of mime data (the desktop's form, on the fake
// clipboard): offered as file URLs at once, fetched into the slot's receive
// folder only when an application asks for them.
class tst_KOLEClipboardPaste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aPasteReadsEveryEntryIntoAFolder();
    void theWatcherNeverReadsThePeersList();
    void namesThatLeaveTheFolderAreLeftOut();
    void aStoppedTransferPastesNothing();
    void otherContentFreesTheSlot();
    void aSelectionOwnerPastesOnAWorker();

private:
    static QStringList filesBelow(const QString& folder);

    FakeSystemClipboard clipboard_;
    MimeOleClipboard oleClipboard_;
    ClipboardTestSlots slots_;
    std::unique_ptr<KOLEClipboardDll4Qt> facade_;
};

void tst_KOLEClipboardPaste::initTestCase()
{
    useOwnCacheFolder();
}

void tst_KOLEClipboardPaste::init()
{
    SystemClipboard::install(&clipboard_);
    OleClipboard::install(&oleClipboard_);
    slots_.serving = true;
    slots_.holding = false;
    slots_.trailingBytes.clear();
    slots_.requests.clear();
    facade_ = std::make_unique<KOLEClipboardDll4Qt>(KOLEClipboardEndpoints(), &slots_);
}

void tst_KOLEClipboardPaste::cleanup()
{
    clipboard_.clear();
    facade_.reset();
    OleClipboard::install(nullptr);
    SystemClipboard::install(nullptr);
}

QStringList tst_KOLEClipboardPaste::filesBelow(const QString& folder)
{
    return clipboardTestFilesBelow(folder);
}

// Catches files fetched before a paste, a paste that loses or changes bytes,
// a folder others could read, and a second request fetching everything again.
void tst_KOLEClipboardPaste::aPasteReadsEveryEntryIntoAFolder()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles(300000);
    tree.write(QStringLiteral("top.txt"), "top");
    KClipboardFiles both = tree.copy({QStringLiteral("D"), QStringLiteral("top.txt")});
    QVERIFY(facade_->setFilesFromPeer(both, QStringLiteral("192.0.2.7")));
    const QMimeData* offered = clipboard_.mimeData();
    QVERIFY(qobject_cast<const OleFileMimeData*>(offered));
    QCOMPARE(offered->formats(), QStringList({"text/uri-list", OleFileMimeData::copiedFilesFormat}));
    QVERIFY(slots_.requests.isEmpty());

    const QList<QUrl> urls = offered->urls();
    QCOMPARE(urls.size(), 2);
    const auto* mime = qobject_cast<const OleFileMimeData*>(offered);
    const QString pasted = mime->pastedFolder();
    QCOMPARE(QFileInfo(pasted).path(), KOLEClipboardReceiveFolder::forPort(34333));
    QCOMPARE(urls.at(0), QUrl::fromLocalFile(QDir(pasted).filePath("D")));
    QCOMPARE(urls.at(1), QUrl::fromLocalFile(QDir(pasted).filePath("top.txt")));
    QCOMPARE(filesBelow(pasted), QStringList({"D", "D/a.txt", "D/b.bin", "top.txt"}));
    for (const QString& name : QStringList{"D/a.txt", "D/b.bin", "top.txt"}) {
        QFile original(tree.path(name));
        QFile copy(QDir(pasted).filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
    }
    QCOMPARE(slots_.requests.size(), 3);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(KOLEClipboardReceiveFolder::base()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);

    const QByteArray copied = offered->data(OleFileMimeData::copiedFilesFormat);
    QCOMPARE(copied, "copy\n" + urls.at(0).toEncoded() + "\n" + urls.at(1).toEncoded());
    QCOMPARE(slots_.requests.size(), 3);
}

// Placing the peer's list changes the clipboard; the watcher must take it for
// no local change and never ask for its URLs (which would fetch every file).
void tst_KOLEClipboardPaste::theWatcherNeverReadsThePeersList()
{
    ClipboardTestTree tree;
    QSignalSpy files(facade_.get(), &KClipboardDll4Qt::sigClipboardFilesChanged);
    QSignalSpy texts(facade_.get(), &KClipboardDll4Qt::sigClipboardTextChanged);
    facade_->start();
    QVERIFY(facade_->setFilesFromPeer(tree.folderWithTwoFiles(), QStringLiteral("192.0.2.7")));
    facade_->checkClipboard();
    QCOMPARE(files.count(), 0);
    QCOMPARE(texts.count(), 0);
    QVERIFY(slots_.requests.isEmpty());
}

// A peer's names stay inside the paste folder: "../x", "/a/../../b", a name with
// a newline or a backslash are left out; "/etc/y" lands in etc/y of the folder.
void tst_KOLEClipboardPaste::namesThatLeaveTheFolderAreLeftOut()
{
    auto entry = [](const QString& relativePath, const QString& fileName) {
        KFileInfo info;
        info.basePath = QStringLiteral("/nowhere");
        info.relativePath = relativePath;
        info.fileName = fileName;
        info.findData.dwFileAttributes = 0x80;
        info.findData.nFileSizeLow = 1;
        return info;
    };
    KClipboardFiles hostile;
    hostile.basePath = QStringLiteral("/nowhere");
    hostile.list = {entry("", "../x"), entry("", "/etc/y"), entry("/a/../..", "b"), entry("", "new\nline"),
                    entry("", "back\\slash"), entry("/.", "dot"), entry("", "ok.txt")};
    slots_.trailingBytes = "z";
    QVERIFY(facade_->setFilesFromPeer(hostile, QStringLiteral("192.0.2.7")));
    const QList<QUrl> urls = clipboard_.mimeData()->urls();
    const QString pasted = qobject_cast<const OleFileMimeData*>(clipboard_.mimeData())->pastedFolder();
    QVERIFY(!pasted.isEmpty());
    QCOMPARE(filesBelow(pasted), QStringList({"etc", "etc/y", "ok.txt"}));
    QCOMPARE(urls, QList<QUrl>({QUrl::fromLocalFile(QDir(pasted).filePath("ok.txt"))}));
    const QString slotFolder = KOLEClipboardReceiveFolder::forPort(34333);
    for (const QString& outside : {slotFolder + "/x", slotFolder + "/b", KOLEClipboardReceiveFolder::base() + "/b"})
        QVERIFY2(!QFileInfo::exists(outside), qPrintable(outside));
    QCOMPARE(slots_.requests.size(), 2);
}

// The owner stops sending half-way: no file that looks complete is left, the
// requester gets nothing, and the next request tries again.
void tst_KOLEClipboardPaste::aStoppedTransferPastesNothing()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles();
    slots_.serving = false;
    FakeClock clock;
    Clock::install(&clock);
    QVERIFY(facade_->setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    QVERIFY(clipboard_.mimeData()->data(QStringLiteral("text/uri-list")).isEmpty());
    const auto* mime = qobject_cast<const OleFileMimeData*>(clipboard_.mimeData());
    QVERIFY(mime->pastedFolder().isEmpty());
    QCOMPARE(filesBelow(KOLEClipboardReceiveFolder::forPort(34333)), QStringList());
    slots_.serving = true;
    QCOMPARE(clipboard_.mimeData()->urls().size(), 1);
    Clock::install(nullptr);
}

// Other content on the clipboard lets go of the list: its slot is free again.
void tst_KOLEClipboardPaste::otherContentFreesTheSlot()
{
    ClipboardTestTree tree;
    QVERIFY(facade_->setFilesFromPeer(tree.folderWithTwoFiles(), QStringLiteral("192.0.2.7")));
    QVERIFY(facade_->fileClipboard()->slotInUse(0));
    clipboard_.setText(QStringLiteral("something else"));
    QVERIFY(!facade_->fileClipboard()->slotInUse(0));
}

// With a selection owner the offer goes to it, not into the clipboard's mime
// data: the request is answered on the paste's worker once the held file came,
// a second request from the folder at once, and other content frees the offer.
// Catches an offer put into the mime data anyway, a paste on the asking
// thread, and an offer kept once other content replaced it.
void tst_KOLEClipboardPaste::aSelectionOwnerPastesOnAWorker()
{
    FakeSelectionOwner owner;
    clipboard_.setSelectionOwner(&owner);
    const auto unset = qScopeGuard([this] { clipboard_.setSelectionOwner(nullptr); });
    ClipboardTestTree tree;
    tree.write(QStringLiteral("top.txt"), "top");
    slots_.holding = true;
    QVERIFY(facade_->setFilesFromPeer(tree.copy({QStringLiteral("top.txt")}), QStringLiteral("192.0.2.7")));
    QVERIFY(owner.holdsOffer());
    QVERIFY(!clipboard_.mimeData());
    QVERIFY(clipboard_.holdsPeerFiles());

    std::atomic<bool> answered{false};
    QThread* answeringThread = nullptr;
    QByteArray bytes;
    owner.request(QStringLiteral("text/uri-list"), [&](bool ok, const QByteArray& answer) {
        answeringThread = QThread::currentThread();
        bytes = ok ? answer : QByteArray();
        answered = true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(slots_.heldCount(), 1, 60000);
    QVERIFY(!answered);
    slots_.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
    QVERIFY(answeringThread != QThread::currentThread());
    const QString pasted = owner.offer()->pastedFolder();
    QCOMPARE(bytes, QUrl::fromLocalFile(QDir(pasted).filePath("top.txt")).toEncoded() + "\r\n");

    bool again = false;
    owner.request(OleFileMimeData::copiedFilesFormat, [&](bool ok, const QByteArray& answer) {
        again = ok && answer == "copy\n" + bytes.trimmed();
    });
    QVERIFY(again);
    QCOMPARE(slots_.requestCount(), 1);

    clipboard_.setText(QStringLiteral("something else"));
    QVERIFY(!owner.holdsOffer());
    QVERIFY(!clipboard_.holdsPeerFiles());
    QTRY_VERIFY_WITH_TIMEOUT(!facade_->fileClipboard()->slotInUse(0), 60000);
    QVERIFY(!QFileInfo::exists(pasted));
}

KBAY_TEST_MAIN(tst_KOLEClipboardPaste)
#include "tst_KOLEClipboardPaste.moc"

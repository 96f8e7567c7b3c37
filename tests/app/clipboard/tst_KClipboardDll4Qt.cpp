#include "FakeSystemClipboard.h"
#include "KClipboardDll4Qt.h"
#include "KClipboardDll4QtPrivate.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The local clipboard watcher on the fake clipboard: what a copy reports, and
// the file list a copied tree gives.
class tst_KClipboardDll4Qt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decodeUrlText_data();
    void decodeUrlText();
    void walksACopiedFolderInPreOrder();
    void everyItemOfAUriListIsListed();
    void eachItemKeepsItsOwnFolder();
    void leavesOutWhatIsMissingHiddenOrLinkedBack();
    void classifiesFilesTextAndImages();
    void startAndStopAnswerWhetherTheyChangedSomething();
    void setTextIsQueuedAndReportedAgain();
    void setFilesOnTheWatcherDoesNothing();

private:
    static void write(const QString& path, const QByteArray& bytes);
    FakeSystemClipboard clipboard_;
};

void tst_KClipboardDll4Qt::init()
{
    SystemClipboard::install(&clipboard_);
    clipboard_.clear();
}

void tst_KClipboardDll4Qt::cleanup()
{
    SystemClipboard::install(nullptr);
}

void tst_KClipboardDll4Qt::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void tst_KClipboardDll4Qt::decodeUrlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("hex pair") << "%41" << "A";
    QTest::newRow("lower case") << "a%2fb" << "a/b";
    QTest::newRow("utf-8 bytes") << "caf%C3%A9" << QStringLiteral("caf\u00e9");
    QTest::newRow("one character after it") << "x%4" << "x%4";
    QTest::newRow("at the end") << "x%" << "x%";
    QTest::newRow("not hex") << "a%zzb" << QString::fromUtf8("a\0b", 3);
    QTest::newRow("plain non-ascii") << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("\u00e9t\u00e9");
}

// Catches a decoder that drops a percent sign it cannot decode, keeps the
// letters of an invalid pair or decodes bytes as Latin-1.
void tst_KClipboardDll4Qt::decodeUrlText()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(KClipboardDll4QtPrivate::decodeUrlText(text), decoded);
}

// The worked example: the folder D with a.txt and sub/b.txt gives D, sub, b.txt,
// a.txt (subfolders first), each with its folder below the base. Catches a walk
// in the wrong order, wrong relative paths, or find data not taken from the file.
void tst_KClipboardDll4Qt::walksACopiedFolderInPreOrder()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir root(tree.path());
    QVERIFY(root.mkpath(QStringLiteral("x/D/sub")));
    write(root.filePath("x/D/a.txt"), "12345");
    write(root.filePath("x/D/sub/b.txt"), "b");
    QFile::setPermissions(root.filePath("x/D/sub/b.txt"), QFile::ReadOwner);

    KClipboardDll4Qt watcher;
    QSignalSpy files(&watcher, &KClipboardDll4Qt::sigClipboardFilesChanged);
    QVERIFY(watcher.start());
    // A file manager offers text/plain too; the list comes from the URLs.
    clipboard_.copyFiles({root.filePath("x/D")}, root.filePath("x/D"));
    QCOMPARE(files.count(), 1);
    const KClipboardFiles list = files.at(0).at(0).value<KClipboardFiles>();
    const QString base = root.filePath("x");
    QCOMPARE(list.basePath, base);
    QStringList walked;
    for (const KFileInfo& info : list.list)
        walked << QStringLiteral("%1|%2|%3").arg(info.relativePath, info.fileName).arg(info.isDir);
    QCOMPARE(walked, QStringList({"|D|1", "/D|sub|1", "/D/sub|b.txt|0", "/D|a.txt|0"}));
    QCOMPARE(list.list.at(0).findData.dwFileAttributes, 0x10u);
    QCOMPARE(list.list.at(2).findData.dwFileAttributes, 0x01u);
    QCOMPARE(list.list.at(3).findData.dwFileAttributes, 0x80u);
    QCOMPARE(list.list.at(3).fileSize(), std::uint64_t(5));
    QCOMPARE(list.list.at(3).findData.fileName(), QStringLiteral("a.txt"));
    QCOMPARE(QString::fromUtf16(list.list.at(3).nameCopy), QStringLiteral("a.txt"));
    QCOMPARE(list.list.at(3).fullPath(), root.filePath("x/D/a.txt"));
    // Write time in 100 ns since 1601: the file's modification time.
    const qint64 modifiedMs = QFileInfo(root.filePath("x/D/a.txt")).lastModified().toMSecsSinceEpoch();
    QCOMPARE(qint64(list.list.at(3).findData.ftLastWriteTime.value() / 10000) - 11644473600000ll, modifiedMs);
    for (const KFileInfo& info : list.list)
        QCOMPARE(info.basePath, base);
    QCOMPARE(watcher.watcher()->lastFiles().list.size(), 4);
}

// text/uri-list ends every line with CR LF. Catches the loss of every file but
// the last (a CR left on the path), and names with spaces or accents not
// decoded.
void tst_KClipboardDll4Qt::everyItemOfAUriListIsListed()
{
    QTemporaryDir tree;
    const QDir root(tree.path());
    write(root.filePath("one two.txt"), "1");
    write(root.filePath(QStringLiteral("caf\u00e9.txt")), "2");
    QVERIFY(QDir().mkpath(root.filePath("empty")));
    clipboard_.copyFiles({root.filePath("one two.txt"), root.filePath(QStringLiteral("caf\u00e9.txt")),
                          root.filePath("empty")});
    QVERIFY(clipboard_.fileNamesText().contains("\r\n"));

    KClipboardDll4Qt watcher;
    QSignalSpy files(&watcher, &KClipboardDll4Qt::sigClipboardFilesChanged);
    watcher.checkClipboard();
    QCOMPARE(files.count(), 1);
    const KClipboardFiles list = files.at(0).at(0).value<KClipboardFiles>();
    QStringList names;
    for (const KFileInfo& info : list.list)
        names << info.fileName;
    QCOMPARE(names, QStringList({"one two.txt", QStringLiteral("caf\u00e9.txt"), "empty"}));
    // An empty folder is one record.
    QVERIFY(list.list.at(2).isDir);
}

// Two items from different folders: each keeps its own folder as base, so the
// path the peer asks for is the one copied, not a same-named file in the first
// item's folder; the list keeps the first item's folder.
void tst_KClipboardDll4Qt::eachItemKeepsItsOwnFolder()
{
    QTemporaryDir tree;
    const QDir root(tree.path());
    QVERIFY(root.mkpath("first") && root.mkpath("second"));
    write(root.filePath("first/a.txt"), "a");
    write(root.filePath("second/b.txt"), "b");
    write(root.filePath("first/b.txt"), "never copied");
    const KClipboardFiles list = KClipboardDll4QtPrivate::collectClipboardFiles(
        QStringLiteral("file://%1\r\nfile://%2\r\n").arg(root.filePath("first/a.txt"), root.filePath("second/b.txt")));
    QCOMPARE(list.basePath, root.filePath("first"));
    QCOMPARE(list.list.size(), 2);
    QCOMPARE(list.list.at(0).relativePath, QString());
    QCOMPARE(list.list.at(1).relativePath, QString());
    QCOMPARE(list.list.at(1).basePath, root.filePath("second"));
    QCOMPARE(list.list.at(1).fullPath(), root.filePath("second/b.txt"));
}

// Catches a missing item failing the whole list, hidden files listed, and a
// link back up the tree walked forever.
void tst_KClipboardDll4Qt::leavesOutWhatIsMissingHiddenOrLinkedBack()
{
    QTemporaryDir tree;
    const QDir root(tree.path());
    QVERIFY(root.mkpath("D"));
    write(root.filePath("D/.hidden"), "h");
    write(root.filePath("D/seen.txt"), "s");
    QVERIFY(QFile::link(root.filePath("D"), root.filePath("D/loop")));
    const KClipboardFiles list = KClipboardDll4QtPrivate::collectClipboardFiles(
        QStringLiteral("file://%1\r\nfile://%2\r\n").arg(root.filePath("gone.txt"), root.filePath("D")));
    QStringList names;
    for (const KFileInfo& info : list.list)
        names << info.fileName;
    QCOMPARE(names, QStringList({"D", "seen.txt"}));
    QCOMPARE(list.basePath, root.path());

    const KClipboardFiles none = KClipboardDll4QtPrivate::collectClipboardFiles(QStringLiteral("no urls"));
    QVERIFY(none.basePath.isEmpty());
    QVERIFY(none.list.isEmpty());
}

// A file list wins over text, text over an image; a clipboard with nothing
// readable reports nothing. Catches a copy reported twice or as the wrong kind.
void tst_KClipboardDll4Qt::classifiesFilesTextAndImages()
{
    KClipboardDll4Qt watcher;
    QSignalSpy texts(&watcher, &KClipboardDll4Qt::sigClipboardTextChanged);
    QSignalSpy images(&watcher, &KClipboardDll4Qt::sigClipboardImageChanged);
    QSignalSpy files(&watcher, &KClipboardDll4Qt::sigClipboardFilesChanged);
    watcher.start();

    clipboard_.setText(QStringLiteral("hello"));
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("hello"));
    QCOMPARE(watcher.watcher()->lastText(), QStringLiteral("hello"));

    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto* both = new QMimeData;
    both->setText(QStringLiteral("caption"));
    both->setImageData(image);
    clipboard_.setMimeData(both);
    QCOMPARE(texts.count(), 2);
    QCOMPARE(images.count(), 0);

    clipboard_.setImage(image);
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.at(0).at(0).value<QImage>().size(), QSize(4, 3));

    QTemporaryDir tree;
    clipboard_.copyFiles({tree.path()}, QStringLiteral("also text"));
    QCOMPARE(files.count(), 1);
    QCOMPARE(texts.count(), 2);

    auto* other = new QMimeData;
    other->setData(QStringLiteral("application/x-other"), "x");
    clipboard_.setMimeData(other);
    QCOMPARE(texts.count() + images.count() + files.count(), 4);
}

// Catches a second start connecting twice (every change reported twice) and a
// stop that leaves the clipboard connected.
void tst_KClipboardDll4Qt::startAndStopAnswerWhetherTheyChangedSomething()
{
    KClipboardDll4Qt watcher;
    QSignalSpy texts(&watcher, &KClipboardDll4Qt::sigClipboardTextChanged);
    QVERIFY(!watcher.isActive());
    QVERIFY(watcher.start());
    QVERIFY(!watcher.start());
    clipboard_.setText(QStringLiteral("once"));
    QCOMPARE(texts.count(), 1);
    QVERIFY(watcher.stop());
    QVERIFY(!watcher.stop());
    clipboard_.setText(QStringLiteral("unseen"));
    QCOMPARE(texts.count(), 1);
    QVERIFY(watcher.start());
    clipboard_.setText(QStringLiteral("again"));
    QCOMPARE(texts.count(), 2);
}

// setText reaches the clipboard later, on the watcher's thread, and the change
// it causes is reported like any other.
void tst_KClipboardDll4Qt::setTextIsQueuedAndReportedAgain()
{
    KClipboardDll4Qt watcher;
    QSignalSpy texts(&watcher, &KClipboardDll4Qt::sigClipboardTextChanged);
    watcher.start();
    watcher.setText(QStringLiteral("from the peer"));
    QCOMPARE(clipboard_.text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, 60000);
    QCOMPARE(clipboard_.text(), QStringLiteral("from the peer"));
    QCOMPARE(watcher.watcher()->lastText(), QStringLiteral("from the peer"));
}

// The watcher alone cannot place files: false, and the clipboard stays.
void tst_KClipboardDll4Qt::setFilesOnTheWatcherDoesNothing()
{
    KClipboardDll4Qt watcher;
    clipboard_.setText(QStringLiteral("kept"));
    KClipboardFiles files;
    files.basePath = QStringLiteral("/x");
    QVERIFY(!watcher.setFiles(files));
    QCoreApplication::processEvents();
    QCOMPARE(clipboard_.text(), QStringLiteral("kept"));
    QVERIFY(watcher.watcher()->lastFiles().basePath.isEmpty());
}

KBAY_TEST_MAIN(tst_KClipboardDll4Qt)
#include "tst_KClipboardDll4Qt.moc"

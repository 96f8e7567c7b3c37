#include "NetTestZip.h"
#include "PackageExtractor.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_PackageExtractor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void extractsNestedPackage();
    void hostilePackageIsRefusedWhole_data();
    void hostilePackageIsRefusedWhole();
    void linkInsideTheFolderCannotLeadOut();
    void damagedPackageFails();
    void entryNames_data();
    void entryNames();

private:
    QStringList filesUnder(const QString& path) const;

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_target;  // the package folder
    QString m_outside; // beside it: nothing may ever appear here
};

void tst_PackageExtractor::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_target = m_dir->filePath(QStringLiteral("work/fw/firmwareUpgrade/app"));
    m_outside = m_dir->filePath(QStringLiteral("work"));
}

QStringList tst_PackageExtractor::filesUnder(const QString& path) const
{
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(path).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Catches: nested folders or contents lost on the way out of the package.
void tst_PackageExtractor::extractsNestedPackage()
{
    const QString zipPath = m_dir->filePath(QStringLiteral("app.zip"));
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("app.bin"), "firmware", 0100644},
                                   {QStringLiteral("info/"), QByteArray(), 040755},
                                   {QStringLiteral("info/version.txt"), "1.3", 0100644},
                                   {QStringLiteral("./info/notes.txt"), "notes", 0100644}}));
    QStringList written;
    QVERIFY(PackageExtractor::extract(zipPath, m_target, &written));
    QCOMPARE(written.size(), 3);
    QCOMPARE(filesUnder(m_target), (QStringList{QStringLiteral("app.bin"), QStringLiteral("info/notes.txt"),
                                                QStringLiteral("info/version.txt")}));
    QFile file(QDir(m_target).filePath(QStringLiteral("info/version.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1.3"));
}

void tst_PackageExtractor::hostilePackageIsRefusedWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("mode");
    QTest::newRow("../x") << QStringLiteral("../x") << quint32(0100644);
    QTest::newRow("deep climb") << QStringLiteral("a/../../../x") << quint32(0100644);
    QTest::newRow("absolute path") << QStringLiteral("/tmp/kbay-absolute-x") << quint32(0100644);
    QTest::newRow("backslash climb") << QStringLiteral("..\\x") << quint32(0100644);
    QTest::newRow("drive letter") << QStringLiteral("C:/x") << quint32(0100644);
    QTest::newRow("link") << QStringLiteral("evil-link") << quint32(0120777);
}

// Catches: any entry written outside the package folder, or the good
// entries of a hostile package written before it is found out.
void tst_PackageExtractor::hostilePackageIsRefusedWhole()
{
    QFETCH(QString, name);
    QFETCH(quint32, mode);
    const QString zipPath = m_dir->filePath(QStringLiteral("hostile.zip"));
    QFile::remove(QStringLiteral("/tmp/kbay-absolute-x"));
    // The deepest climb lands beside the test's own folder, where other programs
    // may keep an "x" of their own: only a change made here counts.
    const QString besideFolder = QDir::cleanPath(m_dir->filePath(QStringLiteral("../x")));
    const QFileInfo besideBefore(besideFolder);
    const bool besideExisted = besideBefore.exists();
    const QDateTime besideChanged = besideBefore.lastModified();
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("good.bin"), "good", 0100644},
                                   {name, mode == 0120777 ? QByteArray("/etc/passwd") : QByteArray("bad"), mode},
                                   {QStringLiteral("later.bin"), "later", 0100644}}));
    QVERIFY(!PackageExtractor::extract(zipPath, m_target));
    QVERIFY(filesUnder(m_outside).isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/kbay-absolute-x")));
    const QFileInfo besideAfter(besideFolder);
    QCOMPARE(besideAfter.exists(), besideExisted);
    QCOMPARE(besideAfter.lastModified(), besideChanged);
}

// Catches: a link already in the package folder used as a way out.
void tst_PackageExtractor::linkInsideTheFolderCannotLeadOut()
{
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(m_target));
    QVERIFY(QFile::link(elsewhere, QDir(m_target).filePath(QStringLiteral("sub"))));

    const QString zipPath = m_dir->filePath(QStringLiteral("through-link.zip"));
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("sub/payload.bin"), "payload", 0100644}}));
    QVERIFY(!PackageExtractor::extract(zipPath, m_target));
    QVERIFY(filesUnder(elsewhere).isEmpty());
}

// Catches: a truncated download extracted as if it were whole.
void tst_PackageExtractor::damagedPackageFails()
{
    const QString zipPath = m_dir->filePath(QStringLiteral("damaged.zip"));
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("app.bin"), QByteArray(4096, 'f'), 0100644}}));
    QFile file(zipPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() / 2));
    file.close();
    QVERIFY(!PackageExtractor::extract(zipPath, m_target));
    QVERIFY(filesUnder(m_outside).isEmpty());
}

void tst_PackageExtractor::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("checked");
    QTest::newRow("plain") << QStringLiteral("app.bin") << QStringLiteral("app.bin");
    QTest::newRow("nested") << QStringLiteral("a/b/c.bin") << QStringLiteral("a/b/c.bin");
    QTest::newRow("dot steps dropped") << QStringLiteral("./a/./b.bin") << QStringLiteral("a/b.bin");
    QTest::newRow("directory keeps slash") << QStringLiteral("a/b/") << QStringLiteral("a/b/");
    QTest::newRow("backslashes are separators") << QStringLiteral("a\\b.bin") << QStringLiteral("a/b.bin");
    QTest::newRow("dot dot inside a name is fine") << QStringLiteral("a..b.bin") << QStringLiteral("a..b.bin");
    QTest::newRow("climb") << QStringLiteral("a/../b.bin") << QString();
    QTest::newRow("absolute") << QStringLiteral("/a.bin") << QString();
    QTest::newRow("absolute backslash") << QStringLiteral("\\a.bin") << QString();
    QTest::newRow("drive") << QStringLiteral("c:a.bin") << QString();
    QTest::newRow("only dots") << QStringLiteral("./") << QString();
    QTest::newRow("empty") << QString() << QString();
}

// Catches: the name check letting a climbing or absolute name through.
void tst_PackageExtractor::entryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, checked);
    QCOMPARE(PackageExtractor::checkedEntryPath(name), checked);
}

KBAY_TEST_MAIN(tst_PackageExtractor)
#include "tst_PackageExtractor.moc"

/*
 * Gives crafted zip packages to the extractor and then looks at what is on disk. Each test writes
 * its package into a fresh temporary folder, extracts it into a folder several levels down and
 * lists the files there and around it, so a file that got out or was left after a failure shows
 * up. The size limits are shared by the whole process; they go back to their defaults before each
 * test, and a test that needs others sets them itself afterwards.
 */
#include "FullDisk.h"
#include "MemorySettingsStore.h"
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
    void fullDiskLeavesNoPartFile();
    void entryNames_data();
    void entryNames();
    void sizeBounds_data();
    void sizeBounds();
    void zipBombStopsAtTheDefaultBounds_data();
    void zipBombStopsAtTheDefaultBounds();
    void sizeBoundsFromSettings_data();
    void sizeBoundsFromSettings();

private:
    QStringList filesUnder(const QString& path) const;

    // Resetting the pointer deletes the folder of the test before, with whatever was left in it.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_target;  // the package folder
    QString m_outside; // beside it: nothing may ever appear here
};

void tst_PackageExtractor::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The folder is not created here: extract has to make it with its parents, unless a test needs
    // it earlier.
    m_target = m_dir->filePath(QStringLiteral("work/fw/firmwareUpgrade/app"));
    // The package folder lies inside this one. An empty listing of it therefore covers the package
    // folder and the levels in between, which is what the tests for refused packages use.
    m_outside = m_dir->filePath(QStringLiteral("work"));
    PackageExtractor::setSizeLimits(PackageExtractor::defaultSizeLimits());
}

QStringList tst_PackageExtractor::filesUnder(const QString& path) const
{
    QStringList files;
    // Hidden files and special ones such as broken links are listed too, or a leftover of that
    // kind would be missed. Folders are not listed, so tests that care about empty folders look
    // for them separately.
    QDirIterator it(path, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(path).relativeFilePath(it.next());
    // The order of a directory walk is not fixed, so the list is sorted before it is compared.
    files.sort();
    return files;
}

// Catches: nested folders or contents lost on the way out of the package.
void tst_PackageExtractor::extractsNestedPackage()
{
    const QString zipPath = m_dir->filePath(QStringLiteral("app.zip"));
    // The third value is the Unix mode kept in the package: 0100644 is an ordinary file and 040755
    // a folder. The "./" in the last name must vanish and lead into the same info folder.
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("app.bin"), "firmware", 0100644},
                                   {QStringLiteral("info/"), QByteArray(), 040755},
                                   {QStringLiteral("info/version.txt"), "1.3", 0100644},
                                   {QStringLiteral("./info/notes.txt"), "notes", 0100644}}));
    QStringList written;
    QVERIFY(PackageExtractor::extract(zipPath, m_target, &written));
    // Four entries give three written paths, since the folder entry is not counted as a file.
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
    // One step down and three up end two levels above the package folder, so looking only at the
    // start of a name would not catch it.
    QTest::newRow("deep climb") << QStringLiteral("a/../../../x") << quint32(0100644);
    QTest::newRow("absolute path") << QStringLiteral("/tmp/kbay-absolute-x") << quint32(0100644);
    // Where a backslash is an ordinary character this would be a harmless file name. It is refused
    // on each platform, as is the drive letter below.
    QTest::newRow("backslash climb") << QStringLiteral("..\\x") << quint32(0100644);
    QTest::newRow("drive letter") << QStringLiteral("C:/x") << quint32(0100644);
    // The name is harmless and only the mode marks the entry as a link, so a check of names alone
    // would let it through.
    QTest::newRow("link") << QStringLiteral("evil-link") << quint32(0120777);
}

// Catches: any entry written outside the package folder, or the good
// entries of a hostile package written before it is found out.
void tst_PackageExtractor::hostilePackageIsRefusedWhole()
{
    QFETCH(QString, name);
    QFETCH(quint32, mode);
    const QString zipPath = m_dir->filePath(QStringLiteral("hostile.zip"));
    // A file left by an earlier run would make the check after the extraction fail.
    QFile::remove(QStringLiteral("/tmp/kbay-absolute-x"));
    // The deepest climb lands beside the test's own folder, where other programs
    // may keep an "x" of their own: only a change made here counts.
    const QString besideFolder = QDir::cleanPath(m_dir->filePath(QStringLiteral("../x")));
    const QFileInfo besideBefore(besideFolder);
    const bool besideExisted = besideBefore.exists();
    const QDateTime besideChanged = besideBefore.lastModified();
    // The bad entry stands between two good ones. A good.bin on disk would show that writing began
    // before the names were checked, a later.bin that it went on afterwards. For a link, a zip
    // keeps the target path as the content.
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
    // This folder lies beside "work", so the usual listing would not cover it and it is checked by
    // itself.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(m_target));
    // The entry name sub/payload.bin climbs nowhere. Only a look at the disk reveals that "sub"
    // leads somewhere else.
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
    // A zip keeps its list of entries at the end, so cutting off the second half removes that list
    // and not just some of the content.
    QVERIFY(file.resize(file.size() / 2));
    file.close();
    QVERIFY(!PackageExtractor::extract(zipPath, m_target));
    QVERIFY(filesUnder(m_outside).isEmpty());
}

// Catches: a disk that fills up during the extraction leaving a firmware file
// cut short under its name, and the package reported as extracted.
void tst_PackageExtractor::fullDiskLeavesNoPartFile()
{
    const QString zipPath = m_dir->filePath(QStringLiteral("app.zip"));
    // The two sizes lie on either side of the 4096 used below: 100 bytes fit and 8192 do not. The
    // failure is meant to come after boot.bin, so a finished file has to be taken back as well.
    QVERIFY(writeTestZip(zipPath, {{QStringLiteral("boot.bin"), QByteArray(100, 'b'), 0100644},
                                   {QStringLiteral("fw/app.bin"), QByteArray(8 * 1024, 'f'), 0100644}}));
    QVERIFY(QDir().mkpath(m_target));
    // Starts as true so that a false below can only come from extract.
    bool extracted = true;
    {
        // The inner block ends the object's life before the folders are examined.
        FullDisk disk(4096);
        QVERIFY(disk.isActive());
        extracted = PackageExtractor::extract(zipPath, m_target);
    }
    QVERIFY(!extracted);
    QCOMPARE(filesUnder(m_outside), QStringList());
    // This listing includes folders, so an empty "fw" left behind would be seen. The package
    // folder itself was made by the test and may stay.
    QCOMPARE(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_PackageExtractor::entryNames_data()
{
    QTest::addColumn<QString>("name");
    // An empty result means that the name is refused.
    QTest::addColumn<QString>("checked");
    QTest::newRow("plain") << QStringLiteral("app.bin") << QStringLiteral("app.bin");
    QTest::newRow("nested") << QStringLiteral("a/b/c.bin") << QStringLiteral("a/b/c.bin");
    QTest::newRow("dot steps dropped") << QStringLiteral("./a/./b.bin") << QStringLiteral("a/b.bin");
    // The slash at the end is kept because it is what tells a folder entry from a file.
    QTest::newRow("directory keeps slash") << QStringLiteral("a/b/") << QStringLiteral("a/b/");
    QTest::newRow("backslashes are separators") << QStringLiteral("a\\b.bin") << QStringLiteral("a/b.bin");
    // Only a whole step of two dots is a climb; dots within a name are ordinary characters.
    QTest::newRow("dot dot inside a name is fine") << QStringLiteral("a..b.bin") << QStringLiteral("a..b.bin");
    // This path would end inside the folder, yet it is refused: climbing steps are not worked out,
    // they are not accepted at all.
    QTest::newRow("climb") << QStringLiteral("a/../b.bin") << QString();
    QTest::newRow("absolute") << QStringLiteral("/a.bin") << QString();
    QTest::newRow("absolute backslash") << QStringLiteral("\\a.bin") << QString();
    // A drive letter is refused even without a slash, since on Windows such a name refers to that
    // drive's current folder.
    QTest::newRow("drive") << QStringLiteral("c:a.bin") << QString();
    // Once the dot step is dropped nothing is left to create, so the name is treated like an empty
    // one.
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

using ZeroEntries = QList<NetTestZeroEntry>;
// Needed for the list to be a column of the test tables; the short name also keeps the template's
// comma-free type readable there.
Q_DECLARE_METATYPE(ZeroEntries)

void tst_PackageExtractor::sizeBounds_data()
{
    QTest::addColumn<ZeroEntries>("entries");
    QTest::addColumn<bool>("accepted");
    // Bounds of 1000 bytes an entry and 2500 in all.
    QTest::newRow("entry at its bound") << ZeroEntries{{"a.bin", 1000}} << true;
    // The sum is 10 + 1001 + 10 = 1021, far below 2500, so only the bound for one entry can refuse
    // this package.
    QTest::newRow("entry one byte over") << ZeroEntries{{"a.bin", 10}, {"b.bin", 1001}, {"c.bin", 10}} << false;
    // 1000 + 1000 + 500 is exactly 2500: both bounds still accept a size equal to them. One byte
    // more in the next row breaks the package bound, although no single entry is too large.
    QTest::newRow("package at its bound") << ZeroEntries{{"a.bin", 1000}, {"b.bin", 1000}, {"c/d.bin", 500}}
                                          << true;
    QTest::newRow("package one byte over") << ZeroEntries{{"a.bin", 1000}, {"b.bin", 1000}, {"c/d.bin", 501}}
                                           << false;
    // By its declared 900 bytes the entry passes both bounds, but it holds 3 << 20 = 3145728. Only
    // counting the bytes while they are unpacked can stop it, and a.bin is to be taken back then.
    QTest::newRow("entry declares less than it holds") << ZeroEntries{{"a.bin", 10}, {"c/b.bin", 3 << 20, 900}}
                                                       << false;
}

// Catches: a package unpacking past its bounds, or leaving what it wrote
// before it was stopped (a file cut short, the files of earlier entries, the
// folders made for them).
void tst_PackageExtractor::sizeBounds()
{
    QFETCH(ZeroEntries, entries);
    QFETCH(bool, accepted);
    // The first number bounds one entry, the second the whole package.
    PackageExtractor::setSizeLimits({1000, 2500});
    const QString zipPath = m_dir->filePath(QStringLiteral("sized.zip"));
    QVERIFY(writeZeroZip(zipPath, entries));

    QStringList written;
    QCOMPARE(PackageExtractor::extract(zipPath, m_target, &written), accepted);
    if (!accepted) {
        QCOMPARE(filesUnder(m_outside), QStringList());
        // Also catches the folder "c", which a listing of files alone would not show.
        QCOMPARE(QDir(m_target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        return;
    }
    QCOMPARE(written.size(), entries.size());
    // The sizes on disk are compared as well, since a file cut short would still be in the list of
    // written paths.
    for (const NetTestZeroEntry& entry : entries)
        QCOMPARE(QFileInfo(QDir(m_target).filePath(entry.name)).size(), entry.size);
}

void tst_PackageExtractor::zipBombStopsAtTheDefaultBounds_data()
{
    // The table is built from the current defaults, so it keeps testing the edge if they are
    // changed.
    const PackageExtractor::SizeLimits limits = PackageExtractor::defaultSizeLimits();
    QTest::addColumn<ZeroEntries>("entries");
    QTest::newRow("one entry past the entry bound") << ZeroEntries{{"app.bin", limits.entryBytes + 1}};
    ZeroEntries many;
    // Entries of half the entry bound never break that bound, so the sum has to. With bounds of 10
    // and 40, say, the loop would add nine entries of 5 and reach 45.
    for (qint64 total = 0; total <= limits.totalBytes; total += limits.entryBytes / 2)
        many << NetTestZeroEntry{QStringLiteral("part%1.bin").arg(many.size()), limits.entryBytes / 2};
    QTest::newRow("entries past the package bound") << many;
    QTest::newRow("nearly a gigabyte") << ZeroEntries{{"app.bin", 954LL * 1000 * 1000}};
}

// Catches: a small download that unpacks to hundreds of megabytes filling the
// user's disk and reported as a good package.
void tst_PackageExtractor::zipBombStopsAtTheDefaultBounds()
{
    QFETCH(ZeroEntries, entries);
    const QString zipPath = m_dir->filePath(QStringLiteral("bomb.zip"));
    QVERIFY(writeZeroZip(zipPath, entries));
    qint64 unpacked = 0;
    for (const NetTestZeroEntry& entry : entries)
        unpacked += entry.size;
    // A bomb: it unpacks to hundreds of times its own size.
    QVERIFY(QFileInfo(zipPath).size() * 100 < unpacked);
    QVERIFY(!PackageExtractor::extract(zipPath, m_target));
    QCOMPARE(filesUnder(m_outside), QStringList());
}

void tst_PackageExtractor::sizeBoundsFromSettings_data()
{
    const PackageExtractor::SizeLimits defaults = PackageExtractor::defaultSizeLimits();
    constexpr qint64 mib = 1024 * 1024;
    QTest::addColumn<QJsonValue>("entry");
    QTest::addColumn<QJsonValue>("total");
    QTest::addColumn<qint64>("entryBytes");
    QTest::addColumn<qint64>("totalBytes");
    // Undefined stands for a setting that is not there: the test then writes no key at all.
    QTest::newRow("none given") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
                                << defaults.entryBytes << defaults.totalBytes;
    // The settings count in MiB and the limits in bytes, so 8 becomes 8 * 1048576 = 8388608. Whole
    // numbers written as text are accepted too, as the next row shows.
    QTest::newRow("numbers") << QJsonValue(8) << QJsonValue(32) << 8 * mib << 32 * mib;
    QTest::newRow("decimal texts") << QJsonValue("16") << QJsonValue("1024") << 16 * mib << 1024 * mib;
    // Each bound is judged by itself: the refused zero falls back to its default while the valid
    // 32 is still used.
    QTest::newRow("zero refused") << QJsonValue(0) << QJsonValue(32) << defaults.entryBytes << 32 * mib;
    QTest::newRow("negative refused") << QJsonValue(-5) << QJsonValue("-1") << defaults.entryBytes
                                      << defaults.totalBytes;
    // 4096 is accepted and 5000 is not, so the largest allowed value lies between them.
    QTest::newRow("too large refused") << QJsonValue(5000) << QJsonValue(4096) << defaults.entryBytes << 4096 * mib;
    // A fraction is refused and not rounded, whether it comes as a number or as text.
    QTest::newRow("fraction refused") << QJsonValue(1.5) << QJsonValue("2.5") << defaults.entryBytes
                                      << defaults.totalBytes;
    QTest::newRow("words refused") << QJsonValue("lots") << QJsonValue(true) << defaults.entryBytes
                                   << defaults.totalBytes;
}

// Catches: a bound from the settings file that is not a size (zero, negative,
// a word) switching the check off or blocking every package.
void tst_PackageExtractor::sizeBoundsFromSettings()
{
    QFETCH(QJsonValue, entry);
    QFETCH(QJsonValue, total);
    QFETCH(qint64, entryBytes);
    QFETCH(qint64, totalBytes);
    MemorySettingsStore settings;
    if (!entry.isUndefined())
        settings.setValue(QStringLiteral("PackageEntryLimitMiB"), entry);
    if (!total.isUndefined())
        settings.setValue(QStringLiteral("PackageTotalLimitMiB"), total);
    // Limits that no row expects. A row can pass only if applySettings sets both, and that
    // includes going back to the default for a missing or refused value.
    PackageExtractor::setSizeLimits({1, 1});
    PackageExtractor::applySettings(&settings);
    QCOMPARE(PackageExtractor::sizeLimits().entryBytes, entryBytes);
    QCOMPARE(PackageExtractor::sizeLimits().totalBytes, totalBytes);
}

KBAY_TEST_MAIN(tst_PackageExtractor)
#include "tst_PackageExtractor.moc"

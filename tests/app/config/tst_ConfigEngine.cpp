/*
 * Drives a live ConfigEngine against actual files in a temporary configuration folder and checks
 * what reaches the disk, when, and how often. A typical case starts an engine with programPaths(),
 * reads or sets values, waits with written() for the writer's thread, and then compares the
 * settings file with what it expects. SettingsFileWatch counts the file accesses that a comparison
 * of contents cannot show, and HeldFileStores makes the disk look busy. The program also has a
 * second mode, chosen in main(), in which it is the child process that
 * killedWriterLeavesCompleteSettingsFile() starts and kills. The last cases check the template
 * that ships with the program, not the small one written by init().
 */
#include "ConfigEngine.h"
#include "Engine.h"
#include "HeldFileStores.h"
#include "ProfileWriteBatch.h"
#include "SettingsFileWatch.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Shared by main() and the case that starts the child, so both sides agree on the spelling.
const char keepWritingArgument[] = "--keep-writing-settings";

// The start values for initConfig(). The "configs" entry has to agree with settingsFolder(), and
// the template is expected where templatePath() puts it; otherwise the cases would look at other
// files than the engine does.
QHash<QString, QString> programPaths()
{
    return {
        {QStringLiteral("AppVersion"), QStringLiteral("1.0.19")},
        {QStringLiteral("AppVersionType"), QString()},
        {QStringLiteral("AppExtendPath"), QStringLiteral("extends")},
        {QStringLiteral("AppVer2ConfigPath"), QStringLiteral("config")},
        {QStringLiteral("AppLanguagePath"), QStringLiteral("translations")},
        {QStringLiteral("AppUpdateFilePath"), QStringLiteral("http://update.invalid/")},
        {QStringLiteral("AppOutsideFilePath"), QStringLiteral("resources")},
        {QStringLiteral("AppVer3ConfigPath"), QStringLiteral("configs")},
    };
}

// Worked out anew at each call, because init() points XDG_CONFIG_HOME at another folder for each
// case. A cached path would lead back to the folder of an earlier case.
QString settingsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("configs"));
}

QString settingsPath()
{
    return QDir(settingsFolder()).filePath(QStringLiteral("config.json"));
}

// Lies beside the test program and not in the temporary folder, so it outlives m_root unless it is
// removed by name.
QString templatePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("default/config.json"));
}

// A file that cannot be opened reads as empty, the same as a file with no content. Cases that need
// to tell the two apart check for the file itself, as createFileHelpers() does.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the whole file. A failed check in here marks the running case as failed but returns
// only from this helper, so the caller still goes on to its next line.
void writeAll(const QString& path, const QByteArray& bytes)
{
    // QFile creates a file but not the folders above it, and in a new temporary root the settings
    // folder does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The writer's thread is done with what was given for the settings file (the
// window never waits for it).
bool written(const ConfigEngine& engine)
{
    // Gives false when the wait cap passes, so callers wrap it in QVERIFY. Changes held by an open
    // ProfileWriteBatch have not been given to the writer: true then means only that nothing is
    // under way, not that the file has them.
    return QTest::qWaitFor([&engine] { return !engine.writingFile(); }, TestWait::Ms);
}

// A missing or unparsable file gives an empty object, so a comparison with a non-empty object also
// proves that the file parsed. Wait with written() first, or the content may still be the earlier
// one.
QJsonObject settingsOnDisk()
{
    return QJsonDocument::fromJson(readAll(settingsPath())).object();
}

// Child mode: rewrites large settings without pause until it is killed.
int keepWriting()
{
    // The child inherits XDG_CONFIG_HOME from the test that started it, so this engine works on
    // the same settings file as the parent.
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // About a million characters each, so that a store takes long enough for a kill to land inside
    // it.
    const QString blobA(1 << 20, QLatin1Char('a'));
    const QString blobB(1 << 20, QLatin1Char('b'));
    // Printed only once the engine is set up, and flushed by endl: the parent starts its delay at
    // this output.
    QTextStream(stdout) << "ready" << Qt::endl;
    for (int i = 0;; ++i) {
        // The two texts alternate because setting the value a key already holds writes nothing:
        // round 0 stores blobB, round 1 blobA, round 2 blobB again.
        engine.setValue(QStringLiteral("Blob"), (i % 2) ? blobA : blobB);
        engine.setValue(QStringLiteral("Counter"), i);
    }
}

} // namespace

// Qt Test runs the private slots as cases, with init() before and cleanup() after each of them and
// each row of a _data slot. No case may count on files that another one left behind.
class tst_ConfigEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesPrivateEmptySettingsFile();
    void firstReadCopiesTemplateValueWithItsType_data();
    void firstReadCopiesTemplateValueWithItsType();
    void missingKeyWithoutDefaultIsUndefined();
    void keyMissingFromBothFilesRewritesUnchangedContent();
    void everyWriteEmitsAndTheFileIsRewrittenWhole();
    void sameValueAgainWritesNothing_data();
    void sameValueAgainWritesNothing();
    void burstOfChangesWritesOnce();
    void heldChangeIsWrittenWhenEngineGoes();
    void changesWhileTheDiskIsBusyWaitInMemory();
    void changeTheFileMissedIsWrittenLater_data();
    void changeTheFileMissedIsWrittenLater();
    void readsAfterStartLeaveTheFileAlone();
    void undefinedValueRemovesKey();
    void writeRecreatesRemovedSettingsFolder();
    void unparsableSettingsFileIsKeptBeforeRewrite_data();
    void unparsableSettingsFileIsKeptBeforeRewrite();
    void unparsableSettingsFileWithoutDefaultReadsEmptyText();
    void earlierBackupIsNotOverwritten();
    void unusableTemplateGivesEmptyTextAndWritesNothing_data();
    void unusableTemplateGivesEmptyTextAndWritesNothing();
    void killedWriterLeavesCompleteSettingsFile();
    void createFileHelpers();
    void readJsonFileReportsParseErrorsOnly();
    void readXmlFileGivesEmptyDocumentOnFailure();
    void shippedTemplateHoldsEveryKey_data();
    void shippedTemplateHoldsEveryKey();
    void shippedTemplateLeavesTheLanguageOpen();

private:
    // The configuration root of the running case; destroying it deletes the folder with everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_root;
};

// Gives each case an empty configuration root and a template with a text, a fractional number, a
// boolean and a whole number, so that a default that loses its type on the way shows up.
void tst_ConfigEngine::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Has to be set before a case makes its engine, since QStandardPaths derives the settings
    // folder from it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path()));
    writeAll(templatePath(), R"({"PopWindow": "true", "UserScale": 1.25, "SurroundDoNotRemindAgain": true,
                                "SurroundPanner": 3})");
}

void tst_ConfigEngine::cleanup()
{
    // The template is outside the temporary root and has to go separately. The engines of a case
    // are local to it and already destroyed here, so none is still writing when the folder is
    // deleted.
    QFile::remove(templatePath());
    m_root.reset();
}

void tst_ConfigEngine::firstStartCreatesPrivateEmptySettingsFile()
{
    // Shows that the folder and file found further down were made by the engine and not by the
    // fixture.
    QVERIFY(!QFileInfo::exists(settingsFolder()));
    ConfigEngine engine;
    engine.initConfig(programPaths());

    // Made on the writer's thread.
    QVERIFY(written(engine));
    // Even with no setting stored, the file is a complete JSON object, so the next start can parse
    // it.
    QCOMPARE(readAll(settingsPath()), QByteArray("{}"));
    QCOMPARE(engine.configFileInfo().absoluteFilePath(), QFileInfo(settingsPath()).absoluteFilePath());
    QCOMPARE(engine.configDirPath(), QFileInfo(settingsFolder()).absoluteFilePath());
    QCOMPARE(engine.defaultConfigFileInfo().absoluteFilePath(), QFileInfo(templatePath()).absoluteFilePath());
    // Settings may hold account data: only the user may read them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(settingsPath()).permissions() & others, QFileDevice::Permissions());
    // Without this check, a file with no permissions at all would satisfy the comparison above.
    QVERIFY(QFileInfo(settingsPath()).permissions() & QFileDevice::WriteOwner);
    QCOMPARE(QFileInfo(settingsFolder()).permissions() & others, QFileDevice::Permissions());
}

void tst_ConfigEngine::firstReadCopiesTemplateValueWithItsType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("expected");
    QTest::newRow("text") << "PopWindow" << QJsonValue(QStringLiteral("true"));
    // A fraction, so that a value passed through an integer on its way would not compare equal.
    QTest::newRow("number") << "UserScale" << QJsonValue(1.25);
    QTest::newRow("boolean") << "SurroundDoNotRemindAgain" << QJsonValue(true);
}

void tst_ConfigEngine::firstReadCopiesTemplateValueWithItsType()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, expected);
    ConfigEngine engine;
    engine.initConfig(programPaths());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    // The second argument lets the template answer for a key the settings file lacks. The value
    // found is also stored, which is why this read leads to a signal and a write.
    QCOMPARE(engine.getValue(key, true), expected);
    QVERIFY(written(engine));
    QCOMPARE(settingsOnDisk().value(key), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), key);

    // The stored copy now answers, also after a restart.
    ConfigEngine restarted;
    // Asked without the template, so only the settings file can supply the value. The first engine
    // still exists, but written() has seen its store finish before this one reads the file.
    restarted.initConfig(programPaths());
    QCOMPARE(restarted.getValue(key, false), expected);
}

void tst_ConfigEngine::missingKeyWithoutDefaultIsUndefined()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    // The template does hold "PopWindow", so an undefined result shows that the false argument
    // keeps the template out of the answer. The conversions below are what a caller gets from it:
    // an empty text and false.
    const QJsonValue value = engine.getValue(QStringLiteral("PopWindow"), false);
    QVERIFY(value.isUndefined());
    QCOMPARE(value.toString(), QString());
    QCOMPARE(value.toBool(), false);
    QCOMPARE(changed.count(), 0);
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath()), QByteArray("{}"));
}

void tst_ConfigEngine::keyMissingFromBothFilesRewritesUnchangedContent()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // Gives the file some content first, so that the later comparison would notice a lost key and
    // not just compare one empty object with another.
    engine.setValue(QStringLiteral("Language"), QStringLiteral("en_US"));
    QVERIFY(written(engine));
    const QByteArray before = readAll(settingsPath());
    // Made after setValue(), so it counts only the signal that comes from the read below.
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    // The template is usable but lacks the key, so the answer is undefined, unlike the empty text
    // given when the template itself cannot be used. The key is announced all the same.
    QVERIFY(engine.getValue(QStringLiteral("NoSuchKey"), true).isUndefined());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("NoSuchKey"));
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath()), before);
}

void tst_ConfigEngine::everyWriteEmitsAndTheFileIsRewrittenWhole()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    engine.setValue(QStringLiteral("TrayIconColor"), QStringLiteral("1"));
    engine.setValue(QStringLiteral("TrayIconColor"), QStringLiteral("1"));
    engine.setValue(QStringLiteral("UserScale"), 1.5);

    // Counted without waiting for the writer: the signals come during setValue(), before the file
    // need have changed. The repeated "1" is announced like a change.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("TrayIconColor"));
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("TrayIconColor"));
    QCOMPARE(changed.at(2).at(0).toString(), QStringLiteral("UserScale"));
    // Indented JSON, rewritten whole.
    QVERIFY(written(engine));
    // QJsonObject keeps its keys sorted, so the expected bytes do not depend on the order in which
    // the values were set.
    QCOMPARE(readAll(settingsPath()), QJsonDocument(QJsonObject{{QStringLiteral("TrayIconColor"), QStringLiteral("1")},
                                                                {QStringLiteral("UserScale"), 1.5}})
                                          .toJson());
    QCOMPARE(engine.getValue(QStringLiteral("UserScale")), QJsonValue(1.5));
}

void tst_ConfigEngine::sameValueAgainWritesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("text") << "TrayIconColor" << QJsonValue(QStringLiteral("1"));
    QTest::newRow("number") << "UserScale" << QJsonValue(1.5);
    QTest::newRow("boolean") << "SurroundDoNotRemindAgain" << QJsonValue(false);
    // Removing a key that is not there changes nothing either, so it belongs with the equal
    // values.
    QTest::newRow("missing key removed") << "togglePower" << QJsonValue(QJsonValue::Undefined);
}

// Fault caught: a value set to what the key already held rewrote the whole file,
// which with a large file cost the start seconds.
void tst_ConfigEngine::sameValueAgainWritesNothing()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    writeAll(settingsPath(), QJsonDocument(QJsonObject{{QStringLiteral("TrayIconColor"), QStringLiteral("1")},
                                                       {QStringLiteral("UserScale"), 1.5},
                                                       {QStringLiteral("SurroundDoNotRemindAgain"), false}})
                                 .toJson());
    const QByteArray before = readAll(settingsPath());
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // Started after initConfig(), so the read made at the start is not in the counts.
    SettingsFileWatch watch(settingsPath());
    QVERIFY(watch.isValid());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    engine.setValue(key, value);
    // Also a value that the template supplies and the file already holds.
    QCOMPARE(engine.getValue(QStringLiteral("UserScale"), true), QJsonValue(1.5));

    QVERIFY(written(engine));
    // The comparison of bytes below would also pass if the same content were written again; only
    // this count tells the two apart.
    QCOMPARE(watch.writes(), 0);
    QCOMPARE(watch.reads(), 0);
    QCOMPARE(readAll(settingsPath()), before);
    // The key is still announced: its listeners do not depend on a change.
    QCOMPARE(changed.count(), 1);
    // The single signal belongs to setValue(). Reading "UserScale" adds none, because its value
    // was already stored and no default had to be copied.
    QCOMPARE(changed.at(0).at(0).toString(), key);
}

// Fault caught: every change of one action was a whole rewrite of its own.
void tst_ConfigEngine::burstOfChangesWritesOnce()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // The "{}" of the first start has to be on disk before the watch begins, or it would count as
    // a write of the burst.
    QVERIFY(written(engine));
    SettingsFileWatch watch(settingsPath());
    QVERIFY(watch.isValid());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);
    {
        const ProfileWriteBatch burst(&engine);
        engine.setValue(QStringLiteral("SkinMode"), QStringLiteral("1"));
        {
            // Batches nest: the end of this inner one must not release the changes while the outer
            // one is still open.
            const ProfileWriteBatch inner(&engine);
            engine.setValue(QStringLiteral("UserScale"), 1.25);
            // A default taken from the template joins the burst.
            QCOMPARE(engine.getValue(QStringLiteral("PopWindow"), true), QJsonValue(QStringLiteral("true")));
        }
        engine.setValue(QStringLiteral("SkinMode"), QStringLiteral("2"));
        // Reads see the held values before the file has them.
        QCOMPARE(engine.getValue(QStringLiteral("SkinMode")), QJsonValue(QStringLiteral("2")));
        // Returns at once, since held changes are not yet with the writer. The zero counts below
        // therefore show a real hold and not a slow disk.
        QVERIFY(written(engine));
        QCOMPARE(watch.writes(), 0);
        QCOMPARE(watch.reads(), 0);
        QCOMPARE(readAll(settingsPath()), QByteArray("{}"));
        // The watch counts reads by any program, including the readAll() just above. Without the
        // reset, the check for zero reads after the burst would fail because of the test itself.
        watch.reset();
    }
    QVERIFY(written(engine));
    QCOMPARE(watch.writes(), 1);
    QCOMPARE(watch.reads(), 0);
    // Two for "SkinMode", one for "UserScale" and one for the "PopWindow" default: a batch gathers
    // the writes but not the signals.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(readAll(settingsPath()), QJsonDocument(QJsonObject{{QStringLiteral("PopWindow"), QStringLiteral("true")},
                                                                {QStringLiteral("SkinMode"), QStringLiteral("2")},
                                                                {QStringLiteral("UserScale"), 1.25}})
                                          .toJson());
}

// Fault caught: a change held for a burst that had not ended was lost with the engine.
void tst_ConfigEngine::heldChangeIsWrittenWhenEngineGoes()
{
    // Engine and batch are on the heap so that the case can end them in the awkward order, the
    // engine first.
    auto engine = std::make_unique<ConfigEngine>();
    engine->initConfig(programPaths());
    auto burst = std::make_unique<ProfileWriteBatch>(engine.get());
    engine->setValue(QStringLiteral("Language"), QStringLiteral("zh_CN"));
    QVERIFY(written(*engine));
    QCOMPARE(readAll(settingsPath()), QByteArray("{}"));

    engine.reset();
    // There is no wait before this: once the engine's destructor has returned, the change must be
    // in the file.
    QCOMPARE(settingsOnDisk(), QJsonObject({{QStringLiteral("Language"), QStringLiteral("zh_CN")}}));
    // The batch outlives the engine and holds nothing any more.
    burst.reset();
}

// Faults caught: each change of the user's rewrote and synced the file on the
// window's thread, and changes made while the disk was busy each waited for a
// rewrite of their own.
void tst_ConfigEngine::changesWhileTheDiskIsBusyWaitInMemory()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // The store of the first start has to be over before the hook is set, or it would be the one
    // that is held and counted.
    QVERIFY(written(engine));
    SettingsFileWatch watch(settingsPath());
    QVERIFY(watch.isValid());
    // Declared after the engine and so destroyed before it, since its destructor still uses the
    // engine's writer.
    HeldFileStores disk(engine.fileWriter());
    engine.setValue(QStringLiteral("SkinMode"), QStringLiteral("1"));
    // Waits until the first store is inside the hook. Changes made from here on come too late to
    // join it and have to form the next one.
    QVERIFY(disk.waitBegun(1));

    // The window goes on while the disk holds the write: reads see every change
    // at once, the file has none of them yet.
    for (int quarter : {1, 2, 3})
        engine.setValue(QStringLiteral("UserScale"), 1.0 + quarter / 4.0);
    engine.setValue(QStringLiteral("SkinMode"), QStringLiteral("2"));
    // The loop sets 1.25, 1.5 and 1.75. The last value is readable at once, although the store on
    // its way holds only the first "SkinMode".
    QCOMPARE(engine.getValue(QStringLiteral("UserScale")), QJsonValue(1.75));
    QCOMPARE(engine.getValue(QStringLiteral("SkinMode")), QJsonValue(QStringLiteral("2")));
    QVERIFY(engine.writingFile());
    QCOMPARE(readAll(settingsPath()), QByteArray("{}"));

    // The held write, then one with everything that came meanwhile.
    disk.letGo();
    QVERIFY(written(engine));
    // Five changes make two writes: "SkinMode" 1 alone, then the three scales and "SkinMode" 2
    // together.
    QCOMPARE(watch.writes(), 2);
    QCOMPARE(engine.fileWriter()->stored(), 2);
    QVERIFY(!disk.ranOnWindowThread());
    QCOMPARE(settingsOnDisk(), QJsonObject({{QStringLiteral("SkinMode"), QStringLiteral("2")},
                                            {QStringLiteral("UserScale"), 1.75}}));
}

void tst_ConfigEngine::changeTheFileMissedIsWrittenLater_data()
{
    QTest::addColumn<bool>("engineGoes");
    QTest::newRow("by the same value again") << false;
    QTest::newRow("when the engine goes") << true;
}

// Fault caught: a change whose write failed was taken as stored, so setting the
// same value again wrote nothing and the change never reached the file.
void tst_ConfigEngine::changeTheFileMissedIsWrittenLater()
{
    QFETCH(bool, engineGoes);
    auto engine = std::make_unique<ConfigEngine>();
    engine->initConfig(programPaths());
    QVERIFY(written(*engine));
    // A folder where the file should be: the write cannot replace it.
    QVERIFY(QFile::remove(settingsPath()));
    // A complete file cannot be renamed onto a folder, so the store fails whatever rights the user
    // running the test has.
    QVERIFY(QDir().mkdir(settingsPath()));
    // Announces the expected message in advance. Qt Test fails the case if it does not come, so
    // this also checks that the failure is reported.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^config is not created")));
    engine->setValue(QStringLiteral("Language"), QStringLiteral("zh_CN"));
    QVERIFY(written(*engine));
    QVERIFY(QFileInfo(settingsPath()).isDir());

    // Clears the way, so that the next attempt can succeed. The change now exists only in the
    // engine's memory.
    QVERIFY(QDir().rmdir(settingsPath()));
    if (engineGoes) {
        // The destructor has to try the missed change again and finish before it returns, so no
        // wait follows.
        engine.reset();
    } else {
        // Equal to what the engine holds in memory but not to what the file holds, so this time
        // the repeat has to write.
        engine->setValue(QStringLiteral("Language"), QStringLiteral("zh_CN"));
        QVERIFY(written(*engine));
    }
    QCOMPARE(settingsOnDisk(), QJsonObject({{QStringLiteral("Language"), QStringLiteral("zh_CN")}}));
}

// Fault caught: until the first write every read of a key read the whole file again.
void tst_ConfigEngine::readsAfterStartLeaveTheFileAlone()
{
    writeAll(settingsPath(), R"({"Language": "en_US", "SkinMode": "1"})");
    // Set up before the engine, so that the one read of the start is counted, but after
    // writeAll(), which also makes the folder the watch needs.
    SettingsFileWatch watch(settingsPath());
    QVERIFY(watch.isValid());
    ConfigEngine engine;
    engine.initConfig(programPaths());
    QCOMPARE(watch.reads(), 1);

    QCOMPARE(engine.getValue(QStringLiteral("Language")).toString(), QStringLiteral("en_US"));
    QCOMPARE(engine.getValue(QStringLiteral("SkinMode"), true).toString(), QStringLiteral("1"));
    // Asked without the template and missing from the file: the answer comes from memory, and
    // nothing is stored for it.
    QVERIFY(engine.getValue(QStringLiteral("TrayIconColor")).isUndefined());
    QCOMPARE(engine.getValue(QStringLiteral("PopWindow"), true).toString(), QStringLiteral("true"));
    QCOMPARE(engine.getValue(QStringLiteral("UserScale"), true), QJsonValue(1.25));
    QVERIFY(written(engine));
    // Taken before settingsOnDisk() below, which opens the file itself and would raise the count
    // to 2.
    QCOMPARE(watch.reads(), 1);
    // The one change the reads made (two defaults stored) kept the keys found.
    QCOMPARE(settingsOnDisk(), QJsonObject({{QStringLiteral("Language"), QStringLiteral("en_US")},
                                            {QStringLiteral("SkinMode"), QStringLiteral("1")},
                                            {QStringLiteral("PopWindow"), QStringLiteral("true")},
                                            {QStringLiteral("UserScale"), 1.25}}));
}

void tst_ConfigEngine::undefinedValueRemovesKey()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    engine.setValue(QStringLiteral("togglePower"), QStringLiteral("on"));
    // An undefined value has no form in JSON, so it stands for removing the key. The two changes
    // may share one store or have one each; only the final content is checked.
    engine.setValue(QStringLiteral("togglePower"), QJsonValue(QJsonValue::Undefined));
    QVERIFY(written(engine));
    QVERIFY(!settingsOnDisk().contains(QStringLiteral("togglePower")));
}

void tst_ConfigEngine::writeRecreatesRemovedSettingsFolder()
{
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // Without this wait, the store of the first start could bring the folder back after it is
    // removed, and the case would prove nothing.
    QVERIFY(written(engine));
    QVERIFY(QDir(settingsFolder()).removeRecursively());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    engine.setValue(QStringLiteral("IsLogin"), QStringLiteral("true"));
    // The listeners are told as soon as the value is set, whether or not the file can be written.
    QCOMPARE(changed.count(), 1);
    QVERIFY(written(engine));
    QCOMPARE(settingsOnDisk().value(QStringLiteral("IsLogin")).toString(), QStringLiteral("true"));
}

void tst_ConfigEngine::unparsableSettingsFileIsKeptBeforeRewrite_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated object") << QByteArray(R"({"PopWindow": "false", "Language": "en_)");
    // This is valid JSON, but settings need an object at the top, so it is treated like a file
    // that does not parse.
    QTest::newRow("array") << QByteArray("[1, 2]");
    // The length is given because the content begins with a zero byte, where a plain C string
    // would end: three bytes and the nine of " settings" make 12.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13 settings", 12);
}

void tst_ConfigEngine::unparsableSettingsFileIsKeptBeforeRewrite()
{
    QFETCH(QByteArray, content);
    writeAll(settingsPath(), content);
    ConfigEngine engine;
    engine.initConfig(programPaths());
    // Starting the engine leaves the content as it is; the copy is made only when something has to
    // be written.
    QCOMPARE(readAll(settingsPath()), content);

    // The default keeps its type: a number is not turned into an empty text.
    QCOMPARE(engine.getValue(QStringLiteral("UserScale"), true), QJsonValue(1.25));
    QVERIFY(written(engine));
    // The copy holds the old bytes exactly, so the user's settings can still be recovered by hand.
    QCOMPARE(readAll(settingsPath() + QStringLiteral(".bak")), content);
    QCOMPARE(settingsOnDisk(), QJsonObject({{QStringLiteral("UserScale"), 1.25}}));

    // Later writes go to the new file and leave the copy alone.
    engine.setValue(QStringLiteral("Language"), QStringLiteral("zh_CN"));
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath() + QStringLiteral(".bak")), content);
    // The file has been good since the first rewrite, so a second write has no reason to make
    // another copy.
    QVERIFY(!QFileInfo::exists(settingsPath() + QStringLiteral(".bak.1")));
    QCOMPARE(settingsOnDisk().value(QStringLiteral("Language")).toString(), QStringLiteral("zh_CN"));
}

void tst_ConfigEngine::unparsableSettingsFileWithoutDefaultReadsEmptyText()
{
    const QByteArray content("{broken");
    writeAll(settingsPath(), content);
    ConfigEngine engine;
    engine.initConfig(programPaths());

    // An unparsable file gives an empty text, where a good file without the key gives undefined. A
    // read without the template stores nothing, so the broken content stays and no copy is needed.
    const QJsonValue value = engine.getValue(QStringLiteral("PopWindow"), false);
    QVERIFY(value.isString());
    QCOMPARE(value.toString(), QString());
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath()), content);
}

void tst_ConfigEngine::earlierBackupIsNotOverwritten()
{
    // Takes the usual name of the copy, so the engine has to move on to the next free one,
    // ".bak.1".
    writeAll(settingsPath() + QStringLiteral(".bak"), "first");
    writeAll(settingsPath(), "second, also broken");
    ConfigEngine engine;
    engine.initConfig(programPaths());

    engine.setValue(QStringLiteral("SkinMode"), QStringLiteral("1"));
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath() + QStringLiteral(".bak")), QByteArray("first"));
    QCOMPARE(readAll(settingsPath() + QStringLiteral(".bak.1")), QByteArray("second, also broken"));
}

void tst_ConfigEngine::unusableTemplateGivesEmptyTextAndWritesNothing_data()
{
    QTest::addColumn<bool>("templateExists");
    QTest::addColumn<QByteArray>("templateContent");
    // The second column is not used in this row, as no template is written for it.
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("broken") << true << QByteArray("{\"PopWindow\": ");
    QTest::newRow("not an object") << true << QByteArray("[\"true\"]");
}

void tst_ConfigEngine::unusableTemplateGivesEmptyTextAndWritesNothing()
{
    QFETCH(bool, templateExists);
    QFETCH(QByteArray, templateContent);
    // The template written by init() is good and has to go first, or the "missing" row would find
    // it.
    QFile::remove(templatePath());
    if (templateExists)
        writeAll(templatePath(), templateContent);
    ConfigEngine engine;
    engine.initConfig(programPaths());
    QSignalSpy changed(&engine, &ConfigEngine::configChanged);

    const QJsonValue value = engine.getValue(QStringLiteral("PopWindow"), true);
    // The empty text is an answer for the caller and not a setting. It is not stored or announced,
    // so a repaired template can still supply the true default at a later start.
    QVERIFY(value.isString());
    QCOMPARE(value.toString(), QString());
    QCOMPARE(changed.count(), 0);
    QVERIFY(written(engine));
    QCOMPARE(readAll(settingsPath()), QByteArray("{}"));
}

void tst_ConfigEngine::killedWriterLeavesCompleteSettingsFile()
{
    writeAll(settingsPath(), R"({"Keep": "this stays"})");
    // Kill the writer at many different moments; whatever the moment, the file
    // must hold a complete object with the key the writer never touched.
    for (int round = 0; round < 24; ++round) {
        // Spreads the kills over 5 to 94 ms: rounds 0 to 3 wait 5, 42, 79 and 26 ms. As 37 and 90
        // have no common factor, the 24 delays all differ.
        const int delayMs = 5 + (round * 37) % 90;
        QProcess writer;
        // The same program in its child mode. The environment is inherited, and with it the
        // temporary configuration folder of this case.
        writer.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(keepWritingArgument)});
        QVERIFY(writer.waitForStarted(TestWait::Ms));
        // Waits for "ready"; otherwise a short delay could end the child before it had begun to
        // write.
        QVERIFY(writer.waitForReadyRead(TestWait::Ms));
        QThread::msleep(delayMs);
        writer.kill();
        // Once the child is gone, nothing changes the file while it is read. The next round starts
        // from whatever this one left.
        QVERIFY(writer.waitForFinished(TestWait::Ms));

        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(readAll(settingsPath()), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Parsing alone is not enough: a child that began again with an empty object would also
        // leave complete JSON, but without this key.
        QCOMPARE(document.object().value(QStringLiteral("Keep")).toString(), QStringLiteral("this stays"));
    }
}

void tst_ConfigEngine::createFileHelpers()
{
    const QString existing = QDir(m_root->path()).filePath(QStringLiteral("existing.txt"));
    writeAll(existing, "content");
    // An existing file counts as success and keeps its content. That holds for the JSON variant
    // too, even though this content is not JSON.
    QVERIFY(ConfigEngine::createFile(existing));
    QCOMPARE(readAll(existing), QByteArray("content"));
    QVERIFY(ConfigEngine::createJsonFile(existing));
    QCOMPARE(readAll(existing), QByteArray("content"));

    // Neither folder on this path exists yet, so the helper has to make both before the file.
    const QString fresh = QDir(m_root->path()).filePath(QStringLiteral("new/folder/file.json"));
    QVERIFY(ConfigEngine::createJsonFile(fresh));
    QCOMPARE(readAll(fresh), QByteArray("{}"));

    const QString empty = QDir(m_root->path()).filePath(QStringLiteral("other/empty.txt"));
    QVERIFY(ConfigEngine::createFile(empty));
    QVERIFY(QFileInfo(empty).isFile());
    QCOMPARE(QFileInfo(empty).size(), qint64(0));
}

void tst_ConfigEngine::readJsonFileReportsParseErrorsOnly()
{
    QJsonParseError error;
    // Marker values that show whether the call touched the error object. A file that cannot be
    // opened is no parse error, so both must still be there afterwards.
    error.error = QJsonParseError::GarbageAtEnd;
    error.offset = 77;
    QVERIFY(Engine::readJsonFile(QDir(m_root->path()).filePath(QStringLiteral("missing.json")), &error).isNull());
    QCOMPARE(error.error, QJsonParseError::GarbageAtEnd);
    QCOMPARE(error.offset, 77);

    const QString broken = QDir(m_root->path()).filePath(QStringLiteral("broken.json"));
    writeAll(broken, "{\"a\": ");
    QVERIFY(Engine::readJsonFile(broken, &error).isNull());
    QVERIFY(error.error != QJsonParseError::NoError);
    // Needed beside the check above, because the marker is itself an error: had the object been
    // left alone, that check would pass.
    QVERIFY(error.error != QJsonParseError::GarbageAtEnd);
}

void tst_ConfigEngine::readXmlFileGivesEmptyDocumentOnFailure()
{
    const QString good = QDir(m_root->path()).filePath(QStringLiteral("layout.xml"));
    writeAll(good, "<layout><key id=\"4\"/></layout>");
    QString error;
    const QDomDocument document = Engine::readXmlFile(good, &error);
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("layout"));
    QCOMPARE(document.documentElement().firstChildElement().attribute(QStringLiteral("id")), QStringLiteral("4"));

    const QString broken = QDir(m_root->path()).filePath(QStringLiteral("broken.xml"));
    // The inner element is not closed, so the parser fails in the middle of the document; what it
    // had read up to there must not be returned.
    writeAll(broken, "<layout><key></layout>");
    QVERIFY(Engine::readXmlFile(broken, &error).isNull());
    QVERIFY(!error.isEmpty());
    // The error text can be left out, and a missing file gives the same null document as a broken
    // one.
    QVERIFY(Engine::readXmlFile(QDir(m_root->path()).filePath(QStringLiteral("missing.xml"))).isNull());
}

void tst_ConfigEngine::shippedTemplateHoldsEveryKey_data()
{
    // The second column names the form a value must have, and shippedTemplateHoldsEveryKey() picks
    // its check by that name. A key added here needs one of the forms known there.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("form");
    const QStringList switches = {"StartUpAuto", "MinimizeOnClose", "MinimizeOnStartUp", "PopWindow", "KbayPopup",
                                  "WindowsPopup", "HomepageAdDisplay", "IsLogin", "IsUserControlSize",
                                  "isCrossScreenEnabled", "isClipboardEnabled", "isLanMode"};
    for (const QString& key : switches)
        QTest::newRow(qPrintable(key)) << key << "true/false";
    QTest::newRow("TrayIconColor") << "TrayIconColor" << "0/1";
    QTest::newRow("SkinMode") << "SkinMode" << "integer text";
    // "Language" is left out on purpose: the first start picks it from the system.
    for (const char* key : {"PreviousRecordedVersion", "UserName", "PassWord", "togglePower"})
        QTest::newRow(key) << QString::fromLatin1(key) << "text";
    QTest::newRow("UserScale") << "UserScale" << "number";
    QTest::newRow("SurroundPanner") << "SurroundPanner" << "number";
    QTest::newRow("battery") << "battery" << "number";
    QTest::newRow("SurroundDoNotRemindAgain") << "SurroundDoNotRemindAgain" << "boolean";
}

void tst_ConfigEngine::shippedTemplateHoldsEveryKey()
{
    QFETCH(QString, key);
    QFETCH(QString, form);
    // The path comes from the build, so this is the shipped file itself and not the fixture from
    // init().
    const QJsonDocument shipped = Engine::readJsonFile(QStringLiteral(KBAY_SHIPPED_CONFIG_TEMPLATE));
    QVERIFY(shipped.isObject());
    const QJsonValue value = shipped.object().value(key);
    // Checked first, so that a missing key is reported by its name and not as a value of the wrong
    // form.
    QVERIFY2(!value.isUndefined(), qPrintable(key));
    if (form == QLatin1String("true/false")) {
        // The switches are texts and not JSON booleans: toString() of a boolean is empty, so a
        // bare true fails here.
        QVERIFY(value.toString() == QLatin1String("true") || value.toString() == QLatin1String("false"));
    } else if (form == QLatin1String("0/1")) {
        QVERIFY(value.toString() == QLatin1String("0") || value.toString() == QLatin1String("1"));
    } else if (form == QLatin1String("integer text")) {
        bool ok = false;
        value.toString().toInt(&ok);
        // A bare JSON number fails as well, because its toString() is empty and does not convert.
        QVERIFY(ok);
    } else if (form == QLatin1String("text")) {
        QVERIFY(value.isString());
    } else if (form == QLatin1String("number")) {
        QVERIFY(value.isDouble());
    } else {
        // Takes whatever form was not matched above, so a new form needs a branch of its own
        // before this one.
        QVERIFY(value.isBool());
    }
}

// Fault caught: a language in the template is taken at the first start, so an
// English system started in Chinese.
void tst_ConfigEngine::shippedTemplateLeavesTheLanguageOpen()
{
    const QJsonDocument shipped = Engine::readJsonFile(QStringLiteral(KBAY_SHIPPED_CONFIG_TEMPLATE));
    // A template that cannot be read holds no "Language" either; without this check the case would
    // pass for the wrong reason.
    QVERIFY(shipped.isObject());
    QVERIFY(!shipped.object().contains(QStringLiteral("Language")));
}

int main(int argc, char** argv)
{
    // Needed in both modes: the paths are built from applicationDirPath(), which requires an
    // application object.
    QCoreApplication app(argc, argv);
    // Looked at before Qt Test sees the arguments, since it would reject an option it does not
    // know. The child never returns from keepWriting() and ends only by being killed.
    if (argc > 1 && qstrcmp(argv[1], keepWritingArgument) == 0)
        return keepWriting();
    tst_ConfigEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ConfigEngine.moc"

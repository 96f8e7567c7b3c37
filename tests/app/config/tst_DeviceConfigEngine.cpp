#include "DeviceConfigEngine.h"
#include "ProfileFileWriter.h"
#include "ProfileWriteBatch.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>

namespace {

const char keepWritingArgument[] = "--keep-writing-profile";
const char quitWhileHeldArgument[] = "--quit-with-held-profile";
const char quitAfterFileWorkArgument[] = "--quit-after-file-work";

QString configLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString profilePath(const QString& device, const QString& profile)
{
    return QDir(configLocation()).filePath(QStringLiteral("configs/%1/%2.json").arg(device, profile));
}

QByteArray readAll(const QString& path)
{
    // Profiles are written on the writer's thread: what is on disk once it is done.
    DeviceConfigEngine::instance()->waitForWrites();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A reset or removal is done on the writer's thread: what is on disk once it is done.
bool onDisk(const QString& path)
{
    DeviceConfigEngine::instance()->waitForWrites();
    return QFileInfo::exists(path);
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    DeviceConfigEngine::instance()->waitForWrites();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Every file below root with its content, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isFile() ? readAll(path) : QByteArray("<folder>"));
    }
    return files;
}

QJsonDocument sampleProfile()
{
    return QJsonDocument(QJsonObject{{QStringLiteral("deviceName"), QStringLiteral("KX9PRO")},
                                     {QStringLiteral("linear"), 1}});
}

// Child mode: rewrites a large profile without pause until it is killed.
int keepWriting()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QJsonObject profile = engine->readCurrentConfig().object();
    const QString blob(1 << 20, QLatin1Char('m'));
    QTextStream(stdout) << "ready" << Qt::endl;
    for (int i = 0;; ++i) {
        profile.insert(QStringLiteral("blob"), blob + QString::number(i));
        engine->writeCurrentConfig(QJsonDocument(profile));
    }
}

// Child mode: saves into a profile inside a batch that is still open when the
// program quits.
int quitWhileHeld()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    auto* batch = new ProfileWriteBatch;
    Q_UNUSED(batch) // still open at the end: the quit must write what it holds
    engine->writeCurrentConfig(QJsonDocument(QJsonObject{{QStringLiteral("held"), 1}}));
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    const int code = QCoreApplication::exec();
    std::_Exit(code);
}

// A profile of about 4 MB (long macro steps).
QJsonDocument largeProfile()
{
    QJsonArray steps;
    for (int step = 0; step < 50000; ++step)
        steps.append(QJsonObject{{QStringLiteral("Type"), 1}, {QStringLiteral("KeyCode"), step % 90},
                                 {QStringLiteral("Delay"), 20}});
    return QJsonDocument(QJsonObject{{QStringLiteral("deviceName"), QStringLiteral("KX9PRO")},
                                     {QStringLiteral("macro"), steps}});
}

// Child mode: saves a large profile, removes another, and quits at once: the
// quit must find both done.
int quitAfterFileWork()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    engine->writeCurrentConfig(largeProfile());
    engine->deleteConfig(QStringLiteral("KX9PRO"), QStringLiteral("Old"));
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    const int code = QCoreApplication::exec();
    std::_Exit(code);
}

QJsonDocument heldProfile(int n)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("held"), n}});
}

} // namespace

class tst_DeviceConfigEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstUseCreatesEmptyProfileAndClearsPending();
    void firstProfileFileIsMadeInTheOrderOfTheFileWork();
    void existingProfileIsLeftAsItIs();
    void writeCurrentConfigRewritesWholeFilePrivately();
    void uploadCopyPath_data();
    void uploadCopyPath();
    void deleteConfigNeedsBothNames_data();
    void deleteConfigNeedsBothNames();
    void removeMissingFileFails();
    void uploadCopyGoesAtOnce();
    void removeConfigDirRemovesOnlyTheCurrentModel();
    void removeConfigDirOfMissingFolderSucceeds();
    void removeConfigDirWithoutCurrentProfileRemovesNothing();
    void saveAfterFactoryResetRecreatesProfile();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void linkedModelFolderIsNotFollowed();
    void killedWriterLeavesCompleteProfile();
    void unreadableProfileIsKeptBeforeItIsReplaced_data();
    void unreadableProfileIsKeptBeforeItIsReplaced();
    void clearedProfileTakesNoWrites();
    void batchWritesItsLastProfileOnce();
    void heldProfileIsWrittenBeforeItIsLeft_data();
    void heldProfileIsWrittenBeforeItIsLeft();
    void heldProfileIsWrittenWhenTheProgramEnds();
    void fileWorkIsDoneWhenTheProgramEnds();
    void fileWorkWaitsBehindTheWritesNotTheCaller();
    void currentProfileLoadsBehindTheWrites();

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_DeviceConfigEngine::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(m_root->path()).filePath(QStringLiteral("xdg"))));
    DeviceConfigEngine::instance()->setPending(true);
}

void tst_DeviceConfigEngine::cleanup()
{
    // No file work of this test lands in the next one's folder.
    DeviceConfigEngine::instance()->waitForWrites();
    m_root.reset();
}

void tst_DeviceConfigEngine::firstUseCreatesEmptyProfileAndClearsPending()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));

    QCOMPARE(readAll(profilePath("KX9PRO", "Config 1")), QByteArray("{}"));
    QVERIFY(!engine->isPending());
    const QJsonDocument document = engine->readCurrentConfig();
    QVERIFY(!document.isNull());
    QVERIFY(document.isObject());
    QVERIFY(document.object().isEmpty());
    QCOMPARE(engine->currentConfigFileInfo().absoluteFilePath(),
             QFileInfo(profilePath("KX9PRO", "Config 1")).absoluteFilePath());
}

// Fault caught: a device's first profile file (and its folder) made on the
// window's thread, which then waits for the disk, or made out of the order of
// the file work, so that it replaces a save given right after it.
void tst_DeviceConfigEngine::firstProfileFileIsMadeInTheOrderOfTheFileWork()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    // The writer is held inside the read-in of a profile that is a pipe, until
    // the test writes into it.
    const QString pipe = profilePath("KX9PRO", "Pipe");
    QVERIFY(QDir().mkpath(QFileInfo(pipe).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Pipe"));
    QSignalSpy loaded(engine, &DeviceConfigEngine::currentConfigLoaded);
    QVERIFY(engine->startLoadingCurrentConfig());
    int feed = -1;
    QElapsedTimer cap;
    cap.start();
    // Opens once the writer has opened the pipe to read it.
    while (feed < 0 && cap.elapsed() < TestWait::Ms) {
        feed = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (feed < 0)
            QThread::yieldCurrentThread();
    }
    // A failure below leaves no writer held for the next test.
    const auto unhold = qScopeGuard([&feed, &pipe] {
        if (feed < 0)
            feed = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (feed >= 0)
            ::close(feed);
    });
    QVERIFY(feed >= 0);

    const QString fresh = profilePath("KX7SE", "Config 1");
    engine->setConfigFile(QStringLiteral("KX7SE"), QStringLiteral("Config 1"));
    // Nothing on disk yet, not even the folder; the profile counts as empty.
    QVERIFY(!QFileInfo::exists(QFileInfo(fresh).absolutePath()));
    QVERIFY(!engine->isPending());
    QCOMPARE(engine->readCurrentConfig(), QJsonDocument(QJsonObject()));
    QVERIFY(engine->writeCurrentConfig(sampleProfile()));
    QCOMPARE(::write(feed, "{}", 2), ssize_t(2));
    ::close(feed);
    feed = -1;
    // The file was made, then the save written into it.
    QCOMPARE(readAll(fresh), sampleProfile().toJson());
    QVERIFY(loaded.count() == 1 || loaded.wait(TestWait::Ms));
}

void tst_DeviceConfigEngine::existingProfileIsLeftAsItIs()
{
    writeAll(profilePath("KX9PRO", "Config 1"), R"({"linear": 1})");
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));

    QCOMPARE(readAll(profilePath("KX9PRO", "Config 1")), QByteArray(R"({"linear": 1})"));
    QVERIFY(engine->isPending());
    QCOMPARE(engine->readCurrentConfig().object().value(QStringLiteral("linear")).toInt(), 1);
}

void tst_DeviceConfigEngine::writeCurrentConfigRewritesWholeFilePrivately()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QVERIFY(engine->writeCurrentConfig(sampleProfile()));

    QCOMPARE(readAll(profilePath("KX9PRO", "Config 1")), sampleProfile().toJson());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(profilePath("KX9PRO", "Config 1")).permissions() & others, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(profilePath("KX9PRO", "Config 1")).absoluteDir().absolutePath(),
             QFileInfo(profilePath("KX9PRO", "Config 1")).absolutePath());
    QCOMPARE(QFileInfo(QFileInfo(profilePath("KX9PRO", "x")).absolutePath()).permissions() & others,
             QFileDevice::Permissions());

    QVERIFY(engine->resetCurrentConfig());
    QCOMPARE(readAll(profilePath("KX9PRO", "Config 1")), QByteArray("{}"));
}

void tst_DeviceConfigEngine::uploadCopyPath_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("expectedRelative");
    QTest::newRow("named") << "Config 2" << "temp/KX9PRO/Config 2_upload.json";
    QTest::newRow("unnamed uses the device name") << "" << "temp/KX9PRO/KX9PRO_upload.json";
}

void tst_DeviceConfigEngine::uploadCopyPath()
{
    QFETCH(QString, profile);
    QFETCH(QString, expectedRelative);
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    QVERIFY(engine->writeUploadTempConfig(sampleProfile(), QStringLiteral("KX9PRO"), profile));

    const QString expected = QDir(configLocation()).filePath(expectedRelative);
    QCOMPARE(engine->uploadConfigPath(), expected);
    QCOMPARE(readAll(expected), sampleProfile().toJson());
}

void tst_DeviceConfigEngine::deleteConfigNeedsBothNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("profile");
    QTest::newRow("no device") << "" << "Config 1";
    QTest::newRow("no profile") << "KX9PRO" << "";
}

void tst_DeviceConfigEngine::deleteConfigNeedsBothNames()
{
    QFETCH(QString, device);
    QFETCH(QString, profile);
    writeAll(profilePath("KX9PRO", "Config 1"), "{}");
    const auto before = snapshot(m_root->path());

    QTest::ignoreMessage(QtDebugMsg, "deleteConfig error");
    QVERIFY(!DeviceConfigEngine::instance()->deleteConfig(device, profile));
    QCOMPARE(snapshot(m_root->path()), before);
}

void tst_DeviceConfigEngine::removeMissingFileFails()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    QVERIFY(!engine->deleteConfig(QStringLiteral("KX9PRO"), QStringLiteral("Never saved")));
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QVERIFY(engine->deleteConfig(QStringLiteral("KX9PRO"), QStringLiteral("Config 1")));
    QVERIFY(!onDisk(profilePath("KX9PRO", "Config 1")));
    QVERIFY(!engine->removeConfigFile());
}

// Fault caught: an upload copy's removal left to the profile writer, which then
// removes the copy the window writes right after it (the upload finds no file).
void tst_DeviceConfigEngine::uploadCopyGoesAtOnce()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString copy = QDir(configLocation()).filePath(QStringLiteral("temp/KX9PRO/Cloud_upload.json"));
    QVERIFY(engine->writeUploadTempConfig(sampleProfile(), QStringLiteral("KX9PRO"), QStringLiteral("Cloud")));
    QVERIFY(engine->removeConfigFile(copy));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(engine->writeUploadTempConfig(sampleProfile(), QStringLiteral("KX9PRO"), QStringLiteral("Cloud")));
    QVERIFY(onDisk(copy));
}

void tst_DeviceConfigEngine::removeConfigDirRemovesOnlyTheCurrentModel()
{
    writeAll(QDir(configLocation()).filePath(QStringLiteral("configs/config.json")), R"({"PopWindow": "true"})");
    writeAll(profilePath("KX7SE", "Config 1"), "{}");
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    writeAll(profilePath("KX9PRO", "Config 2"), "{}");

    QVERIFY(engine->removeConfigDir());
    QVERIFY(!onDisk(QFileInfo(profilePath("KX9PRO", "Config 1")).absolutePath()));
    QVERIFY(onDisk(profilePath("KX7SE", "Config 1")));
    QVERIFY(onDisk(QDir(configLocation()).filePath(QStringLiteral("configs/config.json"))));
}

void tst_DeviceConfigEngine::removeConfigDirOfMissingFolderSucceeds()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QVERIFY(QDir(QFileInfo(profilePath("KX9PRO", "Config 1")).absolutePath()).removeRecursively());
    QVERIFY(engine->removeConfigDir());
}

void tst_DeviceConfigEngine::removeConfigDirWithoutCurrentProfileRemovesNothing()
{
    writeAll(profilePath("KX7SE", "Config 1"), "{}");
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    // A refused name leaves no profile current.
    engine->setConfigFile(QStringLiteral(".."), QStringLiteral("configs"));
    const auto before = snapshot(m_root->path());
    QVERIFY(!engine->removeConfigDir());
    QCOMPARE(snapshot(m_root->path()), before);
}

void tst_DeviceConfigEngine::saveAfterFactoryResetRecreatesProfile()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QVERIFY(engine->removeConfigDir());

    QVERIFY(engine->writeCurrentConfig(sampleProfile()));
    QCOMPARE(readAll(profilePath("KX9PRO", "Config 1")), sampleProfile().toJson());
}

void tst_DeviceConfigEngine::hostileNamesAreRefused_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("profile");
    QTest::newRow("profile climbs out") << "KX9PRO" << "../../x";
    QTest::newRow("profile with separator") << "KX9PRO" << "a/b";
    QTest::newRow("empty profile") << "KX9PRO" << "";
    QTest::newRow("profile is parent") << "KX9PRO" << "..";
    QTest::newRow("profile with backslash") << "KX9PRO" << "..\\..\\x";
    QTest::newRow("profile with drive") << "KX9PRO" << "C:x";
    QTest::newRow("profile with NUL") << "KX9PRO" << QString::fromLatin1("x\0.json", 7);
    QTest::newRow("device climbs out") << "../.." << "x";
    QTest::newRow("device is parent") << ".." << "x";
    QTest::newRow("device is current folder") << "." << "x";
    QTest::newRow("empty device") << "" << "x";
    QTest::newRow("absolute device") << "/tmp" << "x";
}

void tst_DeviceConfigEngine::hostileNamesAreRefused()
{
    QFETCH(QString, device);
    QFETCH(QString, profile);
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Good"));
    // Files a climbing name would reach.
    writeAll(QDir(m_root->path()).filePath(QStringLiteral("x.json")), "victim");
    writeAll(QDir(configLocation()).filePath(QStringLiteral("x.json")), "victim");
    writeAll(QDir(configLocation()).filePath(QStringLiteral("configs/x.json")), "victim");
    writeAll(QDir(configLocation()).filePath(QStringLiteral("x_upload.json")), "victim");
    const auto before = snapshot(m_root->path());

    engine->setConfigFile(device, profile);
    QVERIFY(!engine->writeCurrentConfig(sampleProfile()));
    QVERIFY(!engine->resetCurrentConfig());
    QVERIFY(!engine->writeUploadTempConfig(sampleProfile(), device, profile.isEmpty() ? QStringLiteral("..") : profile));
    QVERIFY(!engine->deleteConfig(device, profile));
    QVERIFY(!engine->removeConfigDir());
    QVERIFY(engine->readCurrentConfig().isNull());

    QCOMPARE(snapshot(m_root->path()), before);
}

void tst_DeviceConfigEngine::linkedModelFolderIsNotFollowed()
{
    const QString outside = QDir(m_root->path()).filePath(QStringLiteral("outside"));
    writeAll(QDir(outside).filePath(QStringLiteral("keep.txt")), "keep");
    QDir().mkpath(QDir(configLocation()).filePath(QStringLiteral("configs")));
    QVERIFY(QFile::link(outside, QDir(configLocation()).filePath(QStringLiteral("configs/Linked"))));
    const auto before = snapshot(outside);

    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("Linked"), QStringLiteral("Config 1"));
    QVERIFY(!engine->writeCurrentConfig(sampleProfile()));
    QVERIFY(!engine->removeConfigDir());
    QCOMPARE(snapshot(outside), before);
}

void tst_DeviceConfigEngine::killedWriterLeavesCompleteProfile()
{
    writeAll(profilePath("KX9PRO", "Config 1"), R"({"keep": "this stays"})");
    for (int round = 0; round < 24; ++round) {
        const int delayMs = 5 + (round * 37) % 90;
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(keepWritingArgument)});
        QVERIFY(writer.waitForStarted(TestWait::Ms));
        QVERIFY(writer.waitForReadyRead(TestWait::Ms));
        QThread::msleep(delayMs);
        writer.kill();
        QVERIFY(writer.waitForFinished(TestWait::Ms));

        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(readAll(profilePath("KX9PRO", "Config 1")), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object().value(QStringLiteral("keep")).toString(), QStringLiteral("this stays"));
    }
}

void tst_DeviceConfigEngine::unreadableProfileIsKeptBeforeItIsReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("earlierCopy");
    QTest::addColumn<QString>("copyName");
    QTest::newRow("broken JSON, saved over") << QByteArray(R"({"linear": 1, "ripp)") << false << false
                                             << "Config 1.json.bak";
    QTest::newRow("broken JSON, reset") << QByteArray(R"({"linear": 1, "ripp)") << true << false
                                        << "Config 1.json.bak";
    QTest::newRow("array") << QByteArray("[1, 2]") << false << false << "Config 1.json.bak";
    QTest::newRow("plain text") << QByteArray("not a profile") << false << false << "Config 1.json.bak";
    QTest::newRow("an earlier copy stays") << QByteArray("{ broken") << false << true << "Config 1.json.bak.1";
    QTest::newRow("object: no copy") << QByteArray(R"({"linear": 1})") << false << false << "";
    QTest::newRow("empty file: no copy") << QByteArray() << false << false << "";
    QTest::newRow("blank file: no copy") << QByteArray(" \n") << true << false << "";
}

// Fault caught: a profile file that does not parse overwritten by the next save
// or reset, losing the only copy of the user's settings.
void tst_DeviceConfigEngine::unreadableProfileIsKeptBeforeItIsReplaced()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reset);
    QFETCH(bool, earlierCopy);
    QFETCH(QString, copyName);
    const QString path = profilePath("KX9PRO", "Config 1");
    writeAll(path, content);
    if (earlierCopy)
        writeAll(path + ".bak", "an earlier copy");
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QCOMPARE(readAll(path), content);

    QVERIFY(reset ? engine->resetCurrentConfig() : engine->writeCurrentConfig(sampleProfile()));
    QCOMPARE(readAll(path), reset ? QByteArray("{}") : sampleProfile().toJson());
    QStringList copies = QFileInfo(path).absoluteDir().entryList({"*.bak*"}, QDir::Files);
    if (copyName.isEmpty()) {
        QCOMPARE(copies, QStringList());
        return;
    }
    QVERIFY2(copies.contains(copyName), qPrintable(copies.join(", ")));
    QCOMPARE(readAll(QFileInfo(path).absoluteDir().filePath(copyName)), content);
    if (earlierCopy)
        QCOMPARE(readAll(path + ".bak"), QByteArray("an earlier copy"));
    // The copy is made once: the file now parses, the next save makes none.
    QVERIFY(engine->writeCurrentConfig(sampleProfile()));
    QCOMPARE(QFileInfo(path).absoluteDir().entryList({"*.bak*"}, QDir::Files).size(), copies.size());
}

void tst_DeviceConfigEngine::clearedProfileTakesNoWrites()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QCOMPARE(engine->currentConfigPath(), profilePath("KX9PRO", "Config 1"));
    engine->clearCurrentConfig();
    // The file work given before the clear is done (the profile's file made).
    engine->waitForWrites();
    const auto before = snapshot(m_root->path());
    QVERIFY(engine->currentConfigPath().isEmpty());
    QVERIFY(engine->readCurrentConfig().isNull());
    QVERIFY(!engine->writeCurrentConfig(sampleProfile()));
    QVERIFY(!engine->resetCurrentConfig());
    QVERIFY(!engine->removeConfigDir());
    QCOMPARE(snapshot(m_root->path()), before);
}

// Faults caught: a batch that still writes once per save, a nested batch's end
// writing early, a read during the batch that sees the file instead of the saves.
void tst_DeviceConfigEngine::batchWritesItsLastProfileOnce()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString path = profilePath("KX9PRO", "Config 1");
    writeAll(path, R"({"held": 0})");
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    {
        const ProfileWriteBatch batch;
        for (int n = 1; n <= 3; ++n) {
            const ProfileWriteBatch inner;
            QVERIFY(engine->writeCurrentConfig(heldProfile(n)));
        }
        QCOMPARE(readAll(path), QByteArray(R"({"held": 0})"));
        QVERIFY(engine->hasHeldWrite());
        QCOMPARE(engine->readCurrentConfig(), heldProfile(3));
    }
    QVERIFY(!engine->hasHeldWrite());
    QCOMPARE(QJsonDocument::fromJson(readAll(path)), heldProfile(3));
    // Outside a batch every write goes to the file at once.
    QVERIFY(engine->writeCurrentConfig(heldProfile(4)));
    QCOMPARE(QJsonDocument::fromJson(readAll(path)), heldProfile(4));
}

void tst_DeviceConfigEngine::heldProfileIsWrittenBeforeItIsLeft_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("another profile made current") << "other";
    QTest::newRow("no profile current (the device left)") << "clear";
    QTest::newRow("profile reset") << "reset";
    QTest::newRow("model folder removed (factory reset)") << "removeDir";
}

// Faults caught: a held save written into the profile that became current after
// it, lost when the device's profile is let go, or written after the reset or
// removal the user asked for later and so undoing it.
void tst_DeviceConfigEngine::heldProfileIsWrittenBeforeItIsLeft()
{
    QFETCH(QString, leave);
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString first = profilePath("KX9PRO", "Config 1");
    const QString second = profilePath("KX9PRO", "Config 2");
    writeAll(first, R"({"held": 0})");
    writeAll(second, R"({"other": 1})");
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    {
        const ProfileWriteBatch batch;
        QVERIFY(engine->writeCurrentConfig(heldProfile(1)));
        if (leave == QLatin1String("other")) {
            engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 2"));
            QCOMPARE(QJsonDocument::fromJson(readAll(first)), heldProfile(1));
            QCOMPARE(readAll(second), QByteArray(R"({"other": 1})"));
            // Saves after the switch belong to the new profile, held again.
            QVERIFY(engine->writeCurrentConfig(heldProfile(2)));
            QCOMPARE(readAll(second), QByteArray(R"({"other": 1})"));
        } else if (leave == QLatin1String("clear")) {
            engine->clearCurrentConfig();
            QCOMPARE(QJsonDocument::fromJson(readAll(first)), heldProfile(1));
        } else if (leave == QLatin1String("reset")) {
            QVERIFY(engine->resetCurrentConfig());
            QCOMPARE(readAll(first), QByteArray("{}"));
        } else {
            QVERIFY(engine->removeConfigDir());
            QVERIFY(!onDisk(first));
        }
        QVERIFY(!engine->hasHeldWrite() || leave == QLatin1String("other"));
    }
    QVERIFY(!engine->hasHeldWrite());
    if (leave == QLatin1String("other")) {
        QCOMPARE(QJsonDocument::fromJson(readAll(second)), heldProfile(2));
        QCOMPARE(QJsonDocument::fromJson(readAll(first)), heldProfile(1));
    } else if (leave == QLatin1String("reset")) {
        QCOMPARE(readAll(first), QByteArray("{}"));
    } else if (leave == QLatin1String("removeDir")) {
        QVERIFY(!onDisk(first));
    }
}

// Fault caught: the saves of a user action still held when the program quits
// are lost.
void tst_DeviceConfigEngine::heldProfileIsWrittenWhenTheProgramEnds()
{
    writeAll(profilePath("KX9PRO", "Config 1"), R"({"held": 0})");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(quitWhileHeldArgument)});
    QVERIFY(child.waitForStarted(TestWait::Ms));
    QVERIFY(child.waitForFinished(TestWait::Ms));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QJsonDocument::fromJson(readAll(profilePath("KX9PRO", "Config 1"))), heldProfile(1));
}

// Fault caught: a save or a removal given just before the program quits lost,
// now that neither is waited for when it is given.
void tst_DeviceConfigEngine::fileWorkIsDoneWhenTheProgramEnds()
{
    writeAll(profilePath("KX9PRO", "Old"), "{}");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(quitAfterFileWorkArgument)});
    QVERIFY(child.waitForStarted(TestWait::Ms));
    QVERIFY(child.waitForFinished(TestWait::Ms));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QJsonDocument::fromJson(readAll(profilePath("KX9PRO", "Config 1"))), largeProfile());
    QVERIFY(!onDisk(profilePath("KX9PRO", "Old")));
}

// Faults caught: a reset or removal that waits for the writer on the caller's
// thread (the window), one done before a write given earlier (which would bring
// the file back) or after one given later (which it would undo), and a read that
// sees the file as it stands instead of as the given work leaves it.
void tst_DeviceConfigEngine::fileWorkWaitsBehindTheWritesNotTheCaller()
{
    QSemaphore storing;
    QSemaphore letGo;
    std::mutex orderMutex;
    QStringList order;
    auto note = [&](const QString& what) {
        std::lock_guard<std::mutex> lock(orderMutex);
        order << what;
    };
    ProfileFileWriter writer([&](const QString& path, const QJsonDocument& document) {
        storing.release();
        letGo.acquire();
        note(QStringLiteral("write %1 %2").arg(QFileInfo(path).fileName()).arg(document.object().value("n").toInt()));
        return true;
    });
    auto numbered = [](int n) { return QJsonDocument(QJsonObject{{QStringLiteral("n"), n}}); };
    const QString a = QStringLiteral("/profiles/m/a.json");
    const QString b = QStringLiteral("/profiles/m/b.json");
    writer.write(a, numbered(1));
    QVERIFY(storing.tryAcquire(1, TestWait::Ms)); // the writer is in the store of 1, held there
    // Everything below is given while the writer is held: none of it waits.
    writer.write(a, numbered(2));
    QJsonDocument seen;
    QVERIFY(writer.waiting(a, &seen));
    QCOMPARE(seen, numbered(2));
    writer.perform(a, QString(), QJsonDocument(), [&] { note(QStringLiteral("remove a")); });
    QVERIFY(writer.waiting(a, &seen));
    QVERIFY(seen.isNull());
    writer.write(a, numbered(3)); // after the removal: a write of its own
    writer.write(a, numbered(4)); // takes the place of 3
    writer.write(b, numbered(5));
    QVERIFY(writer.waiting(a, &seen));
    QCOMPARE(seen, numbered(4));
    writer.perform(QString(), QStringLiteral("/profiles/m"), QJsonDocument(), [&] { note(QStringLiteral("remove m")); });
    QVERIFY(writer.waiting(b, &seen));
    QVERIFY(seen.isNull());
    QVERIFY(!writer.waiting(QStringLiteral("/profiles/other/c.json")));
    QVERIFY(!writer.waiting(QStringLiteral("/profiles/mm.json")));
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        QCOMPARE(order, QStringList());
    }
    letGo.release(100);
    writer.finish();
    QCOMPARE(order, (QStringList{"write a.json 1", "write a.json 2", "remove a", "write a.json 4", "write b.json 5",
                                 "remove m"}));
    QCOMPARE(writer.stored(), 4);
    QVERIFY(!writer.waiting(a));
}

// Faults caught: a read-in taken over a save made after it was asked (the save
// lost from what the pages see), and a read of the current profile that parses
// the file again once it is known.
void tst_DeviceConfigEngine::currentProfileLoadsBehindTheWrites()
{
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QString path = profilePath("KX9PRO", "Config 1");
    writeAll(path, R"({"n": 0})");
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    QVERIFY(!engine->isCurrentConfigKnown());
    QSignalSpy loaded(engine, &DeviceConfigEngine::currentConfigLoaded);
    QVERIFY(engine->startLoadingCurrentConfig());
    QCOMPARE(loaded.count(), 0); // read on the writer's thread, handed over queued
    QVERIFY(loaded.wait(TestWait::Ms));
    QCOMPARE(loaded.first().at(0).toString(), path);
    QCOMPARE(loaded.first().at(1).toJsonDocument(), QJsonDocument::fromJson(R"({"n": 0})"));
    QVERIFY(engine->isCurrentConfigKnown());
    QVERIFY(!engine->startLoadingCurrentConfig());
    // Known: a change of the file behind the engine's back is not read again.
    writeAll(path, R"({"n": 9})");
    QCOMPARE(engine->readCurrentConfig(), QJsonDocument::fromJson(R"({"n": 0})"));

    // A save given after the read-in was asked is what the profile holds.
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 2"));
    engine->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    loaded.clear();
    QVERIFY(engine->startLoadingCurrentConfig());
    QVERIFY(engine->writeCurrentConfig(QJsonDocument::fromJson(R"({"n": 10})")));
    QVERIFY(loaded.wait(TestWait::Ms));
    QCOMPARE(loaded.first().at(1).toJsonDocument(), QJsonDocument::fromJson(R"({"n": 10})"));
    QCOMPARE(engine->readCurrentConfig(), QJsonDocument::fromJson(R"({"n": 10})"));
    QCOMPARE(QJsonDocument::fromJson(readAll(path)), QJsonDocument::fromJson(R"({"n": 10})"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], keepWritingArgument) == 0)
        return keepWriting();
    if (argc > 1 && qstrcmp(argv[1], quitWhileHeldArgument) == 0)
        return quitWhileHeld();
    if (argc > 1 && qstrcmp(argv[1], quitAfterFileWorkArgument) == 0)
        return quitAfterFileWork();
    tst_DeviceConfigEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeviceConfigEngine.moc"

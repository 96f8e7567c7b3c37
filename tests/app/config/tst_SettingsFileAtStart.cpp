// The settings file over a start of the program as a user runs it (KbayProgram,
// the construction path of main), counted on disk: the start reads the file once
// and writes it only when the start changed a value, then once, keeping every key
// it found. A program that read the file per key and rewrote it per key took
// seconds to show its window with a settings file of a few megabytes. A choice
// on the settings page is stored on the writer's thread while the window goes
// on, and is there at the next start.
#include "ConfigEngine.h"
#include "ConfigEngineStore.h"
#include "Engine.h"
#include "FirmwareVersionCheck.h"
#include "DemoProgramRig.h"
#include "HeldFileStores.h"
#include "SettingsFileWatch.h"
#include "SystemTrayIcon.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QString programSettingsPath()
{
    return QDir(QDir(ConfigEngine::appConfigPath()).filePath(QStringLiteral("configs")))
        .filePath(QStringLiteral("config.json"));
}

QString installedTemplatePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("default/config.json"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QJsonObject shippedTemplate()
{
    return Engine::readJsonFile(QStringLiteral(KBAY_SHIPPED_CONFIG_TEMPLATE)).object();
}

// What a start may change in the file it found: the surround reminder comes back
// at every start, and a window scale that is not usable is no longer the user's.
QJsonObject changedByStart(QJsonObject found)
{
    found.insert(QStringLiteral("SurroundDoNotRemindAgain"), false);
    const QJsonValue scale = found.value(QStringLiteral("UserScale"));
    if (scale.isDouble() && scale.toDouble() <= 0)
        found.insert(QStringLiteral("IsUserControlSize"), QStringLiteral("false"));
    return found;
}

// Empty when the file a start left holds every key it found (as changedByStart
// says) and adds only the template's values or the start's own defaults.
QString lostOrInvented(const QJsonObject& found, const QJsonObject& left)
{
    const QJsonObject kept = changedByStart(found);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (left.value(it.key()) != it.value())
            return QStringLiteral("%1 not kept").arg(it.key());
    }
    const QJsonObject defaults = shippedTemplate();
    // The window's own defaults, and the language of the system's locale (the
    // program's test platform gives en_US).
    const QJsonObject startDefaults{{QStringLiteral("IsUserControlSize"), QStringLiteral("false")},
                                    {QStringLiteral("UserScale"), 1.0},
                                    {QStringLiteral("SkinMode"), QStringLiteral("0")},
                                    {QStringLiteral("Language"), QStringLiteral("en_US")}};
    for (auto it = left.begin(); it != left.end(); ++it) {
        if (kept.contains(it.key()))
            continue;
        if (defaults.value(it.key()) != it.value() && startDefaults.value(it.key()) != it.value())
            return QStringLiteral("%1 added with a value of its own").arg(it.key());
    }
    return QString();
}

// The settings file as a start of the program over `found` leaves it.
QByteArray fileAfterOneStart(const QJsonObject& found)
{
    ProgramRig rig;
    if (!putFile(programSettingsPath(), QJsonDocument(found).toJson()))
        return QByteArray();
    rig.start();
    rig.program.reset();
    return fileBytes(programSettingsPath());
}

} // namespace

class tst_SettingsFileAtStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program reads its template beside itself, as an installed program does.
        QVERIFY(putFile(installedTemplatePath(), fileBytes(QStringLiteral(KBAY_SHIPPED_CONFIG_TEMPLATE))));
    }
    void cleanupTestCase() { QFile::remove(installedTemplatePath()); }

    void startReadsOnceAndWritesOnlyWhatChanged_data();
    void startReadsOnceAndWritesOnlyWhatChanged();
    void firstStartCreatesTheFileAndWritesTheDefaultsOnce();
    void startOnTheDemoWritesTheMissingDefaultsOnce();
    void choiceOnTheSettingsPageIsStoredOffTheWindowThread();
};

void tst_SettingsFileAtStart::startReadsOnceAndWritesOnlyWhatChanged_data()
{
    QTest::addColumn<QJsonObject>("found");
    // The file the test starts with is the one a first run left over `found`.
    QTest::addColumn<bool>("leftByLastRun");
    QTest::addColumn<int>("writes");

    // What a user's file holds after some runs: a language, a colour choice per
    // device model, an account, on top of the template.
    QJsonObject usual = shippedTemplate();
    usual.insert(QStringLiteral("Language"), QStringLiteral("en_US"));
    usual.insert(QStringLiteral("LW760_prodColorType"), 2);
    usual.insert(QStringLiteral("IsLogin"), QStringLiteral("true"));
    usual.insert(QStringLiteral("UserName"), QStringLiteral("someone"));
    QTest::newRow("as the last run left it") << usual << true << 0;

    QJsonObject manualScale = usual;
    manualScale.insert(QStringLiteral("IsUserControlSize"), QStringLiteral("true"));
    manualScale.insert(QStringLiteral("UserScale"), 1.25);
    QTest::newRow("a scale the user chose") << manualScale << true << 0;

    // An older program's file: the start fills the keys it needs, in one write.
    QTest::newRow("older file lacking the start's keys")
        << QJsonObject{{QStringLiteral("Language"), QStringLiteral("en_US")},
                       {QStringLiteral("KX9PRO_prodColorType"), 1},
                       {QStringLiteral("SurroundDoNotRemindAgain"), true}}
        << false << 1;

    // A stored scale of 0 is put right: a change, written once with the others.
    QJsonObject unusableScale = usual;
    unusableScale.insert(QStringLiteral("IsUserControlSize"), QStringLiteral("true"));
    unusableScale.insert(QStringLiteral("UserScale"), 0);
    QTest::newRow("an unusable stored scale") << unusableScale << false << 1;
}

// Fault caught: the start read the settings file once per key until the first
// write and rewrote it whole once per key it touched, also with the value it
// already held: 8 reads and 16 writes per start.
void tst_SettingsFileAtStart::startReadsOnceAndWritesOnlyWhatChanged()
{
    QFETCH(QJsonObject, found);
    QFETCH(bool, leftByLastRun);
    QFETCH(int, writes);
    QByteArray bytes = QJsonDocument(found).toJson();
    if (leftByLastRun) {
        bytes = fileAfterOneStart(found);
        found = QJsonDocument::fromJson(bytes).object();
        QVERIFY(!found.isEmpty());
    }

    ProgramRig rig;
    QVERIFY(putFile(programSettingsPath(), bytes));
    SettingsFileWatch watch(programSettingsPath());
    QVERIFY(watch.isValid());
    rig.start();
    QVERIFY(rig.window()->isVisible());

    QVERIFY(rig.settingsWritten());
    QCOMPARE(watch.reads(), 1);
    QCOMPARE(watch.writes(), writes);
    // Nothing found is lost, the file is what the program holds, in Qt's
    // indented form.
    const QByteArray onDisk = fileBytes(programSettingsPath());
    const QJsonObject left = QJsonDocument::fromJson(onDisk).object();
    QCOMPARE(lostOrInvented(found, left), QString());
    QCOMPARE(onDisk, QJsonDocument(left).toJson());
    if (writes == 0)
        QCOMPARE(onDisk, bytes);
    for (auto it = left.begin(); it != left.end(); ++it)
        QCOMPARE(rig.settings()->getValue(it.key(), false), it.value());

    // A change of the user's after the start is written at once, and once.
    watch.reset();
    const bool manual = !rig.window()->isUserControlScale();
    rig.window()->setIsUserControlScale(manual);
    QVERIFY(rig.settingsWritten());
    QCOMPARE(watch.writes(), 1);
    QCOMPARE(watch.reads(), 0);
    QCOMPARE(QJsonDocument::fromJson(fileBytes(programSettingsPath())).object().value(QStringLiteral("IsUserControlSize")),
             QJsonValue(manual ? QStringLiteral("true") : QStringLiteral("false")));
}

// Fault caught: as above on the first start, where every default taken from the
// template was a rewrite of its own.
void tst_SettingsFileAtStart::firstStartCreatesTheFileAndWritesTheDefaultsOnce()
{
    ProgramRig rig;
    QVERIFY(QDir().mkpath(QFileInfo(programSettingsPath()).absolutePath()));
    SettingsFileWatch watch(programSettingsPath());
    QVERIFY(watch.isValid());

    rig.start();

    // The new file's "{}", then what the start put into it.
    QVERIFY(rig.settingsWritten());
    QCOMPARE(watch.reads(), 0);
    QCOMPARE(watch.writes(), 2);
    QCOMPARE(lostOrInvented(QJsonObject(), QJsonDocument::fromJson(fileBytes(programSettingsPath())).object()), QString());
}

// Fault caught: the start on the demo's eleven devices rewriting the settings file
// once for every default it found missing as each device was listed and the
// first one selected, three rewrites in all, on the way to the first frame.
void tst_SettingsFileAtStart::startOnTheDemoWritesTheMissingDefaultsOnce()
{
    const QJsonObject found{{QStringLiteral("Language"), QStringLiteral("en_US")},
                            {QStringLiteral("SurroundDoNotRemindAgain"), true}};
    DemoProgramRig rig;
    QVERIFY(putFile(programSettingsPath(), QJsonDocument(found).toJson()));
    SettingsFileWatch watch(programSettingsPath());
    QVERIFY(watch.isValid());
    QVERIFY(rig.startOnTheDemo());
    QVERIFY(QTest::qWaitForWindowExposed(rig.window(), ProgramRig::WaitMs));
    // The first device of the list is selected and its versions asked for.
    QTRY_VERIFY_WITH_TIMEOUT(rig.manager()->currentDevice() && !rig.manager()->firmwareCheck()->selectionPending(),
                             ProgramRig::WaitMs);
    QCoreApplication::processEvents();

    QVERIFY(rig.settingsWritten());
    QCOMPARE(watch.reads(), 1);
    QCOMPARE(watch.writes(), 1);
    const QJsonObject left = QJsonDocument::fromJson(fileBytes(programSettingsPath())).object();
    QCOMPARE(lostOrInvented(found, left), QString());
}

// Faults caught: a choice on the settings page rewrote and synced the settings
// file on the window's thread (tens of milliseconds per click on a busy disk);
// a choice made just before the program ends lost with it.
void tst_SettingsFileAtStart::choiceOnTheSettingsPageIsStoredOffTheWindowThread()
{
    ProgramRig rig;
    rig.start();
    QVERIFY(rig.settingsWritten());
    auto* store = dynamic_cast<ConfigEngineStore*>(rig.settings());
    QVERIFY(store);
    ViewHandler* window = rig.window();
    // The pop-up switch turned over, stored as the text "true" or "false".
    const bool popWindow = !window->popWindow();
    const QJsonValue popWindowText(popWindow ? QStringLiteral("true") : QStringLiteral("false"));
    const QJsonValue popWindowBefore(popWindow ? QStringLiteral("false") : QStringLiteral("true"));
    const auto onDisk = [] { return QJsonDocument::fromJson(fileBytes(programSettingsPath())).object(); };
    QVERIFY(rig.click(rig.item("settingsButton")));
    QQuickItem* page = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (page = rig.item("aboutDriverPage")) && page->isVisible(); },
                            ProgramRig::WaitMs));
    {
        // The disk holds the first write back.
        HeldFileStores disk(store->engine()->fileWriter());
        QVERIFY(rig.click(ProgramRig::findItem(page, QStringLiteral("popWindowSwitch"))));
        QCOMPARE(window->popWindow(), popWindow);
        QVERIFY(disk.waitBegun(1));
        // Meanwhile the window goes on and takes the next choice.
        QVERIFY(rig.click(ProgramRig::findItem(page, QStringLiteral("trayBlackChoice"))));
        QCOMPARE(window->trayIcon()->digitColor(), QColor(Qt::black));
        QVERIFY(RunningProgramView::windowGoesOn(window));
        QVERIFY(store->engine()->writingFile());
        QCOMPARE(onDisk().value(QStringLiteral("PopWindow")), popWindowBefore);

        disk.letGo();
        QVERIFY(rig.settingsWritten());
        QVERIFY(disk.begun() >= 2);
        QVERIFY(!disk.ranOnWindowThread());
        QCOMPARE(onDisk().value(QStringLiteral("PopWindow")), popWindowText);
        QCOMPARE(onDisk().value(QStringLiteral("TrayIconColor")), QJsonValue(QStringLiteral("1")));
    }

    // Chosen as the program ends: on disk once it has ended, and shown by the next start.
    QVERIFY(rig.click(ProgramRig::findItem(page, QStringLiteral("trayWhiteChoice"))));
    QCOMPARE(window->trayIcon()->digitColor(), QColor(Qt::white));
    rig.program.reset();
    QCOMPARE(onDisk().value(QStringLiteral("TrayIconColor")), QJsonValue(QStringLiteral("0")));
    rig.start();
    window = rig.window();
    QCOMPARE(window->popWindow(), popWindow);
    QCOMPARE(window->trayIcon()->digitColor(), QColor(Qt::white));
    QCOMPARE(rig.settings()->getValue(QStringLiteral("PopWindow"), false), popWindowText);
}

QTEST_MAIN(tst_SettingsFileAtStart)
#include "tst_SettingsFileAtStart.moc"

/*
 * Drives MsConfigManager through its public calls and checks the results in two places: the JSON
 * profile on disk, and the maps that loadConfig and loadCurrentConfig give back. A save travels
 * from the manager to DeviceConfigEngine, whose writer thread puts the file under a temporary
 * configuration directory, so the file helpers wait for that thread before they touch a file. The
 * engine is one shared instance across all tests, which is why init sets its pending flag and
 * loads a profile anew each time. Later tests put several managers on that engine, directly or
 * through PointerCenter, to check that each one stays with its own device's file.
 */
#include "ConfigTestSupport.h"
#include "DeviceConfigEngine.h"
#include "MsConfigManager.h"
#include "PointerCenter.h"
#include "TestMain.h"
#include "ProfileLoad.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The device directory is fixed to KX9PRO, so "Config 1" gives configs/KX9PRO/Config 1.json. Tests
// with a second device build its path themselves.
QString profilePath(const QString& profile)
{
    return QDir(configLocation()).filePath(QStringLiteral("configs/KX9PRO/%1.json").arg(profile));
}

// A file that cannot be opened reads as empty bytes. Comparing with "{}" therefore also proves
// that the file exists.
QByteArray readAll(const QString& path)
{
    // Profiles are written on the writer's thread: what is on disk once it is done.
    DeviceConfigEngine::instance()->waitForWrites();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // A write still queued for this path could otherwise land after this one and replace the
    // test's bytes.
    DeviceConfigEngine::instance()->waitForWrites();
    // QFile creates the file but not its directories, and a profile of a new device has none yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check in a helper returns from the helper only. The calling test is marked as
    // failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QCOMPARE wants the same type on both sides, hence the cast to what write() returns.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Missing, unparsable or non-object content all come back as an empty object, so an expected
// object with keys in it also proves that the file parsed.
QJsonObject storedProfile(const QString& profile = QStringLiteral("Config 1"))
{
    return QJsonDocument::fromJson(readAll(profilePath(profile))).object();
}

// Lists files only, hidden ones included, so two calls can be compared to show that nothing was
// created or removed in between.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order, and the lists are compared element by element.
    files.sort();
    return files;
}

// A manager that converts nothing, to see what the base does by itself.
class PlainManager : public ConfigManager
{
public:
    using ConfigManager::ConfigManager;
    void saveConfig(const QString&, const QVariantMap&) override {}
    QVariantMap loadCurrentConfig(const QString&) override { return QVariantMap(); }
    QVariantMap loadConfig(const QString&) override { return QVariantMap(); }
};

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every row starts
// with a fresh directory and a fresh manager. A slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class tst_MsConfigManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadConfigFileOfNewProfileClearsPending();
    void storedProfileIsOfferedForWriteBack();
    void emptyKeyOrDataChangesNothing_data();
    void emptyKeyOrDataChangesNothing();
    void saveWritesMissingValueAsZeroAndRefreshesIdentity();
    void saveKeepsOtherSettingsOfTheProfile();
    void savedSettingsComeBackInTheWriteMap_data();
    void savedSettingsComeBackInTheWriteMap();
    void dpiGearKeepsTheLevels();
    void dpiGearWithoutLevels();
    void macroSaveReplacesFirstMatchOnly();
    void keySaveOfDeviceFunctionStoresNoParameters();
    void sensorModesAreKeptPerReportRate();
    void sensorModeOfEarlierProfileIsKept();
    void readingOneSettingBack_data();
    void readingOneSettingBack();
    void wholeProfileOfMissingOrEmptyFileIsEmpty();
    void downloadedProfileIsReadFromItsPath();
    void saveAfterFactoryResetRecreatesProfile();
    void fullReadWritesUploadCopyAndAnnouncesIt();
    void refusedUploadNameAnnouncesNothing();
    void refusedProfileNameTakesNoSaves_data();
    void refusedProfileNameTakesNoSaves();
    void baseRequestsAndIgnoresDeviceData();
    void saveBeforeAnyLoadStaysWithItsDevice();
    void releasedProfileIsNoLongerCurrent();
    void replacedManagerWritesOnlyItsOwnProfile();
    void corruptProfileIsKeptAsBackup();

private:
    // Declared before the manager so that it is destroyed after it: members go in reverse order,
    // and the directory must outlast the object that uses it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<MsConfigManager> m_manager;
};

void tst_MsConfigManager::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // QStandardPaths takes the configuration location from this variable on Linux. It has to be
    // set before the manager works with any path, or the test would use the real user's directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path()));
    // Set to true so that the first test can tell that loading a new profile cleared the flag, not
    // that it was never set.
    DeviceConfigEngine::instance()->setPending(true);
    // These two values are the identity that saves write into a profile as deviceName and
    // chipType.
    m_manager = std::make_unique<MsConfigManager>(QStringLiteral("KX9PRO"), 3);
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 1")));
}

void tst_MsConfigManager::cleanup()
{
    // The manager goes first, because destroying the QTemporaryDir deletes the directory with the
    // profiles in it.
    m_manager.reset();
    m_root.reset();
}

void tst_MsConfigManager::loadConfigFileOfNewProfileClearsPending()
{
    // A new profile is a bare object: the identity is not written until the first save.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
    QVERIFY(!ConfigManager::isLocalConfigPending());
    // An empty path means the manager's current profile. A path that is not empty is read as a
    // file of its own, as the download test does.
    QVERIFY(m_manager->loadConfig(QString()).isEmpty());
}

void tst_MsConfigManager::storedProfileIsOfferedForWriteBack()
{
    writeAll(profilePath("Config 2"), R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 1})");
    // Loading the new profile in init has cleared the flag, so it is raised again for a profile
    // that does have content.
    ConfigManager::setLocalConfigPending(true);
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));

    QVERIFY(ConfigManager::isLocalConfigPending());
    // The stored key "linear" comes back as "Linear", and the identity fields are left out because
    // they are not settings to write to the mouse.
    QCOMPARE(m_manager->loadConfig(QString()), QVariantMap({{"Linear", 1}}));
}

void tst_MsConfigManager::emptyKeyOrDataChangesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("data");
    // An empty map is ignored altogether, unlike a map that has entries but lacks the wanted one:
    // that stores 0, as the next test shows.
    QTest::newRow("empty data") << "linear" << QVariantMap();
    QTest::newRow("empty key") << "" << QVariantMap({{"linear", 1}});
}

void tst_MsConfigManager::emptyKeyOrDataChangesNothing()
{
    QFETCH(QString, key);
    QFETCH(QVariantMap, data);
    m_manager->saveConfig(key, data);
    // Not even the identity has been added, so the save stopped before it changed anything.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
}

void tst_MsConfigManager::saveWritesMissingValueAsZeroAndRefreshesIdentity()
{
    // Both identity fields differ from the manager's KX9PRO and 3, so the save has to replace
    // them, not just fill them in.
    writeAll(profilePath("Config 2"), R"({"deviceName": "old name", "chipType": 9})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    // The data has no "linear" entry, so the value stored for that key is 0.
    m_manager->saveConfig(QStringLiteral("linear"), {{"other", 1}});
    QCOMPARE(pretty(storedProfile("Config 2")), pretty(json(R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 0})")));

    // A key the table does not know still refreshes the identity and rewrites.
    m_manager->saveConfig(QStringLiteral("unknownKey"), {{"unknownKey", 5}});
    QCOMPARE(pretty(storedProfile("Config 2")), pretty(json(R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 0})")));
}

void tst_MsConfigManager::saveKeepsOtherSettingsOfTheProfile()
{
    // The empty macro list is there on purpose: a save of another key must not drop it. Only
    // returnRate changes, from 1000 to 4000.
    writeAll(profilePath("Config 2"), R"({"ripple": 1, "returnRate": 1000, "macro": []})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    m_manager->saveConfig(QStringLiteral("returnRate"), {{"returnRate", 4000}});
    QCOMPARE(pretty(storedProfile("Config 2")),
             pretty(json(R"({"deviceName": "KX9PRO", "chipType": 3, "ripple": 1, "returnRate": 4000, "macro": []})")));
}

void tst_MsConfigManager::savedSettingsComeBackInTheWriteMap_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<QJsonObject>("expectedWriteMap");
    // Builds the single-entry map that the simple settings are saved with.
    const auto one = [](const char* name, const QVariant& value) { return QVariantMap{{name, value}}; };

    // Names in the write map follow no single rule: motionSync turns into MotionSync while
    // returnRate stays as it is. Each row pins the exact spelling.
    QTest::newRow("motionSync") << "motionSync" << one("motionSync", 1) << json(R"({"MotionSync": 1})");
    QTest::newRow("silentHeight") << "silentHeight" << one("silentHeight", 1.5) << json(R"({"SilentHeight": 1.5})");
    QTest::newRow("returnRate") << "returnRate" << one("returnRate", 8000) << json(R"({"returnRate": 8000})");
    QTest::newRow("wireless8KSwitch") << "wireless8KSwitch" << one("wireless8KSwitch", 1)
                                      << json(R"({"wireless8KSwitch": 1})");
    // The write map keeps this name, whereas loadCurrentConfig returns the same setting as
    // RfStrengthSwitch. Likewise switchState is SwitchState here and LowPowerSwitch there.
    QTest::newRow("rfStrength") << "rfStrength" << one("rfStrength", 1) << json(R"({"rfStrength": 1})");
    QTest::newRow("switchState") << "switchState" << one("switchState", 1) << json(R"({"SwitchState": 1})");
    QTest::newRow("keyScanRate") << "keyScanRate" << one("keyScanRate", 8000) << json(R"({"KeyScanRate": 8000})");
    QTest::newRow("sendPackageType") << "sendPackageType" << one("sendPackageType", 2)
                                     << json(R"({"SendPackageType": 2})");
    // The settings page saves the sleep time too; the write-back must restore it.
    QTest::newRow("sleepTime") << "sleepTime" << one("sleepTime", 30) << json(R"({"SleepTime": 30})");
    // The profile stores these four under one "dpi" object, but the write map has them at its top
    // level.
    QTest::newRow("dpi") << "dpi"
                         << QVariantMap{{"DPIListX", QVariantList{400, 800}}, {"DPIListY", QVariantList{400, 900}},
                                        {"CurDpiGear", 1}, {"Size", 2}}
                         << json(R"({"DPIListX": [400, 800], "DPIListY": [400, 900], "CurDpiGear": 1, "Size": 2})");
    // One macro is saved as a flat map and comes back as an element of a list, since a profile can
    // hold several.
    QTest::newRow("macro") << "macro"
                           << QVariantMap{{"ID", 2}, {"Name", "Spray"}, {"PlayType", 1}, {"CycleNumber", 4},
                                          {"IgnoreDelay", true},
                                          {"InfoList", QVariantList{QVariantMap{{"Type", 1}, {"Action", 1},
                                                                                {"KeyCode", 4}, {"Delay", 15},
                                                                                {"X", 0}, {"Y", 0}}}}}
                           << json(R"({"macro": [{"ID": 2, "Name": "Spray", "PlayType": 1, "CycleNumber": 4,
                                  "IgnoreDelay": true, "InfoList": [{"Type": 1, "Action": 1, "KeyCode": 4,
                                  "Delay": 15, "X": 0, "Y": 0}]}]})");
    // KeyInfo stays nested in the write map. Reading the keys with loadCurrentConfig flattens it
    // instead.
    QTest::newRow("key") << "key"
                         << QVariantMap{{"KeyID", 3}, {"KeyType", 15},
                                        {"KeyInfo", QVariantMap{{"KeyCodeList", QVariantList{6}},
                                                                {"ModifyKeyList", QVariantList{224, 225}}}}}
                         << json(R"({"key": [{"KeyID": 3, "KeyType": 15,
                                "KeyInfo": {"KeyCodeList": [6], "ModifyKeyList": [224, 225]}}]})");
}

void tst_MsConfigManager::savedSettingsComeBackInTheWriteMap()
{
    QFETCH(QString, key);
    QFETCH(QVariantMap, data);
    QFETCH(QJsonObject, expectedWriteMap);
    m_manager->saveConfig(key, data);
    // The whole map is compared, so an extra entry fails as well as a wrong one. Going through
    // JSON removes differences in the numeric type of the variants.
    QCOMPARE(pretty(QJsonObject::fromVariantMap(m_manager->loadConfig(QString()))), pretty(expectedWriteMap));
}

void tst_MsConfigManager::dpiGearKeepsTheLevels()
{
    // Gear 0 is stored first, so the 2 found later can only come from the dpiGear save.
    m_manager->saveConfig(QStringLiteral("dpi"), {{"DPIListX", QVariantList{400, 800, 1600, 3200}},
                                                  {"DPIListY", QVariantList{400, 800, 1600, 3200}},
                                                  {"CurDpiGear", 0},
                                                  {"Size", 4}});
    m_manager->saveConfig(QStringLiteral("dpiGear"), {{"dpiGear", 2}});

    const QVariantMap levels = m_manager->loadCurrentConfig(QStringLiteral("dpi"));
    QCOMPARE(levels.value("DPIListX").toList(), QVariantList({400, 800, 1600, 3200}));
    QCOMPARE(levels.value("Size").toInt(), 4);
    QCOMPARE(levels.value("CurDpiGear").toInt(), 2);
    // Both keys read the same stored object: "dpi" gives the levels with the gear, "dpiGear" the
    // gear alone.
    QCOMPARE(m_manager->loadCurrentConfig(QStringLiteral("dpiGear")), QVariantMap({{"CurDpiGear", 2}}));
}

void tst_MsConfigManager::dpiGearWithoutLevels()
{
    m_manager->saveConfig(QStringLiteral("dpiGear"), {{"dpiGear", 2}});
    // With no levels stored, the save creates the "dpi" object with just the gear and does not
    // invent empty lists or a size.
    QCOMPARE(storedProfile().value("dpi").toObject(), json(R"({"CurDpiGear": 2})"));
}

void tst_MsConfigManager::macroSaveReplacesFirstMatchOnly()
{
    // Two elements share ID 3, so the test can tell a replacement of the first match from a
    // replacement of all matches.
    writeAll(profilePath("Config 2"), R"({"macro": [{"ID": 1, "Name": "a"}, {"ID": 3, "Name": "b", "Extra": 1},
                                                    {"ID": 3, "Name": "c"}]})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));

    // Fields missing from the data are stored with defaults: 0 for the numbers, false for
    // IgnoreDelay and an empty InfoList.
    m_manager->saveConfig(QStringLiteral("macro"), {{"ID", 3}, {"Name", "new"}});
    QJsonArray macros = storedProfile("Config 2").value("macro").toArray();
    QCOMPARE(macros.size(), 3);
    QCOMPARE(macros.at(0).toObject().value("Name").toString(), QStringLiteral("a"));
    // Replaced whole: the old element's extra field is gone.
    QCOMPARE(pretty(macros.at(1).toObject()), pretty(json(R"({"ID": 3, "Name": "new", "PlayType": 0,
        "CycleNumber": 0, "IgnoreDelay": false, "InfoList": []})")));
    QCOMPARE(macros.at(2).toObject().value("Name").toString(), QStringLiteral("c"));

    // No element has ID 7, so the macro is added at the end: three elements become four and the
    // new one sits at index 3.
    m_manager->saveConfig(QStringLiteral("macro"), {{"ID", 7}, {"Name", "appended"}});
    macros = storedProfile("Config 2").value("macro").toArray();
    QCOMPARE(macros.size(), 4);
    QCOMPARE(macros.at(3).toObject().value("ID").toInt(), 7);
}

void tst_MsConfigManager::keySaveOfDeviceFunctionStoresNoParameters()
{
    // For KeyType 55 the KeyInfo passed here is not stored. The later saves of the same KeyID show
    // that parameters appear and vanish with the type.
    m_manager->saveConfig(QStringLiteral("key"),
                          {{"KeyID", 4}, {"KeyType", 55}, {"KeyInfo", QVariantMap{{"Type", 1}, {"SubType", 2}}}});
    m_manager->saveConfig(QStringLiteral("key"), {{"KeyID", 5}, {"KeyType", 2}, {"KeyInfo", QVariantMap{{"KeyCode", 9}}}});
    // KeyID 4 exists already, so its element is replaced where it stands and stays ahead of KeyID
    // 5.
    m_manager->saveConfig(QStringLiteral("key"), {{"KeyID", 4}, {"KeyType", 8}, {"KeyInfo", QVariantMap{{"MacroID", 1}}}});

    // The array is wrapped in an object so that it can be passed to pretty, like the other
    // comparisons.
    QCOMPARE(pretty(QJsonObject{{"key", storedProfile().value("key")}}),
             pretty(json(R"({"key": [{"KeyID": 4, "KeyType": 8, "KeyInfo": {"MacroID": 1}},
                                     {"KeyID": 5, "KeyType": 2, "KeyInfo": {"KeyCode": 9}}]})")));

    // Going back to type 55 must also remove the MacroID stored a moment ago, or the key would
    // carry parameters of its former type.
    m_manager->saveConfig(QStringLiteral("key"),
                          {{"KeyID", 4}, {"KeyType", 55}, {"KeyInfo", QVariantMap{{"Type", 1}, {"SubType", 2}}}});
    QCOMPARE(storedProfile().value("key").toArray().at(0).toObject(), json(R"({"KeyID": 4, "KeyType": 55})"));
    const QVariantList keys = m_manager->loadCurrentConfig(QStringLiteral("key")).value("key").toList();
    // Here KeyCode sits beside KeyID and KeyType instead of inside a KeyInfo map.
    QCOMPARE(keys.value(1).toMap(), QVariantMap({{"KeyID", 5}, {"KeyType", 2}, {"KeyCode", 9}}));
}

void tst_MsConfigManager::sensorModesAreKeptPerReportRate()
{
    // The id is the position in rateVariantList and the modeID is the value there: id 0 with mode
    // 3 and id 1 with mode 2 give 3, 2.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 0}, {"modeID", 3}});
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 1}, {"modeID", 2}});
    QCOMPARE(m_manager->loadConfig(QString()).value("rateVariantList").toList(), QVariantList({3, 2}));

    // An index after a gap is stored but not written back until the gap is known:
    // the mouse would otherwise get mode 0 for the unknown index.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 3}, {"modeID", 5}});
    // The list ends at the first unknown index, so the mode stored for index 3 does not show yet.
    QCOMPARE(m_manager->loadConfig(QString()).value("rateVariantList").toList(), QVariantList({3, 2}));
    // Filling index 2 closes the gap, and the 5 stored earlier for index 3 appears together with
    // the new 1.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 2}, {"modeID", 1}});
    QCOMPARE(m_manager->loadConfig(QString()).value("rateVariantList").toList(), QVariantList({3, 2, 1, 5}));

    // A known index is overwritten in place and its neighbours keep their modes.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 1}, {"modeID", 4}});
    QCOMPARE(m_manager->loadConfig(QString()).value("rateVariantList").toList(), QVariantList({3, 4, 1, 5}));

    // An index the mouse does not have changes nothing.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 40}, {"modeID", 1}});
    // Indices 0 to 3 are the four entries. Index 40 neither adds one nor pads the array up to it.
    QCOMPARE(storedProfile().value("sensorMode").toArray().size(), 4);
}

void tst_MsConfigManager::sensorModeOfEarlierProfileIsKept()
{
    // In this form sensorMode is a single object and not an array with one entry per index.
    writeAll(profilePath("Config 2"), R"({"sensorMode": {"id": 0, "modeID": 4}})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    // The save has to carry the old object over to its own index: mode 4 stays at index 0 and mode
    // 2 joins it at index 1.
    m_manager->saveConfig(QStringLiteral("sensorMode"), {{"id", 1}, {"modeID", 2}});
    QCOMPARE(m_manager->loadConfig(QString()).value("rateVariantList").toList(), QVariantList({4, 2}));
}

void tst_MsConfigManager::readingOneSettingBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("expected");
    // A setting missing from a profile that has content reads as 0. With an empty profile the
    // result is an empty map, as the next test checks.
    QTest::newRow("glassOver missing reads 0") << "glassOver" << QVariantMap{{"GlassOver", 0}};
    QTest::newRow("linear") << "linear" << QVariantMap{{"Linear", 1}};
    QTest::newRow("silentHeight") << "silentHeight" << QVariantMap{{"SilentHeight", 0.5}};
    QTest::newRow("rfStrength") << "rfStrength" << QVariantMap{{"RfStrengthSwitch", 1}};
    QTest::newRow("switchState") << "switchState" << QVariantMap{{"LowPowerSwitch", 1}};
    QTest::newRow("wireless8KSwitch") << "wireless8KSwitch" << QVariantMap{{"Wireless8KSwitch", 0}};
    QTest::newRow("sleepTime") << "sleepTime" << QVariantMap{{"SleepTime", 20}};
    // A single stored object is returned with its own id, here 2, and is not turned into a list.
    QTest::newRow("sensorMode of an earlier profile") << "sensorMode" << QVariantMap{{"id", 2}, {"modeID", 1}};
    // The stored macro has just an ID and a name; reading fills in the remaining fields with their
    // defaults.
    QTest::newRow("macro") << "macro"
                           << QVariantMap{{"macro", QVariantList{QVariantMap{{"ID", 1}, {"Name", "m"}, {"PlayType", 0},
                                                                             {"CycleNumber", 0}, {"IgnoreDelay", false},
                                                                             {"InfoList", QVariantList()}}}}};
    // An unknown key gives no entry at all, so it can be told from a known setting whose value is
    // 0.
    QTest::newRow("unknown key") << "nothing" << QVariantMap();
}

void tst_MsConfigManager::readingOneSettingBack()
{
    QFETCH(QString, key);
    QFETCH(QVariantMap, expected);
    // glassOver and wireless8KSwitch are left out on purpose, for the rows that expect 0.
    writeAll(profilePath("Config 2"), R"({"linear": 1, "silentHeight": 0.5, "rfStrength": 1, "switchState": 1,
        "sleepTime": 20, "sensorMode": {"id": 2, "modeID": 1}, "macro": [{"ID": 1, "Name": "m"}]})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    QCOMPARE(pretty(QJsonObject::fromVariantMap(m_manager->loadCurrentConfig(key))),
             pretty(QJsonObject::fromVariantMap(expected)));
}

void tst_MsConfigManager::wholeProfileOfMissingOrEmptyFileIsEmpty()
{
    QVERIFY(m_manager->loadConfig(QDir(m_root->path()).filePath(QStringLiteral("missing.json"))).isEmpty());
    QVERIFY(m_manager->loadConfig(profilePath("Config 1")).isEmpty());
    // An empty profile yields nothing, not a 0: no value has been stored that could be shown or
    // sent.
    QVERIFY(m_manager->loadCurrentConfig(QStringLiteral("linear")).isEmpty());
    // Valid JSON whose top level is an array counts as a profile without settings.
    writeAll(profilePath("Config 2"), "[1, 2]");
    QVERIFY(m_manager->loadConfig(profilePath("Config 2")).isEmpty());
}

void tst_MsConfigManager::downloadedProfileIsReadFromItsPath()
{
    const QString download = QDir(m_root->path()).filePath(QStringLiteral("download.json"));
    // Array entries hold the mode under sensorModeValue, and their position is the index: one
    // entry with 2 gives the list 2.
    writeAll(download, R"({"deviceName": "KX9PRO", "chipType": 3, "returnRate": 500,
                           "sensorMode": [{"sensorModeValue": 2}]})");
    QCOMPARE(pretty(QJsonObject::fromVariantMap(m_manager->loadConfig(download))),
             pretty(json(R"({"returnRate": 500, "rateVariantList": [2]})")));
    // Reading a download does not touch the current profile.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
}

void tst_MsConfigManager::saveAfterFactoryResetRecreatesProfile()
{
    // Saved before the removal so that the end of the test can show whether the value outlives its
    // file.
    m_manager->saveConfig(QStringLiteral("linear"), {{"linear", 1}});
    ConfigManager::removeDeviceConfigDir();
    DeviceConfigEngine::instance()->waitForWrites(); // the removal is done on the writer's thread
    QVERIFY(!QFileInfo::exists(profilePath("Config 1")));

    m_manager->saveConfig(QStringLiteral("ripple"), {{"ripple", 1}});
    // "linear" is back although its file was deleted, so a save writes the content the manager
    // holds and not only the key just saved.
    QCOMPARE(pretty(storedProfile()),
             pretty(json(R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 1, "ripple": 1})")));
}

void tst_MsConfigManager::fullReadWritesUploadCopyAndAnnouncesIt()
{
    // The spy must exist before the data is handed over, or it could miss the signal.
    QSignalSpy saved(m_manager.get(), &ConfigManager::cloudConfigSaved);
    m_manager->onDeviceData({{"deviceName", "KX9PRO HSDM"}, {"chipType", 3}, {"deviceType", 1}},
                            QStringLiteral("Cloud 1"));

    // Written on the profile writer's thread, announced once it is there.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 60000);
    // The directory takes the manager's device name, KX9PRO, while the file's content keeps the
    // name the device reported, "KX9PRO HSDM".
    const QString upload = QDir(configLocation()).filePath(QStringLiteral("temp/KX9PRO/Cloud 1_upload.json"));
    QCOMPARE(DeviceConfigEngine::instance()->uploadConfigPath(), upload);
    // deviceType was in the device data but does not reach the upload copy.
    QCOMPARE(QJsonDocument::fromJson(readAll(upload)).object(),
             json(R"({"deviceName": "KX9PRO HSDM", "chipType": 3})"));
    // The upload copy is a file of its own, and the current profile is left alone.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
}

void tst_MsConfigManager::refusedUploadNameAnnouncesNothing()
{
    QSignalSpy saved(m_manager.get(), &ConfigManager::cloudConfigSaved);
    // Files are made and written on the profile writer's thread (the profile
    // loaded at the start among them): compare what is on disk once it is done.
    DeviceConfigEngine::instance()->waitForWrites();
    const QStringList before = filesBelow(m_root->path());
    // Both names contain a separator: the first would climb out of the target directory, the
    // second would add a level below it.
    m_manager->onDeviceData({{"deviceName", "KX9PRO"}, {"chipType", 3}}, QStringLiteral("../../x"));
    m_manager->onDeviceData({{"deviceName", "KX9PRO"}, {"chipType", 3}}, QStringLiteral("a/b"));
    QCOMPARE(saved.count(), 0);
    // Waits again, since a file made by mistake would appear only after the writer's thread had
    // run.
    DeviceConfigEngine::instance()->waitForWrites();
    QCOMPARE(filesBelow(m_root->path()), before);
}

void tst_MsConfigManager::refusedProfileNameTakesNoSaves_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("climbs out") << "../../x";
    QTest::newRow("separator") << "a/b";
    // An empty name would otherwise give a file called just ".json".
    QTest::newRow("empty") << "";
}

void tst_MsConfigManager::refusedProfileNameTakesNoSaves()
{
    QFETCH(QString, profile);
    DeviceConfigEngine::instance()->waitForWrites();
    const QStringList before = filesBelow(m_root->path());
    // A true result does not mean that the name was accepted. The refusal shows in what the
    // following save leaves behind.
    QVERIFY(loadProfile(m_manager.get(), profile));
    // After a refused name the save has no target: it must neither create a file nor fall back to
    // the profile loaded before.
    m_manager->saveConfig(QStringLiteral("linear"), {{"linear", 1}});

    DeviceConfigEngine::instance()->waitForWrites();
    QCOMPARE(filesBelow(m_root->path()), before);
    // The profile that was current before keeps its content.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
    // The value was not kept in memory either, so it cannot be offered for write-back.
    QVERIFY(m_manager->loadConfig(QString()).isEmpty());
}

void tst_MsConfigManager::baseRequestsAndIgnoresDeviceData()
{
    PlainManager manager(QStringLiteral("KX9PRO"), 3);
    QSignalSpy requested(&manager, &ConfigManager::requestDeviceData);
    QSignalSpy saved(&manager, &ConfigManager::cloudConfigSaved);

    // The base class only passes the request on as a signal that carries the profile name.
    // Delivering the data is up to whoever listens.
    manager.readDeviceConfig(QStringLiteral("Cloud 2"));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("Cloud 2"));

    manager.onDeviceData({{"deviceName", "KX9PRO"}}, QStringLiteral("Cloud 2"));
    QCOMPARE(saved.count(), 0);
    // The base leaves no trace on disk: not even the directory for upload copies is made.
    QVERIFY(!QFileInfo::exists(QDir(configLocation()).filePath(QStringLiteral("temp"))));
}

// Fault caught: the profile current for mouse A stayed current when mouse B was
// selected, so B's first save (before any load) rewrote A's file with B's
// identity, and B's write-back offered A's profile to B.
void tst_MsConfigManager::saveBeforeAnyLoadStaysWithItsDevice()
{
    // The fixture's manager is dropped so that the registry's managers are the only ones using the
    // engine.
    m_manager.reset();
    PointerCenter* registry = PointerCenter::getInstance();
    registry->createConfigManager(1, QStringLiteral("KX9PRO"), 3, nullptr);
    QVERIFY(loadProfile(registry->getConfigManager(), QStringLiteral("Config 1")));
    registry->getConfigManager()->saveConfig(QStringLiteral("linear"), {{"linear", 1}});
    // Kept as raw bytes so that the later comparison notices any rewrite that changes the file,
    // even one that gives equal JSON.
    const QByteArray profileOfA = readAll(profilePath("Config 1"));
    QCOMPARE(QJsonDocument::fromJson(profileOfA).object(),
             json(R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 1})"));

    // This replaces the first device's manager, so the pointer has to be fetched from the registry
    // again afterwards.
    registry->createConfigManager(1, QStringLiteral("LW760"), 5, nullptr);
    ConfigManager* managerOfB = registry->getConfigManager();
    QCOMPARE(managerOfB->loadConfig(QString()), QVariantMap());
    managerOfB->saveConfig(QStringLiteral("ripple"), {{"ripple", 1}});

    QCOMPARE(readAll(profilePath("Config 1")), profileOfA);
    // Without a load, the manager saves to a profile named after the device itself, LW760.json in
    // the LW760 directory.
    const QString profileOfB = QDir(configLocation()).filePath(QStringLiteral("configs/LW760/LW760.json"));
    QCOMPARE(QJsonDocument::fromJson(readAll(profileOfB)).object(),
             json(R"({"deviceName": "LW760", "chipType": 5, "ripple": 1})"));
    QCOMPARE(managerOfB->loadConfig(QString()), QVariantMap({{"Ripple", 1}}));

    // The registry outlives this test, so its manager is removed here; a first argument of 3
    // leaves it with none.
    registry->createConfigManager(3, QStringLiteral("TZ6"), 0, nullptr);
    // Objects passed to deleteLater wait for this event. Sending it now destroys them while the
    // temporary directory still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fault caught: after a headset (no profile manager) replaced a mouse, the
// internet-café factory reset of the next page removed the mouse's profiles.
void tst_MsConfigManager::releasedProfileIsNoLongerCurrent()
{
    m_manager.reset();
    PointerCenter* registry = PointerCenter::getInstance();
    registry->createConfigManager(1, QStringLiteral("KX9PRO"), 3, nullptr);
    QVERIFY(loadProfile(registry->getConfigManager(), QStringLiteral("Config 1")));
    // Checked first, because the empty path expected later would prove nothing if it had been
    // empty all along.
    QVERIFY(!DeviceConfigEngine::instance()->currentConfigPath().isEmpty());

    registry->createConfigManager(3, QStringLiteral("TZ6"), 0, nullptr);
    QVERIFY(!registry->getConfigManager());
    // With no current profile there is no directory to remove, so the call must leave the mouse's
    // files alone.
    ConfigManager::removeDeviceConfigDir();
    // readAll waits for the writer's thread, so a removal queued by mistake would have happened by
    // now.
    QCOMPARE(readAll(profilePath("Config 1")), QByteArray("{}"));
    QVERIFY(DeviceConfigEngine::instance()->currentConfigPath().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked a second time because destroying the old manager must not bring its path back.
    QVERIFY(DeviceConfigEngine::instance()->currentConfigPath().isEmpty());
}

// Fault caught: a manager that lives on after another took the current profile
// (deleted later, or kept by a page) writing into the other device's file.
void tst_MsConfigManager::replacedManagerWritesOnlyItsOwnProfile()
{
    writeAll(profilePath("Config 2"), R"({"linear": 1})");
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    // A local object, so it is gone before cleanup deletes the directory. From the next line on,
    // the engine has served a second device more recently than the fixture's manager.
    MsConfigManager other(QStringLiteral("LW760"), 5);
    QVERIFY(loadProfile(&other, QStringLiteral("Config 1")));
    const QString otherPath = QDir(configLocation()).filePath(QStringLiteral("configs/LW760/Config 1.json"));

    // Saves through the manager that loaded earlier: the file it writes must follow from the
    // manager and not from the latest load.
    m_manager->saveConfig(QStringLiteral("ripple"), {{"ripple", 1}});
    QCOMPARE(readAll(otherPath), QByteArray("{}"));
    QCOMPARE(storedProfile("Config 2"), json(R"({"deviceName": "KX9PRO", "chipType": 3, "linear": 1, "ripple": 1})"));
    // Each one reads its own profile back, whichever wrote last.
    QCOMPARE(other.loadConfig(QString()), QVariantMap());
    QCOMPARE(m_manager->loadConfig(QString()), QVariantMap({{"Linear", 1}, {"Ripple", 1}}));
}

void tst_MsConfigManager::corruptProfileIsKeptAsBackup()
{
    // Cut off in the middle of an object, so it cannot be parsed although it begins with a
    // readable setting.
    const QByteArray broken = R"({"linear": 1, "dpi": {"CurDpiGear")";
    writeAll(profilePath("Config 2"), broken);
    // Loading still succeeds; the unreadable profile simply counts as empty.
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    QVERIFY(m_manager->loadConfig(QString()).isEmpty());
    m_manager->saveConfig(QStringLiteral("ripple"), {{"ripple", 1}});

    // The backup has the same path with .bak added and holds the broken content byte for byte.
    QCOMPARE(readAll(profilePath("Config 2") + ".bak"), broken);
    // The new profile starts from nothing: the "linear" in the broken text is not salvaged, it
    // survives in the backup alone.
    QCOMPARE(storedProfile("Config 2"), json(R"({"deviceName": "KX9PRO", "chipType": 3, "ripple": 1})"));
}

// The .moc include below is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
KBAY_TEST_GUILESS_MAIN(tst_MsConfigManager)

#include "tst_MsConfigManager.moc"

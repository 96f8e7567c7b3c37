// The keyboard configuration manager on its own: what the pages' saves make of
// the profile file, how stored and downloaded profiles read back as device data,
// the lookups of the read-out, and which files it refuses to read or write.
#include "ConfigTestSupport.h"
#include "DeviceConfigEngine.h"
#include "KbConfigManager.h"
#include "KeyboardProfile.h"
#include "KeyboardProfileTestSupport.h"
#include "ProfileWriteBatch.h"
#include "TestMain.h"
#include "ProfileLoad.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The saves stamp this name into "deviceName", and it is also the folder name below configs/ and
// temp/. The golden text and the path rows of the last test spell it out by hand, so a change here
// has to be made there too.
const QString Device = QStringLiteral("Y700diy-98");

// Builds the path and creates nothing. The location is asked for on every call instead of being
// kept in a constant, because init() moves it to a new folder before each run. The two-argument
// arg() fills both places in one pass, so a "%1" inside a device name would not be substituted
// again.
QString profilePath(const QString& device, const QString& profile)
{
    return QDir(configLocation()).filePath(QStringLiteral("configs/%1/%2.json").arg(device, profile));
}

// Takes the complete file name, unlike profilePath(), which adds ".json" itself. The rows depend
// on the ending: "_download.json" and "_upload.json" in the same folder are expected to be treated
// differently.
QString tempPath(const QString& device, const QString& file)
{
    return QDir(configLocation()).filePath(QStringLiteral("temp/%1/%2").arg(device, file));
}

} // namespace

// Each test works on real files below a temporary configuration folder: it writes a profile as
// bytes, selects it, calls the manager and reads the file back. DeviceConfigEngine is a singleton
// and lives on from one test to the next, so a test has to select its own profile instead of
// relying on what is current. The static readers are fed directly and need no file.
class tst_KbConfigManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name. init() and cleanup() run around every test function and
    // again around every data row, so rows do not see each other's files. A slot ending in _data
    // supplies the rows for the slot of the same name without the ending.
    void init();
    void cleanup();

    void everyGroupFromAnEmptyProfile();
    void batchedSavesAreOneWriteOfTheSameDocument();
    void arrayGroups_data();
    void arrayGroups();
    void emptyKeyOrDataWritesNothing();
    void saveBeforeTheProfileWasSelectedLeavesOtherFiles();
    void nestedLookups_data();
    void nestedLookups();
    void readOut_data();
    void readOut();
    void readOutIsTheUploadCopy();
    void readersAcceptTheirForms_data();
    void readersAcceptTheirForms();
    void loadingFromFiles_data();
    void loadingFromFiles();
    void hostileProfilePathsReadNothing_data();
    void hostileProfilePathsReadNothing();

private:
    // Stores the bytes as the profile "Config 1" of this keyboard and makes it the current one.
    void selectProfile(const QByteArray& content);

    // Declared before the manager, so that the implicit destruction order also removes the manager
    // first and the folder after it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Renewed for every run; one test replaces it halfway to get a manager built while another
    // device's profile is current.
    std::unique_ptr<KbConfigManager> m_manager;
};

// A failed check in init() makes Qt Test skip the test function, so nothing runs against a folder
// that could not be created.
void tst_KbConfigManager::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // QStandardPaths takes the configuration location from this variable on Unix desktops, which
    // keeps the user's own profiles out of the tests. It has to be set before the manager is
    // built, so that a path looked up during construction already lies in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path()));
    // The 2 is the chip type that the saves are expected to stamp as "chipType":2.
    m_manager = std::make_unique<KbConfigManager>(Device, 2);
}

// The manager goes first, so that it is gone before QTemporaryDir deletes the files it works on.
// The environment variable stays set to the deleted folder until the next init() overwrites it.
void tst_KbConfigManager::cleanup()
{
    m_manager.reset();
    m_root.reset();
}

void tst_KbConfigManager::selectProfile(const QByteArray& content)
{
    // The file has to be there before the profile is loaded, so that selecting it finds this
    // content. The bytes are written as given, with their spacing, which lets a test tell an
    // untouched file from one rewritten with the same values. A second call puts the profile back
    // to a known start.
    QVERIFY(writeFileBytes(profilePath(Device, QStringLiteral("Config 1")), content));
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 1")));
}

// Faults caught: a group name spelled as the device spells it ("atmosphere"), an
// object replaced by a merge that keeps old fields, members out of order or in
// another indent, a save without the stamp, a page entry read under the wrong name.
void tst_KbConfigManager::everyGroupFromAnEmptyProfile()
{
    // No file is written beforehand: the profile has to be selectable without one, and the first
    // save then creates it.
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 1")));
    // The entries carry the names the pages use, and the golden text below shows what they become:
    // "ModeID" turns into "modelID", and {"State": 1} into the bare number 1. Several maps leave
    // fields out on purpose, for example the charge light gives just Brightness and R, so that the
    // zeros filled in for the rest are checked as well.
    const QList<QPair<QString, QVariantMap>> saves = {
        {"sleepTime", {{"sleepTime", 5}}},
        {"performanceMode", {{"ModeID", 2}}},
        {"autoSupernucleus", {{"AutoSupernucleus", 1}}},
        {"returnRate", {{"returnRate", 3}}},
        {"curLightModel", {{"ModelID", 4}}},
        {"trendLightModelInfo", {{"ID", 1}, {"Brightness", 3}, {"Speed", 2}, {"ColorType", 1}, {"R", 255}, {"G", 0}, {"B", 9}}},
        {"customLight", {{"ID", 7}, {"Name", "Mine"}, {"Type", 2}, {"Brightness", 80}, {"StartR", 1}, {"StartG", 2},
                         {"StartB", 3}, {"EndR", 255}, {"EndG", 255}, {"EndB", 255}}},
        {"backLightSwitch", {{"State", 1}}},
        {"otherLightSwitch", {{"ChargeLight", 1}}},
        {"curSideLightModel", {{"ModelID", 3}}},
        {"chargeLightModelInfo", {{"Brightness", 4}, {"R", 10}}},
        {"atmoSphereLightModelInfo", {{"Speed", 1}, {"B", 20}}},
        {"sideLightModelInfo", {{"ID", 3}, {"ColorType", 2}}},
        {"key", {{"KeyID", 30}, {"LayoutID", 1}, {"KeyType", 2}, {"KeyInfo", QVariantMap{{"KeyCode", 0x0104}}}}},
        {"globalRTConfigID", {{"ID", 2}}},
        {"globalRTConfigInfo", {{"ID", 1}, {"KeyInfo", QVariantMap{{"TTravel", 20}, {"PSensitivity", 3},
                                                                   {"RSensitivity", 4}, {"RTSwitch", 1}, {"CRTSwitch", 0}}}}},
        {"macro", {{"ID", 0}, {"Name", "Burst"}, {"PlayType", 1}, {"CycleNumber", 2}, {"IgnoreDelay", true},
                   {"InfoList", QVariantList{QVariantMap{{"Type", 1}, {"Action", 1}, {"KeyCode", 4}, {"Delay", 10}}}}}},
        {"TriggerTravel", {{"ID", 12}, {"TTravel", 150}}},
        {"ContRapidTrigger", {{"ID", 12}, {"CRTSwitch", 1}}},
        {"Sensitivity", {{"ID", 12}, {"PSensitivity", 5}, {"RSensitivity", 6}}},
        {"DeadZone", {{"ID", 12}, {"DeadZone", 7}}},
    };
    const QString path = profilePath(Device, QStringLiteral("Config 1"));
    // The file is read again after every save, so each group has to reach the disk at once and not
    // with a later save. The stamp is checked from the first save on, when the profile has nothing
    // else that could have brought it in.
    for (const auto& save : saves) {
        m_manager->saveConfig(save.first, save.second);
        const QJsonObject stored = jsonObject(fileBytes(path));
        // The group name goes into the message, since a bare failure inside the loop would not say
        // which save was lost.
        QVERIFY2(stored.contains(save.first), qPrintable(save.first));
        QCOMPARE(stored.value("deviceName").toString(), Device);
        QCOMPARE(stored.value("chipType").toInt(), 2);
    }
    // QJsonObject keeps its members sorted by key, with capitals before small letters, so
    // "TriggerTravel" stands ahead of "atmoSphereLightModelInfo" whatever the order of the saves.
    // The indent is four spaces and the text ends with a newline, which the raw string includes.
    // Key code 0x0104 appears as 260. The side light object has an "id", while the charge and
    // atmosphere lights have none.
    const QByteArray golden = R"({
    "ContRapidTrigger": [
        {
            "CRTSwitch": 1,
            "ID": 12
        }
    ],
    "DeadZone": [
        {
            "DeadZone": 7,
            "ID": 12
        }
    ],
    "Sensitivity": [
        {
            "ID": 12,
            "PSensitivity": 5,
            "RSensitivity": 6
        }
    ],
    "TriggerTravel": [
        {
            "ID": 12,
            "TTravel": 150
        }
    ],
    "atmoSphereLightModelInfo": {
        "b": 20,
        "brightness": 0,
        "colorType": 0,
        "g": 0,
        "r": 0,
        "speed": 1
    },
    "autoSupernucleus": 1,
    "backLightSwitch": 1,
    "chargeLightModelInfo": {
        "b": 0,
        "brightness": 4,
        "colorType": 0,
        "g": 0,
        "r": 10,
        "speed": 0
    },
    "chipType": 2,
    "curLightModel": 4,
    "curSideLightModel": 3,
    "customLight": [
        {
            "brightness": 80,
            "endB": 255,
            "endG": 255,
            "endR": 255,
            "id": 7,
            "name": "Mine",
            "startB": 3,
            "startG": 2,
            "startR": 1,
            "type": 2
        }
    ],
    "deviceName": "Y700diy-98",
    "globalRTConfigID": 2,
    "globalRTConfigInfo": [
        {
            "ID": 1,
            "KeyInfo": {
                "CRTSwitch": 0,
                "DeadZone": 0,
                "PSensitivity": 3,
                "RSensitivity": 4,
                "RTSwitch": 1,
                "TTravel": 20
            }
        }
    ],
    "key": [
        {
            "KeyID": 30,
            "KeyInfo": {
                "KeyCode": 260
            },
            "KeyType": 2,
            "LayoutID": 1
        }
    ],
    "macro": [
        {
            "CycleNumber": 2,
            "ID": 0,
            "IgnoreDelay": true,
            "InfoList": [
                {
                    "Action": 1,
                    "Delay": 10,
                    "KeyCode": 4,
                    "Type": 1,
                    "X": 0,
                    "Y": 0
                }
            ],
            "Name": "Burst",
            "PlayType": 1
        }
    ],
    "otherLightSwitch": {
        "aumosphereLight": 0,
        "chargeLight": 1,
        "sideLight": 0
    },
    "performanceMode": {
        "modelID": 2
    },
    "returnRate": 3,
    "sideLightModelInfo": {
        "b": 0,
        "brightness": 0,
        "colorType": 2,
        "g": 0,
        "id": 3,
        "r": 0,
        "speed": 0
    },
    "sleepTime": 5,
    "trendLightModelInfo": [
        {
            "b": 9,
            "brightness": 3,
            "colorType": 1,
            "g": 0,
            "id": 1,
            "r": 255,
            "speed": 2
        }
    ]
}
)";
    // The whole text is compared, not the parsed object, so indent, member order and the final
    // newline count too.
    QCOMPARE(QString::fromUtf8(fileBytes(path)), QString::fromUtf8(golden));
}

// Each row gives the complete stored profile, the group to save, the page's data for it, and the
// group as it has to stand afterwards. The expected text covers the group alone, so the device
// stamp does not appear in it.
void tst_KbConfigManager::arrayGroups_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<QByteArray>("group");

    // The field "extra" is unknown to the pages. It sits in the element that is not saved and
    // shows whether the neighbours of a saved element are left as they were.
    const QByteArray trend = R"({"trendLightModelInfo":[{"id":1,"r":1,"extra":9},{"id":2,"r":2}]})";
    // The save names ID 2, so "r" goes from 2 to 50 and the fields not given become 0. The element
    // with id 1 keeps its three fields, and the order of the two stays.
    QTest::newRow("dynamic effect replaced in place, other fields kept")
        << trend << "trendLightModelInfo" << QVariantMap{{"ID", 2}, {"R", 50}}
        << QByteArray(R"([{"extra":9,"id":1,"r":1},{"b":0,"brightness":0,"colorType":0,"g":0,"id":2,"r":50,"speed":0}])");
    QTest::newRow("dynamic effect appended")
        << QByteArray("{}") << "trendLightModelInfo" << QVariantMap{{"ID", 5}}
        << QByteArray(R"([{"b":0,"brightness":0,"colorType":0,"g":0,"id":5,"r":0,"speed":0}])");
    // Effect 1 is a gradient (type 2) without colours, effect 2 a per-key effect (type 1) with one
    // coloured key. The "startR" in effect 2 does not belong to per-key colours and shows whether
    // a colour save leaves unrelated fields in place.
    const QByteArray custom = R"({"customLight":[{"id":1,"type":2,"name":"A"},{"id":2,"type":1,"name":"Keys",)"
                              R"("startR":7,"solidInfoList":[{"keyID":10,"r":1,"g":1,"b":1}]}]})";
    // The "delete" entry turns the save into a removal: the element with the given ID goes, and
    // the other one stays unchanged in the array.
    QTest::newRow("custom effect deleted")
        << custom << "customLight" << QVariantMap{{"ID", 1}, {"delete", true}}
        << QByteArray(R"([{"id":2,"name":"Keys","solidInfoList":[{"b":1,"g":1,"keyID":10,"r":1}],"startR":7,"type":1}])");
    QTest::newRow("deleting an absent id removes nothing")
        << custom << "customLight" << QVariantMap{{"ID", 9}, {"delete", true}}
        << QByteArray(R"([{"id":1,"name":"A","type":2},{"id":2,"name":"Keys","solidInfoList":[{"b":1,"g":1,"keyID":10,"r":1}],"startR":7,"type":1}])");
    // KeyInfo lists the keys that take the one colour given in R, G and B. Key 10 already has an
    // entry and changes from 1,1,1 to 9,8,7 in place; key 11 has none and is appended. Adding a
    // second entry for key 10 would leave two colours for one key.
    QTest::newRow("per-key colours merge by key, gradient and name kept")
        << custom << "customLight"
        << QVariantMap{{"ID", 2}, {"R", 9}, {"G", 8}, {"B", 7}, {"KeyInfo", QVariantList{10, 11}}}
        << QByteArray(R"([{"id":1,"name":"A","type":2},{"id":2,"name":"Keys","solidInfoList":[{"b":7,"g":8,"keyID":10,"r":9},)"
                      R"({"b":7,"g":8,"keyID":11,"r":9}],"startR":7,"type":1}])");
    // ID 0 is an ordinary id here and not a sign for "none". The data has no Type, so the 1 in the
    // expected element follows from the key list being present. The existing effects stay ahead of
    // the new one.
    QTest::newRow("colouring an effect the profile lacks starts a per-key effect")
        << custom << "customLight"
        << QVariantMap{{"ID", 0}, {"Name", "Aurora"}, {"Brightness", 4}, {"R", 9}, {"G", 8}, {"B", 7},
                       {"KeyInfo", QVariantList{3}}}
        << QByteArray(R"([{"id":1,"name":"A","type":2},{"id":2,"name":"Keys","solidInfoList":[{"b":1,"g":1,"keyID":10,"r":1}],)"
                      R"("startR":7,"type":1},{"brightness":4,"id":0,"name":"Aurora","solidInfoList":[{"b":7,"g":8,"keyID":3,"r":9}],"type":1}])");
    // Without KeyInfo the save is treated as a gradient save even for type 1: the start and end
    // colours are written, with zeros where nothing was given, and no "solidInfoList" appears.
    // Name and brightness were not given and are left out instead of being filled with defaults.
    QTest::newRow("new custom effect takes the gradient whatever its type")
        << QByteArray("{}") << "customLight" << QVariantMap{{"ID", 3}, {"Type", 1}, {"StartR", 4}}
        << QByteArray(R"([{"endB":0,"endG":0,"endR":0,"id":3,"startB":0,"startG":0,"startR":4,"type":1}])");

    // One key on layer 0. The following rows save the same KeyID, so the outcome depends on how
    // LayoutID and KeyType are handled.
    const QByteArray keys = R"({"key":[{"KeyID":30,"LayoutID":0,"KeyType":2,"KeyInfo":{"KeyCode":4}}]})";
    // An element is the same only if both KeyID and LayoutID match. Matching by KeyID alone would
    // overwrite the binding of layer 0 with that of layer 1.
    QTest::newRow("a second layer's save keeps the first layer")
        << keys << "key" << QVariantMap{{"KeyID", 30}, {"LayoutID", 1}, {"KeyType", 3}, {"KeyInfo", QVariantMap{{"KeyCode", 5}}}}
        << QByteArray(R"([{"KeyID":30,"KeyInfo":{"KeyCode":4},"KeyType":2,"LayoutID":0},)"
                      R"({"KeyID":30,"KeyInfo":{"KeyCode":5},"KeyType":3,"LayoutID":1}])");
    QTest::newRow("same key and layer replaced")
        << keys << "key" << QVariantMap{{"KeyID", 30}, {"LayoutID", 0}, {"KeyType", 9}, {"KeyInfo", QVariantMap{{"KeyCode", 6}}}}
        << QByteArray(R"([{"KeyID":30,"KeyInfo":{"KeyCode":6},"KeyType":9,"LayoutID":0}])");
    // KeyType 0 changes the type but not KeyInfo: the stored key code stays 4 although the save
    // brings 6.
    QTest::newRow("no function keeps the earlier parameters")
        << keys << "key" << QVariantMap{{"KeyID", 30}, {"LayoutID", 0}, {"KeyType", 0}, {"KeyInfo", QVariantMap{{"KeyCode", 6}}}}
        << QByteArray(R"([{"KeyID":30,"KeyInfo":{"KeyCode":4},"KeyType":0,"LayoutID":0}])");
    // The data gives no LayoutID, which is stored as layer 0. "RelaseTime" is the spelling on both
    // sides of the save, so correcting it in one place would lose the value.
    QTest::newRow("mouse clicks keep their buttons")
        << QByteArray("{}") << "key"
        << QVariantMap{{"KeyID", 1}, {"KeyType", 5},
                       {"KeyInfo", QVariantMap{{"MouseKeyList", QVariantList{1, 2}}, {"SKeyType", 1}, {"ClickCount", 3},
                                               {"PressTime", 20}, {"RelaseTime", 30}}}}
        << QByteArray(R"([{"KeyID":1,"KeyInfo":{"ClickCount":3,"MouseKeyList":[1,2],"PressTime":20,"RelaseTime":30,)"
                      R"("SKeyType":1},"KeyType":5,"LayoutID":0}])");
    // The missing button list is stored as an empty array, and the ClickCount of 3 that came with
    // the data is dropped.
    QTest::newRow("mouse clicks without buttons store no click count")
        << QByteArray("{}") << "key"
        << QVariantMap{{"KeyID", 1}, {"KeyType", 5}, {"KeyInfo", QVariantMap{{"SKeyType", 2}, {"ClickCount", 3}}}}
        << QByteArray(R"([{"KeyID":1,"KeyInfo":{"MouseKeyList":[],"SKeyType":2},"KeyType":5,"LayoutID":0}])");
    // Each sub-key is filtered by its own SKeyType. Type 1 keeps its modifiers and key code, while
    // type 7 leaves an empty object, so that neither its key code 5 nor the type itself is stored.
    QTest::newRow("click and long press keep their sub-key types")
        << QByteArray("{}") << "key"
        << QVariantMap{{"KeyID", 2}, {"KeyType", 10},
                       {"KeyInfo", QVariantMap{{"TimeInterval", 300},
                                               {"SingleClick", QVariantMap{{"SKeyType", 1}, {"ModifyKeyList", QVariantList{224}}, {"KeyCode", 4}}},
                                               {"LongPress", QVariantMap{{"SKeyType", 7}, {"KeyCode", 5}}}}}}
        << QByteArray(R"([{"KeyID":2,"KeyInfo":{"LongPress":{},"SingleClick":{"KeyCode":4,"ModifyKeyList":[224],"SKeyType":1},)"
                      R"("TimeInterval":300},"KeyType":10,"LayoutID":0}])");
    QTest::newRow("key with index only when given")
        << QByteArray("{}") << "key" << QVariantMap{{"KeyID", 3}, {"KeyType", 9}, {"KeyInfo", QVariantMap{{"KeyCode", 40}}}}
        << QByteArray(R"([{"KeyID":3,"KeyInfo":{"KeyCode":40},"KeyType":9,"LayoutID":0}])");
    // The known fields are all set anew, so the missing InfoList becomes an empty array and the
    // old step does not survive under the new name. The unknown field "Extra" is still carried
    // over.
    QTest::newRow("macro replaced whole, steps renewed")
        << QByteArray(R"({"macro":[{"ID":1,"Name":"Old","InfoList":[{"Type":1}],"Extra":1}]})") << "macro"
        << QVariantMap{{"ID", 1}, {"Name", "New"}}
        << QByteArray(R"([{"CycleNumber":0,"Extra":1,"ID":1,"IgnoreDelay":false,"InfoList":[],"Name":"New","PlayType":0}])");
    QTest::newRow("travel of a new key appended")
        << QByteArray(R"({"TriggerTravel":[{"ID":1,"TTravel":10}]})") << "TriggerTravel" << QVariantMap{{"ID", 2}, {"TTravel", 20}}
        << QByteArray(R"([{"ID":1,"TTravel":10},{"ID":2,"TTravel":20}])");
    // The stored group is an object where an array is expected. It is not converted into a first
    // element; the save starts a new array with its own entry.
    QTest::newRow("group of the wrong kind replaced")
        << QByteArray(R"({"DeadZone":{"ID":1}})") << "DeadZone" << QVariantMap{{"ID", 1}, {"DeadZone", 3}}
        << QByteArray(R"([{"DeadZone":3,"ID":1}])");
    // KeyInfo is not merged: the old DeadZone of 5 becomes 0 because the save did not give it, and
    // the unknown "Old" disappears. A merge would leave values in the profile that the page no
    // longer shows.
    QTest::newRow("configuration settings replaced whole")
        << QByteArray(R"({"globalRTConfigInfo":[{"ID":0,"KeyInfo":{"DeadZone":5,"Old":1}}]})") << "globalRTConfigInfo"
        << QVariantMap{{"ID", 0}, {"KeyInfo", QVariantMap{{"TTravel", 1}}}}
        << QByteArray(R"([{"ID":0,"KeyInfo":{"CRTSwitch":0,"DeadZone":0,"PSensitivity":0,"RSensitivity":0,"RTSwitch":0,"TTravel":1}}])");
    // This group is a single object and not an array. The stored "autoSupernucleus" inside it
    // goes, since the save writes the object with "modelID" alone.
    QTest::newRow("performance mode from the device's name of it")
        << QByteArray(R"({"performanceMode":{"modelID":1,"autoSupernucleus":1}})") << "performanceMode"
        << QVariantMap{{"ModelID", 3}} << QByteArray(R"({"modelID":3})");
}

// Faults caught: elements dropped or duplicated, matches on the wrong field, a
// layer's save overwriting another layer, per-key colours of earlier keys lost,
// parameters the keyboard needs to encode a key left out.
void tst_KbConfigManager::arrayGroups()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, key);
    QFETCH(QVariantMap, data);
    QFETCH(QByteArray, group);
    selectProfile(stored);
    m_manager->saveConfig(key, data);
    const QJsonObject profile = jsonObject(fileBytes(profilePath(Device, QStringLiteral("Config 1"))));
    // Most groups here are arrays, but the performance mode is an object, and QJsonDocument needs
    // to be told which. A missing group or a plain number gives "{}" through toObject(), which
    // matches no row and so fails as it should.
    const QJsonValue value = profile.value(key);
    const QByteArray actual = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    QCOMPARE(actual, group);
}

// An empty map or an empty key ends the save before anything is written, while an unknown key goes
// through the usual rewrite.
void tst_KbConfigManager::emptyKeyOrDataWritesNothing()
{
    selectProfile(R"({"sleepTime": 4})");
    const QString path = profilePath(Device, QStringLiteral("Config 1"));
    m_manager->saveConfig(QStringLiteral("sleepTime"), QVariantMap());
    m_manager->saveConfig(QString(), {{"sleepTime", 9}});
    // The stored text has a space after the colon. The byte comparison therefore also notices a
    // file that was rewritten with the same value.
    QCOMPARE(fileBytes(path), QByteArray(R"({"sleepTime": 4})"));
    // A key that names no group still stamps and rewrites the profile.
    m_manager->saveConfig(QStringLiteral("SleepTime"), {{"SleepTime", 9}});
    // "SleepTime" differs from the group "sleepTime" only in its first letter, and the stored 4
    // must stay. The comparison uses the compact form, because the rewritten file has another
    // layout than the stored bytes.
    QCOMPARE(compactJson(jsonObject(fileBytes(path))),
             QByteArray(R"({"chipType":2,"deviceName":"Y700diy-98","sleepTime":4})"));
}

// Faults caught: the saves of one user action written once per save, or into a
// document other than the one the saves one by one give: saves dropped or
// reordered, a travel element patched under the wrong id or appended twice, the
// groups saved between two runs of one group lost; a read during the batch that
// misses its saves.
void tst_KbConfigManager::batchedSavesAreOneWriteOfTheSameDocument()
{
    // The array holds a number between its objects and two elements with ID 7, so a batch that
    // indexes elements by id has to arrive at the same choice as a search through the array.
    const QByteArray stored
        = R"({"TriggerTravel": [{"ID": 5, "TTravel": 90}, 3, {"ID": 7, "TTravel": 80}, {"ID": 7, "TTravel": 70}], "sleepTime": 4})";
    // ID 7 hits the duplicate, and ID 9 is saved twice so that the second save has to find the
    // element the first one appended. The travel save for ID 5 comes after sleepTime and DeadZone,
    // which splits the travel saves into two runs with other groups in between.
    const QVector<QPair<QString, QVariantMap>> saves = {
        {"TriggerTravel", {{"ID", 7}, {"TTravel", 120}}},
        {"TriggerTravel", {{"ID", 9}, {"TTravel", 130}}},
        {"TriggerTravel", {{"ID", 9}, {"TTravel", 140}}},
        {"sleepTime", {{"sleepTime", 6}}},
        {"DeadZone", {{"ID", 5}, {"DeadZone", 11}}},
        {"TriggerTravel", {{"ID", 5}, {"TTravel", 150}}},
        {"Sensitivity", {{"ID", 5}, {"PSensitivity", 3}, {"RSensitivity", 4}}},
        {"key", {{"KeyID", 30}, {"LayoutID", 1}, {"KeyType", 2}, {"KeyInfo", QVariantMap{{"KeyCode", 0x0104}}}}},
        {"ContRapidTrigger", {{"ID", 9}, {"CRTSwitch", 1}}},
    };
    const QString path = profilePath(Device, QStringLiteral("Config 1"));
    // Saved last in both passes; in the batch it follows a read.
    const QVariantMap extra{{"ID", 9}, {"DeadZone", 12}};
    selectProfile(stored);
    for (const auto& save : saves)
        m_manager->saveConfig(save.first, save.second);
    m_manager->saveConfig(QStringLiteral("DeadZone"), extra);
    // The result of the saves without a batch is the reference. The test does not spell out the
    // expected document, so it checks that both ways agree and leaves the content itself to the
    // tests above.
    const QByteArray oneByOne = compactJson(jsonObject(fileBytes(path)));

    selectProfile(stored);
    {
        // The saves are held back for as long as this object lives, and the closing brace of the
        // block ends the batch. The object needs a name: an unnamed temporary would be destroyed
        // at the end of its own statement, before the first save.
        const ProfileWriteBatch batch;
        for (const auto& save : saves)
            m_manager->saveConfig(save.first, save.second);
        // Unchanged bytes show that none of the saves has reached the file yet.
        QCOMPARE(fileBytes(path), stored);
        // The file still says 4, so the 6 can come only from the pending saves. Note the names:
        // the page saves "sleepTime", and the reader hands it back as "SleepTime".
        QCOMPARE(m_manager->loadCurrentConfig(QStringLiteral("sleepTime")).value("SleepTime").toInt(), 6);
        // A save after that read still belongs to the batch.
        m_manager->saveConfig(QStringLiteral("DeadZone"), extra);
        // The read must not have written the pending saves or ended the batch, or this last save
        // would already show in the file.
        QCOMPARE(fileBytes(path), stored);
    }
    // The batch has ended, so the file now has to hold everything, including the save made after
    // the read.
    QCOMPARE(compactJson(jsonObject(fileBytes(path))), oneByOne);
}

// Fault caught: the previous device's profile, still current, rewritten with
// this keyboard's group and stamp.
void tst_KbConfigManager::saveBeforeTheProfileWasSelectedLeavesOtherFiles()
{
    // The other device's profile has the same profile name as the keyboard's, so the device folder
    // is all that tells the two files apart.
    const QString mouseProfile = profilePath(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    const QByteArray mouseBytes = R"({"chipType": 3, "deviceName": "KX9PRO", "sleepTime": 1})";
    QVERIFY(writeFileBytes(mouseProfile, mouseBytes));
    // Set before the new manager is built and once more after it, so that the other device's
    // profile is the current one whatever construction of the new manager or destruction of the
    // old one does to the shared engine.
    DeviceConfigEngine::instance()->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));
    m_manager = std::make_unique<KbConfigManager>(Device, 2);
    DeviceConfigEngine::instance()->setConfigFile(QStringLiteral("KX9PRO"), QStringLiteral("Config 1"));

    m_manager->saveConfig(QStringLiteral("sleepTime"), {{"sleepTime", 9}});
    QCOMPARE(fileBytes(mouseProfile), mouseBytes);
    // The refused save must not be diverted either: not even the keyboard's own folder may come
    // into being.
    QVERIFY(!QFileInfo::exists(QDir(configLocation()).filePath(QStringLiteral("configs/") + Device)));
    // An empty path means the current profile. It belongs to the other device, so the keyboard
    // reads nothing, although the file exists and holds a sleep time.
    QVERIFY(m_manager->loadConfig(QString()).isEmpty());

    // Once its own profile is selected the keyboard saves there.
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 2")));
    m_manager->saveConfig(QStringLiteral("sleepTime"), {{"sleepTime", 9}});
    QCOMPARE(fileBytes(mouseProfile), mouseBytes);
    // Uses another profile name than the other device does, so that a save that mixed up the two
    // selections would leave this file missing.
    QCOMPARE(jsonObject(fileBytes(profilePath(Device, QStringLiteral("Config 2")))).value("sleepTime").toInt(), 9);
}

// The "kind" column chooses the type of the default passed to getNestedValue() and with it the
// form of the result. The expected values are written the way typed() prints them, with quotes
// around text and none around numbers.
void tst_KbConfigManager::nestedLookups_data()
{
    QTest::addColumn<QVariantMap>("root");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // "a" collects one value for every case, and "l" is a list holding a map, which a path of keys
    // cannot enter.
    const QVariantMap root{{"a", QVariantMap{{"n", 5}, {"abc", "abc"}, {"spaces", "   "}, {"padded", " x "},
                                            {"list", QVariantList{1}}, {"empty", QVariantList()}, {"null", QVariant()}}},
                           {"l", QVariantList{QVariantMap{{"n", 1}}}}};
    QTest::newRow("int") << root << QStringList{"a"} << "n" << "int" << "5";
    QTest::newRow("int absent") << root << QStringList{"a"} << "x" << "int" << "-1";
    QTest::newRow("int through a list") << root << QStringList{"l"} << "n" << "int" << "-1";
    // Text that is no number gives 0 and not the default of -1, since the conversion is tried and
    // fails. Null, a list and an absent key give the default.
    QTest::newRow("int of text abc") << root << QStringList{"a"} << "abc" << "int" << "0";
    QTest::newRow("int of null") << root << QStringList{"a"} << "null" << "int" << "-1";
    QTest::newRow("int of a list") << root << QStringList{"a"} << "list" << "int" << "-1";
    // Text made of spaces alone counts as missing, but text with content keeps its surrounding
    // spaces, as the next row shows.
    QTest::newRow("string of spaces") << root << QStringList{"a"} << "spaces" << "string" << "\"default\"";
    QTest::newRow("string padded") << root << QStringList{"a"} << "padded" << "string" << "\" x \"";
    QTest::newRow("list") << root << QStringList{"a"} << "list" << "list" << "[1]";
    // An empty list is treated like an absent one, so a caller cannot tell the two apart.
    QTest::newRow("empty list") << root << QStringList{"a"} << "empty" << "list" << "[-1]";
    // With an empty key the path itself names the result, so this returns the map under "a". With
    // an empty path as well it is the whole root, unless that is empty, which gives the default.
    QTest::newRow("map of empty key") << root << QStringList{"a"} << "" << "map" << typed(root.value("a"));
    QTest::newRow("whole root") << root << QStringList() << "" << "map" << typed(root);
    QTest::newRow("empty root") << QVariantMap() << QStringList() << "" << "map" << "{default:true}";
    QTest::newRow("map of an int") << root << QStringList{"a"} << "n" << "map" << "{default:true}";
}

void tst_KbConfigManager::nestedLookups()
{
    QFETCH(QVariantMap, root);
    QFETCH(QStringList, path);
    QFETCH(QString, key);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QString actual;
    // The defaults -1, "default", [-1] and {default:true} do not occur in the test data, so a
    // returned default cannot be mistaken for a value that was found.
    if (kind == QLatin1String("int"))
        actual = QString::number(getNestedValue(root, path, key, -1));
    else if (kind == QLatin1String("string"))
        actual = typed(getNestedValue(root, path, key, QStringLiteral("default")));
    else if (kind == QLatin1String("list"))
        actual = typed(getNestedValue(root, path, key, QVariantList{-1}));
    else
        actual = typed(getNestedValue(root, path, key, QVariantMap{{"default", true}}));
    QCOMPARE(actual, expected);
}

// Each row is the collected answer of a full read and the exact compact document made of it.
// Device name and chip type are written even when nothing came, as "" and 0.
void tst_KbConfigManager::readOut_data()
{
    QTest::addColumn<QVariantMap>("fullRead");
    QTest::addColumn<QByteArray>("document");
    // Wraps a value the way a successful answer arrives, with code and message beside it. The
    // entry name is "DataMap" for a single record and "DataList" for a list, and the value has to
    // be looked up under it instead of at the top of the answer.
    auto ok = [](const char* entry, const QVariant& value) {
        return QVariantMap{{"code", "1"}, {"msg", "ok"}, {QLatin1String(entry), value}};
    };
    QTest::newRow("nothing delivered") << QVariantMap() << QByteArray(R"({"chipType":0,"deviceName":""})");
    // Each of the three groups is incomplete: the mode lacks its automatic switch, and the 8K
    // switch and the sleep time are -1. Such a group is left out as a whole, so the usable rates 1
    // and 2 are not stored either.
    QTest::newRow("performance without automatic switch, rate without 8K")
        << QVariantMap{{"deviceName", "K"}, {"chipType", 2},
                       {"performanceMode", ok("DataMap", QVariantMap{{"ModeID", 2}})},
                       {"returnRate", ok("DataMap", QVariantMap{{"WirelessReturnRate", 1}, {"Wireless8KSwitch", -1}, {"WiredReturnRate", 2}})},
                       {"sleepTime", ok("DataMap", QVariantMap{{"SleepTime", -1}})}}
        << QByteArray(R"({"chipType":2,"deviceName":"K"})");
    QTest::newRow("versions: blank left out, spaces kept")
        << QVariantMap{{"CurFWVersion", ok("DataMap", QVariantMap{{"Version", "   "}})},
                       {"CurDongleVersion", ok("DataMap", QVariantMap{{"Version", " V2 "}})}}
        << QByteArray(R"({"chipType":0,"deviceName":"","dongleVersion":" V2 "})");
    // Type 1 gets a "solidInfoList" even if no colours came, and its colours carry no "keyID",
    // because a full read gives them by position. Type 2 gets the six gradient values, where
    // StartR 5 and EndB 6 are kept and the other four become 0.
    QTest::newRow("custom effects by type")
        << QVariantMap{{"customLight", ok("DataList", QVariantList{
                            QVariantMap{{"ID", 1}, {"Type", 1}, {"Name", "Keys"}, {"Brightness", 3}},
                            QVariantMap{{"ID", 2}, {"Type", 1}, {"DataList", QVariantList{QVariantMap{{"R", 1}, {"G", 2}, {"B", 3}}}}},
                            QVariantMap{{"ID", 3}, {"Type", 2}, {"StartR", 5}, {"EndB", 6}}})}}
        << QByteArray(R"({"chipType":0,"customLight":[{"brightness":3,"id":1,"name":"Keys","solidInfoList":[],"type":1},)"
                      R"({"brightness":0,"id":2,"name":"","solidInfoList":[{"b":3,"g":2,"r":1}],"type":1},)"
                      R"({"brightness":0,"endB":6,"endG":0,"endR":0,"id":3,"name":"","startB":0,"startG":0,"startR":5,"type":2}],"deviceName":""})");
    // The answer says "AtmosphereLight", the profile "aumosphereLight". The side light stays a
    // list here, and the stray 7 in it becomes a record of zeros instead of being skipped, which
    // keeps the positions of the list.
    QTest::newRow("light switches, side effects as delivered")
        << QVariantMap{{"otherLightSwitch", ok("DataMap", QVariantMap{{"ChargeLight", 1}, {"AtmosphereLight", 0}, {"SideLight", 1}})},
                       {"CurSideLightModel", ok("DataMap", QVariantMap{{"ModelID", 2}})},
                       {"atmosphereLightModelInfo", ok("DataMap", QVariantMap{{"R", 9}})},
                       {"sideLightModelInfo", ok("DataList", QVariantList{QVariantMap{{"ID", 2}, {"Speed", 1}}, 7})}}
        << QByteArray(R"({"atmoSphereLightModelInfo":{"b":0,"brightness":0,"colorType":0,"g":0,"r":9,"speed":0},"chipType":0,)"
                      R"("curSideLightModel":2,"deviceName":"","otherLightSwitch":{"aumosphereLight":0,"chargeLight":1,"sideLight":1},)"
                      R"("sideLightModelInfo":[{"b":0,"brightness":0,"colorType":0,"g":0,"id":2,"r":0,"speed":1},)"
                      R"({"b":0,"brightness":0,"colorType":0,"g":0,"id":0,"r":0,"speed":0}]})");
    // Both delivered configurations claim ID 7, and they are stored as 0 and 1 after their place
    // in the list. The macro's IgnoreDelay stays the number 1 and is not turned into a boolean,
    // which is why the readers have to accept both forms.
    QTest::newRow("configurations numbered by position, macro without steps")
        << QVariantMap{{"globalRTConfigID", ok("DataMap", QVariantMap{{"ID", 1}, {"InfoList", QVariantList{
                            QVariantMap{{"ID", 7}, {"TTravel", 10}}, QVariantMap{{"ID", 7}}}}})},
                       {"macro", ok("DataList", QVariantList{QVariantMap{{"ID", 3}, {"Name", "M"}, {"IgnoreDelay", 1}, {"CycleNumber", 2}}})}}
        << QByteArray(R"({"chipType":0,"deviceName":"","globalRTConfigID":{"CurrentID":1,"InfoList":[)"
                      R"({"CRTSwitch":0,"DeadZone":0,"ID":0,"PSensitivity":0,"RSensitivity":0,"RTSwitch":0,"TTravel":10},)"
                      R"({"CRTSwitch":0,"DeadZone":0,"ID":1,"PSensitivity":0,"RSensitivity":0,"RTSwitch":0,"TTravel":0}]},)"
                      R"("macro":[{"CycleNumber":2,"ID":3,"IgnoreDelay":1,"InfoList":[],"Name":"M","PlayType":0}]})");
    // Every layer becomes an object of its own in the array. A key without function (type 0) is
    // stored without KeyInfo, and the single click of SKeyType 7 becomes an empty object while the
    // long press beside it keeps its key code.
    QTest::newRow("key layers in name order, empty layer left out")
        << QVariantMap{{"key", QVariantMap{
                            {"Win Fn", ok("DataList", QVariantList{QVariantMap{{"KeyID", 1}, {"KeyType", 10}, {"KeyInfo", QVariantMap{
                                {"TimeInterval", 5}, {"SingleClick", QVariantMap{{"SKeyType", 7}}},
                                {"LongPress", QVariantMap{{"SKeyType", 2}, {"KeyCode", 300}}}}}}})},
                            {"Win Default", ok("DataList", QVariantList{QVariantMap{{"KeyID", 1}, {"KeyType", 0}, {"KeyInfo", QVariantMap{{"KeyCode", 0}}}},
                                                                        QVariantMap{{"KeyID", 2}, {"KeyType", 5}, {"KeyInfo", QVariantMap{{"SKeyType", 2}}}}})},
                            {"Mac Default", ok("DataList", QVariantList())}}}}
        << QByteArray(R"({"chipType":0,"deviceName":"","key":[{"Win Default":[{"KeyID":1,"KeyType":0},)"
                      R"({"KeyID":2,"KeyInfo":{"MouseKeyList":[],"SKeyType":2},"KeyType":5}]},)"
                      R"({"Win Fn":[{"KeyID":1,"KeyInfo":{"LongPress":{"KeyCode":300,"SKeyType":2},"SingleClick":{},"TimeInterval":5},"KeyType":10}]}]})");
    // The layer holds a number instead of an answer and is dropped, but the group itself was
    // delivered, so "key" is written as an empty array.
    QTest::newRow("key map of no layers")
        << QVariantMap{{"key", QVariantMap{{"Win Default", 3}}}} << QByteArray(R"({"chipType":0,"deviceName":"","key":[]})");
}

// Faults caught: a group written from a failed or partial read, values read from
// the wrong level, layers or lists out of order, the read-out's own spellings.
void tst_KbConfigManager::readOut()
{
    QFETCH(QVariantMap, fullRead);
    QFETCH(QByteArray, document);
    QCOMPARE(compactJson(KeyboardProfile::fromFullRead(fullRead)), document);
}

void tst_KbConfigManager::readOutIsTheUploadCopy()
{
    // The spy has to be connected before the data is handed over, or a signal sent during the call
    // would be missed.
    QSignalSpy saved(m_manager.get(), &ConfigManager::cloudConfigSaved);
    m_manager->onDeviceData({{"deviceName", Device}, {"chipType", 2}}, QStringLiteral("Cloud A"));
    // Allows for a file that is written after the call has returned. The wait ends as soon as the
    // count is reached, so the long limit matters only on a slow machine or a failure.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 60000);
    QCOMPARE(fileBytes(tempPath(Device, QStringLiteral("Cloud A_upload.json"))),
             QByteArray("{\n    \"chipType\": 2,\n    \"deviceName\": \"Y700diy-98\"\n}\n"));
    // Without data and without a name the copy is still written, and the device name takes the
    // place of the profile name in the file name.
    m_manager->onDeviceData({}, QString());
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 60000);
    QVERIFY(QFileInfo::exists(tempPath(Device, Device + QStringLiteral("_upload.json"))));
    // Neither the current profile nor its cache takes the read-out.
    QVERIFY(!QFileInfo::exists(QDir(configLocation()).filePath(QStringLiteral("configs"))));
}

// The profile has two sources, the pages' saves and the copy of a full read, and they store some
// groups in different forms. The whole-profile reader and the single-group reader do not accept
// the same forms, so many rows come in pairs that show the same profile through each.
void tst_KbConfigManager::readersAcceptTheirForms_data()
{
    QTest::addColumn<QByteArray>("profile");
    // "device": the whole profile for the keyboard write; otherwise the group key.
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("expected");

    // The forms of a full read: the rate and the active configuration are objects, and the
    // automatic switch sits inside the performance mode. The 3 in the configuration list is there
    // to show how an element that is no object is read.
    const QByteArray forms = R"({"returnRate":{"wirelessReturnRate":2,"wireless8KSwitch":1,"wiredReturnRate":4},)"
                             R"("performanceMode":{"modelID":2,"autoSupernucleus":1},)"
                             R"("globalRTConfigID":{"CurrentID":1,"InfoList":[{"ID":0,"TTravel":5},3]}})";
    QTest::newRow("read-out forms, whole profile")
        << forms << "device"
        << R"({AutoSupernucleus:1,PerformanceModelID:2,WiredReturnRate:4,Wireless8KSwitch:1,WirelessReturnRate:2,)"
           R"(globalRTConfigID:1,globalRTInfoList:[{ID:0,KeyInfo:{CRTSwitch:0,DeadZone:0,PSensitivity:0,RSensitivity:0,RTSwitch:0,TTravel:5}},)"
           R"({ID:0,KeyInfo:{CRTSwitch:0,DeadZone:0,PSensitivity:0,RSensitivity:0,RTSwitch:0,TTravel:0}}]})";
    // The single-group reader expects a plain number here. It reads the object as rate 0 with the
    // 8K switch at -1 instead of picking up the values inside.
    QTest::newRow("read-out rate, one group") << forms << "returnRate"
                                              << "{WiredReturnRate:0,Wireless8KSwitch:-1,WirelessReturnRate:0}";
    QTest::newRow("read-out mode, one group") << forms << "performanceMode" << "{PerformanceModelID:2}";
    QTest::newRow("automatic switch only at the top") << forms << "autoSupernucleus" << "{AutoSupernucleus:0}";
    QTest::newRow("read-out configuration, one group") << forms << "globalRTConfigID" << "{globalRTConfigID:0}";

    // The forms the pages save. A plain rate of 3 stands for both the wired and the wireless rate,
    // and the null sleep time counts as present and reads as 0.
    const QByteArray saved = R"({"returnRate":3,"performanceMode":{"modelID":2},"autoSupernucleus":1,"globalRTConfigID":2,"sleepTime":null})";
    QTest::newRow("saved forms, whole profile")
        << saved << "device"
        << "{AutoSupernucleus:1,PerformanceModelID:2,SleepTime:0,WiredReturnRate:3,Wireless8KSwitch:-1,WirelessReturnRate:3,"
           "globalRTConfigID:0,globalRTInfoList:[]}";
    QTest::newRow("saved rate, one group") << saved << "returnRate"
                                           << "{WiredReturnRate:3,Wireless8KSwitch:-1,WirelessReturnRate:3}";
    // The plain number is understood here and gives 2, whereas the whole-profile reader above
    // looks for the object form and gives 0 with an empty list.
    QTest::newRow("saved configuration, one group") << saved << "globalRTConfigID" << "{globalRTConfigID:2}";

    // QJsonValue::toInt() converts neither fractions nor text, so 2.5 is not rounded and "5" is
    // not parsed.
    QTest::newRow("numbers: fraction and text read as 0")
        << QByteArray(R"({"sleepTime":2.5,"curLightModel":"5"})") << "device" << "{CurLightModel:0,SleepTime:0}";
    // A group missing from a profile that has other content reads as 0. From a completely empty
    // profile the result is empty instead, as a later row shows, so the two cases can be told
    // apart.
    QTest::newRow("group absent from the profile, one group")
        << QByteArray(R"({"sleepTime":5,"chipType":3})") << "curLightModel" << "{CurLightModel:0}";
    QTest::newRow("group keys are case-sensitive") << QByteArray(R"({"sleepTime":5})") << "SleepTime" << "{}";
    QTest::newRow("no setting in the device information") << QByteArray(R"({"sleepTime":5,"chipType":3})") << "chipType" << "{}";
    QTest::newRow("empty profile, one group") << QByteArray("{}") << "sleepTime" << "{}";
    QTest::newRow("empty profile, whole") << QByteArray("{}") << "device" << "{}";

    // Side light: the saved object, or the current side mode's element of a full
    // read; never a record of zeros.
    QTest::newRow("side light object")
        << QByteArray(R"({"sideLightModelInfo":{"id":2,"r":9}})") << "device"
        << "{SideLightModelInfo:{B:0,Brightness:0,ColorType:0,G:0,ID:2,R:9,Speed:0}}";
    // The current mode 2 picks the element whose "id" is 2 and not the one at index 2, which would
    // lie beyond the end of this list.
    const QByteArray sides = R"({"curSideLightModel":2,"sideLightModelInfo":[{"id":1,"r":1},{"id":2,"r":2,"speed":3}]})";
    QTest::newRow("side light of a full read, whole")
        << sides << "device" << "{CurSideLightModel:2,SideLightModelInfo:{B:0,Brightness:0,ColorType:0,G:0,ID:2,R:2,Speed:3}}";
    QTest::newRow("side light of a full read, one group")
        << sides << "sideLightModelInfo" << "{SideLightModelInfo:{B:0,Brightness:0,ColorType:0,G:0,ID:2,R:2,Speed:3}}";
    QTest::newRow("side light of a full read without the current mode")
        << QByteArray(R"({"sideLightModelInfo":[{"id":1,"r":1}]})") << "device" << "{}";

    // Per-key colours: with the key where a page saved them, by position where a
    // full read wrote them.
    const QByteArray custom = R"({"customLight":[{"id":1,"type":1,"name":"K","brightness":3,"r":4,)"
                              R"("solidInfoList":[{"keyID":10,"r":1,"g":2,"b":3},{"r":5,"g":6,"b":7},4]},)"
                              R"({"id":2,"type":2,"brightness":9,"startR":1,"endB":2},5]})";
    // The first colour has its key and the second has none, so KeyID appears just in the first;
    // the 4 in the colour list and the 5 in the effect list are skipped.
    QTest::newRow("custom effects, whole")
        << custom << "device"
        << R"({customLightModelInfo:[{Brightness:3,ID:1,Name:"K",SolidInfoList:[{B:3,G:2,KeyID:10,R:1},{B:7,G:6,R:5}],Type:1},)"
           R"({Brightness:9,EndB:2,EndG:0,EndR:0,ID:2,Name:"",StartB:0,StartG:0,StartR:1,Type:2}]})";
    // For a per-key effect this reader returns the effect's own colour, R 4 with G and B as 0, in
    // place of brightness and key colours. The gradient effect reads the same both ways.
    QTest::newRow("custom effects, one group")
        << custom << "customLight"
        << R"({customLightModelInfo:[{B:0,G:0,ID:1,Name:"K",R:4,Type:1},)"
           R"({Brightness:9,EndB:2,EndG:0,EndR:0,ID:2,Name:"",StartB:0,StartG:0,StartR:1,Type:2}]})";

    // Macros: "IgnoreDelay" as a page saved it (boolean) and as a full read wrote it (0/1).
    const QByteArray macros = R"({"macro":[{"ID":1,"IgnoreDelay":true,"Name":"A"},{"ID":2,"IgnoreDelay":1,"InfoList":[{"Type":1},7]},)"
                              R"({"ID":3,"IgnoreDelay":0},"x"]})";
    // One expectation serves both readers. The missing fields become 0 or empty, the 7 among the
    // steps and the "x" among the macros are skipped, and IgnoreDelay comes out as a boolean from
    // true, 1 and 0 alike.
    const QString macroMaps = R"({macro:[{CycleNumber:0,ID:1,IgnoreDelay:true,InfoList:[],Name:"A",PlayType:0},)"
                              R"({CycleNumber:0,ID:2,IgnoreDelay:true,InfoList:[{Action:0,Delay:0,KeyCode:0,Type:1,X:0,Y:0}],Name:"",PlayType:0},)"
                              R"({CycleNumber:0,ID:3,IgnoreDelay:false,InfoList:[],Name:"",PlayType:0}]})";
    QTest::newRow("macros, whole") << macros << "device" << macroMaps;
    QTest::newRow("macros, one group") << macros << "macro" << macroMaps;

    // Keys: saved entries and the layer objects of a full read.
    const QByteArray keys = R"({"key":[{"KeyID":5,"KeyType":2,"LayoutID":1,"KeyInfo":{"KeyCode":30}},)"
                            R"({"Mac Default":[{"KeyID":1,"KeyType":5,"KeyInfo":{"MouseKeyList":[1],"SKeyType":1,"ClickCount":2}}],)"
                            R"("Win Default":[{"KeyID":2,"KeyType":11,"KeyInfo":{"SingleClick":{"SKeyType":1,"ModifyKeyList":[224],"KeyCode":4},)"
                            R"("LongPress":{"KeyCode":4,"ModifyKeyList":[1]}}}]},)"
                            R"({"KeyID":6,"KeyType":1,"KeyInfo":{"SkeyType":3,"KeyCodeList":[4,5]}},{"KeyID":7,"KeyType":15,"KeyInfo":{"KeyCode":1}},{},9]})";
    // Layer objects are kept as layers, with their keys converted. "SkeyType" in the profile is
    // accepted and comes out as SKeyType 3. The long press has no sub-key type, so it reads as
    // type 0 and loses its modifier list. The empty object becomes a key of zeros, while the
    // number 9 is skipped.
    QTest::newRow("keys, whole")
        << keys << "device"
        << R"({key:[{KeyID:5,KeyInfo:{KeyCode:30},KeyType:2,LayoutID:1},)"
           R"({Mac Default:[{KeyID:1,KeyInfo:{ClickCount:2,MouseKeyList:[1],PressTime:0,RelaseTime:0,SKeyType:1},KeyType:5}],)"
           R"(Win Default:[{KeyID:2,KeyInfo:{LongPress:{KeyCode:4,SKeyType:0},SingleClick:{KeyCode:4,ModifyKeyList:[224],SKeyType:1},TimeInterval:0},KeyType:11}]},)"
           R"({KeyID:6,KeyInfo:{KeyCodeList:[4,5],ModifyKeyList:[],SKeyType:3},KeyType:1,LayoutID:0},)"
           R"({KeyID:7,KeyInfo:{},KeyType:15,LayoutID:0},{KeyID:0,KeyInfo:{},KeyType:0,LayoutID:0}]})";
    // The single-group reader does not look into layer objects: the one in second place has no
    // KeyID of its own and reads as a key of zeros. The saved entries come out as they do above.
    QTest::newRow("keys, one group")
        << keys << "key"
        << R"({key:[{KeyID:5,KeyInfo:{KeyCode:30},KeyType:2,LayoutID:1},{KeyID:0,KeyInfo:{},KeyType:0,LayoutID:0},)"
           R"({KeyID:6,KeyInfo:{KeyCodeList:[4,5],ModifyKeyList:[],SKeyType:3},KeyType:1,LayoutID:0},)"
           R"({KeyID:7,KeyInfo:{},KeyType:15,LayoutID:0},{KeyID:0,KeyInfo:{},KeyType:0,LayoutID:0}]})";

    // Arrays walked element by element or objects only.
    QTest::newRow("non-objects: skipped or read as zeros")
        << QByteArray(R"({"trendLightModelInfo":[5,{"id":2}],"TriggerTravel":[7],"triggerInfoList":[1],"customLightModel":[{"r":1},2]})")
        << "device"
        << "{TriggerTravel:[{ID:0,TTravel:0}],customLightModel:[{B:0,G:0,R:1}],"
           "trendLightModelInfo:[{B:0,Brightness:0,ColorType:0,G:0,ID:2,R:0,Speed:0}],"
           "triggerInfoList:[{CRTSwitch:0,DeadZone:0,PSensitivity:0,RSensitivity:0,RTSwitch:0,TTravel:0}]}";
    QTest::newRow("read-out only groups are no single group")
        << QByteArray(R"({"triggerInfoList":[{"TTravel":1}],"customLightModel":[{"r":1}]})") << "triggerInfoList" << "{}";
    // "aumosphereLight" is read back under the device's name AtmosphereLight, and the switch that
    // the profile lacks is reported as 0.
    QTest::newRow("other lights, travel groups")
        << QByteArray(R"({"otherLightSwitch":{"chargeLight":1,"aumosphereLight":2},"Sensitivity":[{"ID":3,"PSensitivity":4}],)"
                      R"("globalRTConfigInfo":[{"ID":1,"KeyInfo":{"DeadZone":2}}]})")
        << "device"
        << "{AtmosphereLight:2,ChargeLight:1,Sensitivity:[{ID:3,PSensitivity:4,RSensitivity:0}],SideLight:0,"
           "globalRTConfigInfo:[{ID:1,KeyInfo:{CRTSwitch:0,DeadZone:2,PSensitivity:0,RSensitivity:0,RTSwitch:0,TTravel:0}}]}";
}

// Faults caught: a form a reader does not know turned into a wrong value instead
// of zeros, an int handed out as text or a flag as a number, list elements that
// carry entries into each other, layer objects written as key zero.
void tst_KbConfigManager::readersAcceptTheirForms()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, reader);
    QFETCH(QString, expected);
    const QJsonObject object = jsonObject(profile);
    QVariantMap result;
    // "device" is a word of this test and no group name. The result starts empty, so an expected
    // "{}" means that the reader added nothing, which is different from a group read as zeros.
    if (reader == QLatin1String("device"))
        result = KbConfigManager::profileToDeviceData(object);
    else
        KbConfigManager::readProfileGroup(reader, result, object);
    QCOMPARE(typed(result), expected);
}

// "select" tells whether the stored file is made the current profile. The last row has a valid
// file but leaves it unselected, so finding the file is not enough to have it read.
void tst_KbConfigManager::loadingFromFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("wholeProfile");
    QTest::addColumn<QString>("sleepGroup");
    QTest::newRow("stored profile") << QByteArray(R"({"sleepTime": 5})") << true << "{SleepTime:5}" << "{SleepTime:5}";
    QTest::newRow("empty object") << QByteArray("{}") << true << "{}" << "{}";
    QTest::newRow("array") << QByteArray("[]") << true << "{}" << "{}";
    QTest::newRow("not JSON") << QByteArray("{\"sleepTime\": ") << true << "{}" << "{}";
    QTest::newRow("no profile selected") << QByteArray(R"({"sleepTime": 5})") << false << "{}" << "{}";
}

// Faults caught: unreadable or missing files read as a profile, a reader that
// caches instead of reading the file anew.
void tst_KbConfigManager::loadingFromFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, select);
    QFETCH(QString, wholeProfile);
    QFETCH(QString, sleepGroup);
    QVERIFY(writeFileBytes(profilePath(Device, QStringLiteral("Config 1")), content));
    if (select)
        QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 1")));
    QCOMPARE(typed(m_manager->loadConfig(QString())), wholeProfile);
    QCOMPARE(typed(m_manager->loadCurrentConfig(QStringLiteral("sleepTime"))), sleepGroup);
    // The rows whose file gave no sleep time are finished here, since the check that follows needs
    // a value to change. The row without a selection passes this line and is stopped by the next
    // condition.
    if (select && !sleepGroup.contains(QLatin1String("5")))
        return;
    if (select) {
        // The first read returned 5. After this save the second one has to return 7, which a value
        // kept from the first read would not.
        m_manager->saveConfig(QStringLiteral("sleepTime"), {{"sleepTime", 7}});
        QCOMPARE(typed(m_manager->loadCurrentConfig(QStringLiteral("sleepTime"))), QStringLiteral("{SleepTime:7}"));
    }
}

void tst_KbConfigManager::hostileProfilePathsReadNothing_data()
{
    // The path below the configuration location ("temp/..." or "configs/..."),
    // "outside:" below the test's own folder, "relative:" as given.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("read");
    // The one path that may be read: it lies in this keyboard's folder below temp/ and has the
    // ending of a download. Each of the other rows breaks at least one of these conditions, or
    // meets them by name alone.
    QTest::newRow("downloaded profile of this keyboard") << "temp/Y700diy-98/Cloud_download.json" << true;
    QTest::newRow("upload copy") << "temp/Y700diy-98/Cloud_upload.json" << false;
    QTest::newRow("another device's download") << "temp/KX9PRO/Cloud_download.json" << false;
    QTest::newRow("the current profile") << "configs/Y700diy-98/Config 1.json" << false;
    // The text starts with the allowed folder, but resolves to configs/Y700diy-98/Config 1.json. A
    // comparison of the beginning of the path without resolving it would let this through.
    QTest::newRow("climbing out of the folder") << "temp/Y700diy-98/../../configs/Y700diy-98/Config 1.json" << false;
    // Here the ending is right as well, so the resolved folder is the only thing that gives the
    // path away.
    QTest::newRow("climbing out, download name") << "temp/Y700diy-98/../KX9PRO/Cloud_download.json" << false;
    QTest::newRow("profile outside the configuration") << "outside:Cloud_download.json" << false;
    // Name and folder are right for both links, and only the target lies elsewhere: one outside
    // the configuration, the other at the current profile. The links have to be followed before
    // the folder is compared.
    QTest::newRow("link to a file outside") << "temp/Y700diy-98/Link_download.json" << false;
    QTest::newRow("link to the profile") << "temp/Y700diy-98/Profile_download.json" << false;
    QTest::newRow("relative name") << "relative:Cloud_download.json" << false;
}

// Faults caught: a path from outside the download folder read and written to the
// keyboard (another device's or any file of the user), a link followed out of it.
void tst_KbConfigManager::hostileProfilePathsReadNothing()
{
    QFETCH(QString, where);
    QFETCH(bool, read);
    // The same readable profile is stored in every place the absolute paths lead to. An empty
    // result therefore means that the path was refused, not that the file was missing or unusable.
    const QByteArray profile = R"({"sleepTime": 5})";
    const QString outside = m_root->filePath(QStringLiteral("Cloud_download.json"));
    for (const QString& file : {tempPath(Device, QStringLiteral("Cloud_download.json")),
                                tempPath(Device, QStringLiteral("Cloud_upload.json")),
                                tempPath(QStringLiteral("KX9PRO"), QStringLiteral("Cloud_download.json")),
                                profilePath(Device, QStringLiteral("Config 1")), outside})
        QVERIFY(writeFileBytes(file, profile));
    // The first argument is the existing file and the second the link to create. The loop above
    // has already written the targets and, with them, the folder the links go into.
    QVERIFY(QFile::link(outside, tempPath(Device, QStringLiteral("Link_download.json"))));
    QVERIFY(QFile::link(profilePath(Device, QStringLiteral("Config 1")),
                        tempPath(Device, QStringLiteral("Profile_download.json"))));
    QString path;
    // The prefixes are cut off by their length, 8 characters for "outside:" and 9 for "relative:",
    // so renaming one means changing the number too.
    if (where.startsWith(QLatin1String("outside:")))
        path = m_root->filePath(where.mid(8));
    else if (where.startsWith(QLatin1String("relative:")))
        path = where.mid(9);
    else
        path = configLocation() + QLatin1Char('/') + where;
    // loadConfig() reports a refusal as an empty map, which makes emptiness the whole check; the
    // values of an accepted profile are covered by the reader tests.
    QCOMPARE(m_manager->loadConfig(path).isEmpty(), !read);
}

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included here, after the class definition it refers to.
KBAY_TEST_GUILESS_MAIN(tst_KbConfigManager)
#include "tst_KbConfigManager.moc"

// Keyboard profiles on simulated keyboards through the real pipeline: what the
// pages saved goes back to a fresh keyboard as it was set on the first, and a
// full read uploaded and downloaded again writes a fresh keyboard into the same
// state, group by group. Both run on the plain keyboard class and on the
// Telink class the program makes for the demo's Y700diy-98, every group changed
// from the factory image before the trip.
#include "DeviceConfigEngine.h"
#include "DeviceFactory.h"
#include "KbConfigManager.h"
#include "KeyBoard.h"
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "SimKeyboard.h"
#include "SimScenario.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ProfileLoad.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString Model = QStringLiteral("Y700diy-98");
constexpr quint16 Y700diy98Wired = 0x4805;

// The keyboard classes the round trips run on: the plain keyboard class on the
// generic simulated keyboard, and the Telink class the program makes for the
// Y700diy-98 on the chip keyboard the demo scenario declares (side, charge and
// atmosphere lights, no performance modes, no trigger travel).
enum class Kind { Plain, Telink };

QJsonObject demoKeyboardEntry()
{
    QFile file(QStringLiteral(KBAY_DEMO_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        if (entry.toObject().value(QStringLiteral("name")).toString() == Model)
            return entry.toObject();
    }
    return QJsonObject();
}

} // namespace

namespace KeyboardProfileRoundTripTest {

class OpenKeyboard
{
public:
    OpenKeyboard(PipelineRig& rig, Kind kind, const QString& serial)
    {
        if (kind == Kind::Plain) {
            auto plain = std::make_shared<SimKeyboard>(0x24AE, Y700diy98Wired, serial, 0xFF, SimKeyboard::Options());
            plain->setProductName(serial);
            plain->addInterface(2, {0x0E, 0x02});
            sim = plain;
            keyboard = std::make_unique<KeyBoard>(Model, QStringLiteral("wired"));
        } else {
            QJsonObject entry = demoKeyboardEntry();
            entry.insert(QStringLiteral("serial"), serial);
            sim = std::dynamic_pointer_cast<SimKeyboard>(SimScenario::createDevice(entry));
            keyboard.reset(DeviceFactory::getDevice(Model, QStringLiteral("wired")));
        }
        if (sim)
            rig.backend.addDevice(sim);
    }
    bool open()
    {
        if (!sim || !keyboard)
            return false;
        QSignalSpy opened(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
        keyboard->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                             QStringLiteral("wired"));
        return opened.wait(TestWait::Ms);
    }

    std::shared_ptr<SimKeyboard> sim;
    std::unique_ptr<BaseDevice> keyboard;
};

} // namespace KeyboardProfileRoundTripTest

namespace {

using DeviceCall = std::function<bool(BaseDevice*, const QVariantMap&)>;

// What a page does: the device call, then the save of the same values under
// the group's key. Every value differs from the keyboard's factory image.
struct PageSetting
{
    QString key;
    QVariantMap data;
    DeviceCall write;
    QList<Kind> kinds = {Kind::Plain, Kind::Telink};
    // False where only a full read carries the setting: the model's keyboard
    // class offers no per-key travel, so no page saves it and no write task takes it.
    bool pageSaves = true;
};

DeviceCall mapCall(bool (BaseDevice::*op)(QVariantMap))
{
    return [op](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data); };
}

DeviceCall intCall(bool (BaseDevice::*op)(int), const char* entry)
{
    return [op, entry](BaseDevice* d, const QVariantMap& data) { return (d->*op)(data.value(entry).toInt()); };
}

QVariantMap lighting(int brightness, int speed, int colorType, int r, int g, int b)
{
    return {{"Brightness", brightness}, {"Speed", speed}, {"ColorType", colorType}, {"R", r}, {"G", g}, {"B", b}};
}

QVariantMap withEntries(QVariantMap map, const QVariantMap& more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantMap macroStep(int type, int action, int keyCode, int delay)
{
    return {{"Type", type}, {"Action", action}, {"KeyCode", keyCode}, {"Delay", delay}, {"X", 0}, {"Y", 0}};
}

QList<PageSetting> pageSettings()
{
    auto key = [](int id, int layer, int type, const QVariantMap& info) {
        return PageSetting{QStringLiteral("key"),
                           {{"KeyID", id}, {"LayoutID", layer}, {"KeyType", type}, {"KeyInfo", info}},
                           mapCall(&BaseDevice::setKeyNotCache)};
    };
    auto click = [](int subKeyType, int keyCode, const QVariantList& modifiers = {}) {
        QVariantMap action{{"SKeyType", subKeyType}, {"KeyCode", keyCode}};
        if (subKeyType == 1)
            action.insert("ModifyKeyList", modifiers);
        return action;
    };
    auto clickOrHold = [](int interval, const QVariantMap& single, const QVariantMap& hold) {
        return QVariantMap{{"TimeInterval", interval}, {"SingleClick", single}, {"LongPress", hold}};
    };
    const Kind plain = Kind::Plain;
    const Kind telink = Kind::Telink;
    const QVariantMap perKeyEffect{{"ID", 2},          {"Name", "Mine"}, {"Type", 1},     {"Brightness", 80},
                                   {"StartR", 255},    {"StartG", 255},  {"StartB", 255}, {"EndR", 255},
                                   {"EndG", 255},      {"EndB", 255}};
    return {
        {QStringLiteral("sleepTime"), {{"sleepTime", 20}}, intCall(&BaseDevice::setSleepTime, "sleepTime")},
        {QStringLiteral("performanceMode"), {{"ModeID", 1}}, intCall(&BaseDevice::setPerformanceMode, "ModeID"), {plain}},
        {QStringLiteral("returnRate"), {{"returnRate", 2}},
         [](BaseDevice* d, const QVariantMap& data) { return d->setReturnRate(-1, data.value("returnRate").toInt()); }},
        {QStringLiteral("TriggerTravel"), {{"ID", 30}, {"TTravel", 15}},
         [](BaseDevice* d, const QVariantMap& data) { return d->setTriggerTravelNoCache({data}); }, {plain}, false},
        // Every key type with parameters of its own, on both layers of the model.
        key(30, 0, 5, {{"MouseKeyList", QVariantList{1}}, {"SKeyType", 1}, {"ClickCount", 3}, {"PressTime", 20},
                       {"RelaseTime", 30}}),
        key(31, 1, 5, {{"MouseKeyList", QVariantList{2}}, {"SKeyType", 0}}),
        key(30, 1, 10, clickOrHold(300, click(1, 4, {224}), click(2, 0x0105))),
        key(45, 0, 10, clickOrHold(250, click(3, 9), click(4, 10))),
        key(44, 0, 11, clickOrHold(200, click(0, 5), click(3, 6))),
        key(46, 1, 11, clickOrHold(400, click(2, 0x0107), click(1, 11, {225, 226}))),
        key(44, 1, 3, {{"KeyCode", 7}}),
        key(2, 1, 2, {{"KeyCode", 0x0104}}),
        // The lighting page: the effect, a dynamic effect, a new per-key effect
        // coloured twice (the second colouring keeps the first one's other keys),
        // the keyboard's own per-key effect coloured and the gradient effect edited.
        {QStringLiteral("curLightModel"), {{"ModelID", 103}}, intCall(&BaseDevice::changeCurLightModel, "ModelID")},
        {QStringLiteral("trendLightModelInfo"), withEntries(lighting(2, 4, 0, 200, 10, 20), {{"ID", 105}}),
         mapCall(&BaseDevice::updateTrendLightModeInfo)},
        {QStringLiteral("customLight"), perKeyEffect, mapCall(&BaseDevice::addCustomLightModeInfo)},
        {QStringLiteral("customLight"), {{"ID", 2}, {"R", 255}, {"G", 0}, {"B", 0}, {"KeyInfo", QVariantList{3, 4, 5}}},
         mapCall(&BaseDevice::updateCustomLightMode)},
        {QStringLiteral("customLight"), {{"ID", 2}, {"R", 0}, {"G", 0}, {"B", 200}, {"KeyInfo", QVariantList{5, 6}}},
         mapCall(&BaseDevice::updateCustomLightMode)},
        // The effect the keyboard came with, coloured: the page names it as the keyboard does.
        {QStringLiteral("customLight"),
         {{"ID", 0}, {"Name", "Aurora"}, {"Type", 1}, {"Brightness", 4}, {"R", 1}, {"G", 99}, {"B", 2},
          {"KeyInfo", QVariantList{0, 7, 8}}},
         mapCall(&BaseDevice::updateCustomLightMode)},
        {QStringLiteral("customLight"),
         {{"ID", 1}, {"Name", "Dusk"}, {"Type", 2}, {"StartR", 1}, {"StartG", 2}, {"StartB", 3}, {"EndR", 4},
          {"EndG", 5}, {"EndB", 6}},
         mapCall(&BaseDevice::updateCustomLightModeInfo)},
        // The Telink keyboard's own lights; no page saves them, the group keys take them.
        {QStringLiteral("backLightSwitch"), {{"State", 0}}, intCall(&BaseDevice::setBacklightSwitch, "State"), {telink}},
        {QStringLiteral("otherLightSwitch"), {{"ChargeLight", 1}, {"AtmosphereLight", 0}, {"SideLight", 0}},
         intCall(&BaseDevice::setSidelightSwitch, "SideLight"), {telink}},
        {QStringLiteral("curSideLightModel"), {{"ModelID", 1}}, intCall(&BaseDevice::changeCurSideLightModel, "ModelID"),
         {telink}},
        {QStringLiteral("sideLightModelInfo"), withEntries(lighting(4, 2, 0, 10, 20, 30), {{"ID", 1}}),
         mapCall(&BaseDevice::updateSideeLightModeInfo), {telink}},
        {QStringLiteral("chargeLightModelInfo"), lighting(1, 4, 0, 1, 2, 3),
         mapCall(&BaseDevice::updateChargeLightModeInfo), {telink}},
        {QStringLiteral("atmoSphereLightModelInfo"), lighting(5, 1, 1, 7, 8, 9),
         mapCall(&BaseDevice::updateAtmosphereLightModeInfo), {telink}},
        // The macro editor: a new macro that ignores its delays and the factory one edited.
        {QStringLiteral("macro"),
         {{"ID", 1}, {"Name", "Burst"}, {"PlayType", 2}, {"CycleNumber", 3}, {"IgnoreDelay", true},
          {"InfoList", QVariantList{macroStep(0, 1, 5, 0), macroStep(2, 0, 0, 50), macroStep(0, 0, 5, 0),
                                    macroStep(2, 0, 0, 120), macroStep(0, 1, 6, 0), macroStep(0, 0, 6, 0)}}},
         mapCall(&BaseDevice::setMacro)},
        {QStringLiteral("macro"),
         {{"ID", 0}, {"Name", "Copy B"}, {"PlayType", 1}, {"CycleNumber", 2}, {"IgnoreDelay", false},
          {"InfoList", QVariantList{macroStep(0, 1, 5, 0), macroStep(2, 0, 0, 300), macroStep(0, 0, 5, 0)}}},
         mapCall(&BaseDevice::setMacro)},
    };
}

QList<PageSetting> pageSettings(Kind kind, bool pageSaved)
{
    QList<PageSetting> settings;
    for (const PageSetting& setting : pageSettings()) {
        if (setting.kinds.contains(kind) && (setting.pageSaves || !pageSaved))
            settings.append(setting);
    }
    return settings;
}

// The group of a full read that shows a saved group.
QString readGroupOf(const QString& savedGroup)
{
    return savedGroup == QLatin1String("TriggerTravel") ? QStringLiteral("triggerInfoList") : savedGroup;
}

// The keyboard write takes no task for the other-light switches: the loader
// hands them on, and the keyboard keeps its own.
const QStringList groupsNotWritten = {QStringLiteral("otherLightSwitch")};

QString configLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QJsonObject readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray compactJson(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

// Where two values first differ, named by its path (a group, a layer, an element);
// empty when they are equal.
QString firstDifference(const QJsonValue& actual, const QJsonValue& expected, const QString& path)
{
    if (actual == expected)
        return QString();
    if (actual.isArray() && expected.isArray() && actual.toArray().size() == expected.toArray().size()) {
        const QJsonArray actualArray = actual.toArray();
        const QJsonArray expectedArray = expected.toArray();
        for (int i = 0; i < expectedArray.size(); ++i) {
            const QString inner = firstDifference(actualArray.at(i), expectedArray.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!inner.isEmpty())
                return inner;
        }
    }
    if (actual.isObject() && expected.isObject() && actual.toObject().keys() == expected.toObject().keys()) {
        const QJsonObject actualObject = actual.toObject();
        const QJsonObject expectedObject = expected.toObject();
        for (const QString& name : expectedObject.keys()) {
            const QString inner = firstDifference(actualObject.value(name), expectedObject.value(name), path + QLatin1Char('.') + name);
            if (!inner.isEmpty())
                return inner;
        }
    }
    return QStringLiteral("%1: %2 != %3")
        .arg(path, QString::fromUtf8(compactJson(actual)).left(400), QString::fromUtf8(compactJson(expected)).left(400));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_KeyboardProfileRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readOutOfTheFactoryKeyboard();
    void readOutOfTheTelinkKeyboard();
    void pageSavesWriteAFreshKeyboard_data();
    void pageSavesWriteAFreshKeyboard();
    void uploadedAndDownloadedProfileWritesAFreshKeyboard_data();
    void uploadedAndDownloadedProfileWritesAFreshKeyboard();

private:
    bool openKeyboards(Kind kind);
    QJsonObject uploadCopy(KeyboardProfileRoundTripTest::OpenKeyboard& keyboard, const QString& name);
    void writeTo(KeyboardProfileRoundTripTest::OpenKeyboard& keyboard, const QVariantMap& data, int writeType);
    void compareGroups(const QJsonObject& actual, const QJsonObject& expected);
    void verifyChanged(const QJsonObject& changed, const QJsonObject& factory, const QList<PageSetting>& settings);
    static QJsonObject expectedAfterWrite(QJsonObject changed, const QJsonObject& factory);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<PipelineRig> m_rig;
    std::unique_ptr<KeyboardProfileRoundTripTest::OpenKeyboard> m_first;
    std::unique_ptr<KeyboardProfileRoundTripTest::OpenKeyboard> m_fresh;
    std::unique_ptr<ReadDataHandler> m_reader;
    std::unique_ptr<KbConfigManager> m_manager;
};

void tst_KeyboardProfileRoundTrip::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path()));
    m_rig = std::make_unique<PipelineRig>();
    m_reader = std::make_unique<ReadDataHandler>();
    m_manager = std::make_unique<KbConfigManager>(Model, 2);
    connect(m_reader.get(), &ReadDataHandler::emitReadDeviceData, m_manager.get(), &KbConfigManager::onDeviceData);
}

void tst_KeyboardProfileRoundTrip::cleanup()
{
    m_manager.reset();
    m_reader.reset();
    m_fresh.reset();
    m_first.reset();
    m_rig.reset();
    m_root.reset();
}

bool tst_KeyboardProfileRoundTrip::openKeyboards(Kind kind)
{
    m_first = std::make_unique<KeyboardProfileRoundTripTest::OpenKeyboard>(*m_rig, kind, QStringLiteral("FIRSTKB"));
    m_fresh = std::make_unique<KeyboardProfileRoundTripTest::OpenKeyboard>(*m_rig, kind, QStringLiteral("FRESHKB"));
    return m_first->open() && m_fresh->open();
}

QJsonObject tst_KeyboardProfileRoundTrip::uploadCopy(KeyboardProfileRoundTripTest::OpenKeyboard& keyboard,
                                                     const QString& name)
{
    m_reader->setDevice(keyboard.keyboard.get());
    QSignalSpy saved(m_manager.get(), &ConfigManager::cloudConfigSaved);
    m_reader->readDeviceData(name);
    // The copy is written on the profile writer's thread and announced after.
    if (saved.isEmpty())
        saved.wait(60000);
    if (saved.count() != 1)
        return QJsonObject();
    return readFile(QDir(configLocation()).filePath(QStringLiteral("temp/%1/%2_upload.json").arg(Model, name)));
}

void tst_KeyboardProfileRoundTrip::writeTo(KeyboardProfileRoundTripTest::OpenKeyboard& keyboard, const QVariantMap& data,
                                           int writeType)
{
    m_reader->setDevice(keyboard.keyboard.get());
    QSignalSpy errors(m_reader.get(), &ReadDataHandler::writeDataError);
    QSignalSpy progress(m_reader.get(), &ReadDataHandler::writeProgressChanged);
    m_reader->writeDeviceData(data, writeType);
    while (m_reader->processNext()) {
    }
    QCOMPARE(errors.count(), 0);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void tst_KeyboardProfileRoundTrip::compareGroups(const QJsonObject& actual, const QJsonObject& expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (const QString& group : expected.keys()) {
        const QString difference = firstDifference(actual.value(group), expected.value(group), group);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// A round trip proves nothing for a group the first keyboard still holds as it
// left the factory: every group a setting touched must differ from the fresh
// keyboard's own state.
void tst_KeyboardProfileRoundTrip::verifyChanged(const QJsonObject& changed, const QJsonObject& factory,
                                                 const QList<PageSetting>& settings)
{
    for (const PageSetting& setting : settings) {
        const QString group = readGroupOf(setting.key);
        QVERIFY2(changed.contains(group), qPrintable(group));
        QVERIFY2(changed.value(group) != factory.value(group), qPrintable(group + QStringLiteral(" unchanged")));
    }
}

QJsonObject tst_KeyboardProfileRoundTrip::expectedAfterWrite(QJsonObject changed, const QJsonObject& factory)
{
    for (const QString& group : groupsNotWritten) {
        if (factory.contains(group))
            changed.insert(group, factory.value(group));
    }
    return changed;
}

// Faults caught: a full read that stops at a group the keyboard cannot answer,
// groups under the device's names instead of the profile's, layers missing.
void tst_KeyboardProfileRoundTrip::readOutOfTheFactoryKeyboard()
{
    QVERIFY(openKeyboards(Kind::Plain));
    const QJsonObject profile = uploadCopy(*m_first, QStringLiteral("Cloud A"));
    QJsonObject settings = profile;
    settings.remove(QStringLiteral("key"));
    settings.remove(QStringLiteral("triggerInfoList"));
    // The light and macro groups in the profile's own spelling.
    QCOMPARE(compactJson(settings.take(QStringLiteral("macro"))),
             QByteArray(R"([[{"CycleNumber":1,"ID":0,"IgnoreDelay":0,"InfoList":[{"Action":1,"Delay":0,"KeyCode":4,)"
                        R"("Type":0,"X":0,"Y":0},{"Action":0,"Delay":100,"KeyCode":0,"Type":2,"X":0,"Y":0},)"
                        R"({"Action":0,"Delay":0,"KeyCode":4,"Type":0,"X":0,"Y":0}],"Name":"Copy A","PlayType":1}]])"));
    const QJsonArray trends = settings.take(QStringLiteral("trendLightModelInfo")).toArray();
    QCOMPARE(trends.size(), 12);
    QCOMPARE(compactJson(trends.last()),
             QByteArray(R"([{"b":48,"brightness":5,"colorType":1,"g":32,"id":111,"r":17,"speed":1}])"));
    QJsonArray custom = settings.take(QStringLiteral("customLight")).toArray();
    QCOMPARE(custom.size(), 2);
    QJsonObject solid = custom.at(0).toObject();
    QCOMPARE(solid.take(QStringLiteral("solidInfoList")).toArray().size(), 132);
    QCOMPARE(compactJson(solid), QByteArray(R"([{"brightness":4,"id":0,"name":"Aurora","type":1}])"));
    QCOMPARE(compactJson(custom.at(1)),
             QByteArray(R"([{"brightness":3,"endB":0,"endG":0,"endR":255,"id":1,"name":"LightModel1","startB":0,)"
                        R"("startG":255,"startR":0,"type":2}])"));
    QCOMPARE(QJsonDocument(settings).toJson(QJsonDocument::Compact),
             QByteArray(R"({"chipType":2,"curLightModel":100,"deviceName":"Y700diy-98","fwVersion":"V1.0",)"
                        R"("performanceMode":{"autoSupernucleus":0,"modelID":0},)"
                        R"("returnRate":{"wiredReturnRate":3,"wireless8KSwitch":0,"wirelessReturnRate":3},"sleepTime":10})"));
    const QJsonArray layers = profile.value(QStringLiteral("key")).toArray();
    QCOMPARE(layers.size(), 2);
    QCOMPARE(layers.at(0).toObject().keys(), QStringList{"Win Default"});
    QCOMPARE(layers.at(1).toObject().keys(), QStringList{"Win Fn"});
    const QJsonArray fnLayer = layers.at(1).toObject().value(QStringLiteral("Win Fn")).toArray();
    QCOMPARE(fnLayer.size(), 78); // the keys of the model's layout
    // The factory records: the Fn layer's key codes are moved by one.
    QCOMPARE(compactJson(fnLayer.at(0)),
             QByteArray(R"([{"KeyID":1,"KeyInfo":{"KeyCodeList":[6],"ModifyKeyList":[],"SkeyType":0},"KeyType":1}])"));
    const QJsonArray defaultLayer = layers.at(0).toObject().value(QStringLiteral("Win Default")).toArray();
    QCOMPARE(compactJson(defaultLayer.at(0)),
             QByteArray(R"([{"KeyID":1,"KeyInfo":{"KeyCodeList":[5],"ModifyKeyList":[],"SkeyType":0},"KeyType":1}])"));
    QCOMPARE(profile.value(QStringLiteral("triggerInfoList")).toArray().size(), SimKeyboard::Keys);
}

// Faults caught: the Telink keyboard's own lights missing from the copy or under
// the device's names ("atmosphereLightModelInfo", "CurSideLightModel"), its side
// light effects not kept as the array of the read, groups it does not support
// written as -1 or zeros.
void tst_KeyboardProfileRoundTrip::readOutOfTheTelinkKeyboard()
{
    QVERIFY(openKeyboards(Kind::Telink));
    const QJsonObject profile = uploadCopy(*m_first, QStringLiteral("Cloud T"));
    // No performance modes and no trigger groups on the Telink keyboard.
    QCOMPARE(profile.keys(),
             (QStringList{"atmoSphereLightModelInfo", "backLightSwitch", "chargeLightModelInfo", "chipType", "curLightModel",
                          "curSideLightModel", "customLight", "deviceName", "fwVersion", "key", "macro",
                          "otherLightSwitch", "returnRate", "sideLightModelInfo", "sleepTime", "trendLightModelInfo"}));
    QJsonObject lights;
    for (const char* group : {"atmoSphereLightModelInfo", "backLightSwitch", "chargeLightModelInfo", "curSideLightModel",
                              "otherLightSwitch"})
        lights.insert(QLatin1String(group), profile.value(QLatin1String(group)));
    QCOMPARE(QJsonDocument(lights).toJson(QJsonDocument::Compact),
             QByteArray(R"({"atmoSphereLightModelInfo":{"b":0,"brightness":2,"colorType":0,"g":255,"r":0,"speed":3},)"
                        R"("backLightSwitch":1,)"
                        R"("chargeLightModelInfo":{"b":128,"brightness":4,"colorType":1,"g":0,"r":255,"speed":1},)"
                        R"("curSideLightModel":2,"otherLightSwitch":{"aumosphereLight":0,"chargeLight":1,"sideLight":1}})"));
    const QJsonArray sideLights = profile.value(QStringLiteral("sideLightModelInfo")).toArray();
    QCOMPARE(sideLights.size(), 4);
    QCOMPARE(compactJson(sideLights.last()),
             QByteArray(R"([{"b":48,"brightness":3,"colorType":1,"g":32,"id":3,"r":48,"speed":3}])"));
    QCOMPARE(profile.value(QStringLiteral("fwVersion")).toString(), QStringLiteral("V1.0.12"));
}

void tst_KeyboardProfileRoundTrip::pageSavesWriteAFreshKeyboard_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("plain keyboard") << Kind::Plain;
    QTest::newRow("Telink keyboard") << Kind::Telink;
}

// Faults caught: a saved group the loader does not hand back, a layer's save
// that overwrote another layer, key parameters lost on the way (the buttons of
// a mouse click, the sub-key types of click-or-hold), per-key colours of an
// earlier colouring dropped, the side light effect written as zeros.
void tst_KeyboardProfileRoundTrip::pageSavesWriteAFreshKeyboard()
{
    QFETCH(Kind, kind);
    QVERIFY(openKeyboards(kind));
    const QJsonObject factory = uploadCopy(*m_fresh, QStringLiteral("Factory"));
    QVERIFY(!factory.isEmpty());
    QVERIFY(loadProfile(m_manager.get(), QStringLiteral("Config 1")));
    const QList<PageSetting> settings = pageSettings(kind, true);
    for (const PageSetting& setting : settings) {
        QVERIFY2(setting.write(m_first->keyboard.get(), setting.data), qPrintable(setting.key));
        m_manager->saveConfig(setting.key, setting.data);
    }
    const QJsonObject first = uploadCopy(*m_first, QStringLiteral("First"));
    verifyChanged(first, factory, settings);
    const QVariantMap data = m_manager->loadConfig(QString());
    QVERIFY(!data.isEmpty());
    writeTo(*m_fresh, data, 1);
    compareGroups(uploadCopy(*m_fresh, QStringLiteral("Fresh")), expectedAfterWrite(first, factory));
}

void tst_KeyboardProfileRoundTrip::uploadedAndDownloadedProfileWritesAFreshKeyboard_data()
{
    pageSavesWriteAFreshKeyboard_data();
}

// Faults caught: a read-out form the loader reads as zeros (the report rate
// object, layer objects of the keys, "IgnoreDelay" as 0 or 1, the side light
// effects as an array, colours without key ids), a group of the copy that no
// write task takes.
void tst_KeyboardProfileRoundTrip::uploadedAndDownloadedProfileWritesAFreshKeyboard()
{
    QFETCH(Kind, kind);
    QVERIFY(openKeyboards(kind));
    const QJsonObject factory = uploadCopy(*m_fresh, QStringLiteral("Factory"));
    const QList<PageSetting> settings = pageSettings(kind, false);
    for (const PageSetting& setting : settings)
        QVERIFY2(setting.write(m_first->keyboard.get(), setting.data), qPrintable(setting.key));
    const QJsonObject first = uploadCopy(*m_first, QStringLiteral("Cloud B"));
    verifyChanged(first, factory, settings);

    // The account subsystem stores the downloaded content under the download name.
    const QString upload = QDir(configLocation()).filePath(QStringLiteral("temp/%1/Cloud B_upload.json").arg(Model));
    const QString download = QDir(configLocation()).filePath(QStringLiteral("temp/%1/Cloud B_download.json").arg(Model));
    QVERIFY(QFile::copy(upload, download));
    const QVariantMap data = m_manager->loadConfig(download);
    QVERIFY(data.contains(QStringLiteral("key")));
    writeTo(*m_fresh, data, 0);
    compareGroups(uploadCopy(*m_fresh, QStringLiteral("Fresh")), expectedAfterWrite(first, factory));
}

KBAY_TEST_MAIN(tst_KeyboardProfileRoundTrip)
#include "tst_KeyboardProfileRoundTrip.moc"

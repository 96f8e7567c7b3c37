// Keyboard profiles on simulated keyboards through the real pipeline: what the
// pages saved goes back to a fresh keyboard as it was set on the first, and a
// full read uploaded and downloaded again writes a fresh keyboard into the same
// state, group by group.
#include "DeviceConfigEngine.h"
#include "KbConfigManager.h"
#include "KeyBoard.h"
#include "PipelineRig.h"
#include "ReadDataHandler.h"
#include "SimKeyboard.h"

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

class OpenKeyboard
{
public:
    OpenKeyboard(PipelineRig& rig, const QString& serial)
    {
        sim = std::make_shared<SimKeyboard>(0x24AE, Y700diy98Wired, serial, 0xFF, SimKeyboard::Options());
        sim->setProductName(serial);
        sim->addInterface(2, {0x0E, 0x02});
        rig.backend.addDevice(sim);
        keyboard = std::make_unique<KeyBoard>(Model, QStringLiteral("wired"));
    }
    bool open()
    {
        QSignalSpy opened(keyboard.get(), &BaseDevice::emitOpenDeviceSucceed);
        keyboard->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                             QStringLiteral("wired"));
        return opened.wait(5000);
    }

    std::shared_ptr<SimKeyboard> sim;
    std::unique_ptr<KeyBoard> keyboard;
};

// What the pages write: the device call and the same values as the page saves them.
struct PageSetting
{
    QString key;
    QVariantMap data;
};

QList<PageSetting> pageSettings()
{
    auto key = [](int id, int layer, int type, const QVariantMap& info) {
        return PageSetting{QStringLiteral("key"),
                           {{"KeyID", id}, {"LayoutID", layer}, {"KeyType", type}, {"KeyInfo", info}}};
    };
    return {
        {QStringLiteral("sleepTime"), {{"sleepTime", 20}}},
        {QStringLiteral("performanceMode"), {{"ModeID", 1}}},
        {QStringLiteral("returnRate"), {{"returnRate", 2}}},
        // Mouse clicks on the default layer, click-or-hold on the Fn layer of the same key.
        key(30, 0, 5, {{"MouseKeyList", QVariantList{1}}, {"SKeyType", 1}, {"ClickCount", 3}, {"PressTime", 20},
                       {"RelaseTime", 30}}),
        key(30, 1, 10, {{"TimeInterval", 300},
                        {"SingleClick", QVariantMap{{"SKeyType", 1}, {"ModifyKeyList", QVariantList{224}}, {"KeyCode", 4}}},
                        {"LongPress", QVariantMap{{"SKeyType", 2}, {"KeyCode", 0x0105}}}}),
        key(44, 0, 11, {{"TimeInterval", 200},
                        {"SingleClick", QVariantMap{{"SKeyType", 0}, {"KeyCode", 5}}},
                        {"LongPress", QVariantMap{{"SKeyType", 3}, {"KeyCode", 6}}}}),
        key(44, 1, 3, {{"KeyCode", 7}}),
        key(2, 1, 2, {{"KeyCode", 0x0104}}),
    };
}

bool applyToKeyboard(BaseDevice* device, const PageSetting& setting)
{
    if (setting.key == QLatin1String("sleepTime"))
        return device->setSleepTime(setting.data.value("sleepTime").toInt());
    if (setting.key == QLatin1String("performanceMode"))
        return device->setPerformanceMode(setting.data.value("ModeID").toInt());
    if (setting.key == QLatin1String("returnRate"))
        return device->setReturnRate(-1, setting.data.value("returnRate").toInt());
    return device->setKeyNotCache(setting.data);
}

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

QByteArray compact(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_KeyboardProfileRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readOutOfTheFactoryKeyboard();
    void pageSavesWriteAFreshKeyboard();
    void uploadedAndDownloadedProfileWritesAFreshKeyboard();

private:
    QJsonObject uploadCopy(OpenKeyboard& keyboard, const QString& name);
    void writeTo(OpenKeyboard& keyboard, const QVariantMap& data, int writeType);
    void compareGroups(const QJsonObject& actual, const QJsonObject& expected);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<PipelineRig> m_rig;
    std::unique_ptr<OpenKeyboard> m_first;
    std::unique_ptr<OpenKeyboard> m_fresh;
    std::unique_ptr<ReadDataHandler> m_reader;
    std::unique_ptr<KbConfigManager> m_manager;
};

void tst_KeyboardProfileRoundTrip::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path()));
    m_rig = std::make_unique<PipelineRig>();
    m_first = std::make_unique<OpenKeyboard>(*m_rig, QStringLiteral("FIRSTKB"));
    m_fresh = std::make_unique<OpenKeyboard>(*m_rig, QStringLiteral("FRESHKB"));
    QVERIFY(m_first->open());
    QVERIFY(m_fresh->open());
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

QJsonObject tst_KeyboardProfileRoundTrip::uploadCopy(OpenKeyboard& keyboard, const QString& name)
{
    m_reader->setDevice(keyboard.keyboard.get());
    QSignalSpy saved(m_manager.get(), &ConfigManager::cloudConfigSaved);
    m_reader->readDeviceData(name);
    if (saved.count() != 1)
        return QJsonObject();
    return readFile(QDir(configLocation()).filePath(QStringLiteral("temp/%1/%2_upload.json").arg(Model, name)));
}

void tst_KeyboardProfileRoundTrip::writeTo(OpenKeyboard& keyboard, const QVariantMap& data, int writeType)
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
        if (group == QLatin1String("key")) {
            // Layer by layer, so that a difference names its layer.
            const QJsonArray actualLayers = actual.value(group).toArray();
            const QJsonArray expectedLayers = expected.value(group).toArray();
            QCOMPARE(actualLayers.size(), expectedLayers.size());
            for (int i = 0; i < expectedLayers.size(); ++i)
                QVERIFY2(actualLayers.at(i) == expectedLayers.at(i),
                         qPrintable(QStringLiteral("layer %1: %2").arg(i).arg(QString::fromUtf8(compact(actualLayers.at(i))).left(400))));
            continue;
        }
        QVERIFY2(actual.value(group) == expected.value(group),
                 qPrintable(group + QStringLiteral(": ") + QString::fromUtf8(compact(actual.value(group)))
                            + QStringLiteral(" != ") + QString::fromUtf8(compact(expected.value(group)))));
    }
}

// Faults caught: a full read that stops at a group the keyboard cannot answer,
// groups under the device's names instead of the profile's, layers missing.
void tst_KeyboardProfileRoundTrip::readOutOfTheFactoryKeyboard()
{
    const QJsonObject profile = uploadCopy(*m_first, QStringLiteral("Cloud A"));
    QJsonObject settings = profile;
    settings.remove(QStringLiteral("key"));
    settings.remove(QStringLiteral("triggerInfoList"));
    // The light and macro groups in the profile's own spelling.
    QCOMPARE(compact(settings.take(QStringLiteral("macro"))),
             QByteArray(R"([[{"CycleNumber":1,"ID":0,"IgnoreDelay":0,"InfoList":[{"Action":1,"Delay":0,"KeyCode":4,)"
                        R"("Type":0,"X":0,"Y":0},{"Action":0,"Delay":100,"KeyCode":0,"Type":2,"X":0,"Y":0},)"
                        R"({"Action":0,"Delay":0,"KeyCode":4,"Type":0,"X":0,"Y":0}],"Name":"Copy A","PlayType":1}]])"));
    const QJsonArray trends = settings.take(QStringLiteral("trendLightModelInfo")).toArray();
    QCOMPARE(trends.size(), 12);
    QCOMPARE(compact(trends.last()),
             QByteArray(R"([{"b":48,"brightness":5,"colorType":1,"g":32,"id":111,"r":17,"speed":1}])"));
    QJsonArray custom = settings.take(QStringLiteral("customLight")).toArray();
    QCOMPARE(custom.size(), 2);
    QJsonObject solid = custom.at(0).toObject();
    QCOMPARE(solid.take(QStringLiteral("solidInfoList")).toArray().size(), 132);
    QCOMPARE(compact(solid), QByteArray(R"([{"brightness":4,"id":0,"name":"Aurora","type":1}])"));
    QCOMPARE(compact(custom.at(1)),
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
    QCOMPARE(compact(fnLayer.at(0)),
             QByteArray(R"([{"KeyID":1,"KeyInfo":{"KeyCodeList":[6],"ModifyKeyList":[],"SkeyType":0},"KeyType":1}])"));
    const QJsonArray defaultLayer = layers.at(0).toObject().value(QStringLiteral("Win Default")).toArray();
    QCOMPARE(compact(defaultLayer.at(0)),
             QByteArray(R"([{"KeyID":1,"KeyInfo":{"KeyCodeList":[5],"ModifyKeyList":[],"SkeyType":0},"KeyType":1}])"));
    QCOMPARE(profile.value(QStringLiteral("triggerInfoList")).toArray().size(), SimKeyboard::Keys);
}

// Faults caught: a saved group the loader does not hand back, a layer's save
// that overwrote another layer, key parameters lost on the way (the buttons of
// a mouse click, the sub-key types of click-or-hold).
void tst_KeyboardProfileRoundTrip::pageSavesWriteAFreshKeyboard()
{
    m_manager->loadConfigFile(QStringLiteral("Config 1"));
    for (const PageSetting& setting : pageSettings()) {
        QVERIFY2(applyToKeyboard(m_first->keyboard.get(), setting), qPrintable(setting.key));
        m_manager->saveConfig(setting.key, setting.data);
    }
    const QVariantMap data = m_manager->loadConfig(QString());
    QVERIFY(!data.isEmpty());
    writeTo(*m_fresh, data, 1);
    compareGroups(uploadCopy(*m_fresh, QStringLiteral("Fresh")), uploadCopy(*m_first, QStringLiteral("First")));
}

// Faults caught: a read-out form the loader reads as zeros (the report rate
// object, layer objects of the keys), a group of the copy that no write task takes.
void tst_KeyboardProfileRoundTrip::uploadedAndDownloadedProfileWritesAFreshKeyboard()
{
    for (const PageSetting& setting : pageSettings())
        QVERIFY2(applyToKeyboard(m_first->keyboard.get(), setting), qPrintable(setting.key));
    QVERIFY(m_first->keyboard->setTriggerTravelNoCache({QVariantMap{{"ID", 30}, {"TTravel", 15}}}));
    const QJsonObject first = uploadCopy(*m_first, QStringLiteral("Cloud B"));
    QVERIFY(first.contains(QStringLiteral("key")));

    // The account subsystem stores the downloaded content under the download name.
    const QString upload = QDir(configLocation()).filePath(QStringLiteral("temp/%1/Cloud B_upload.json").arg(Model));
    const QString download = QDir(configLocation()).filePath(QStringLiteral("temp/%1/Cloud B_download.json").arg(Model));
    QVERIFY(QFile::copy(upload, download));
    const QVariantMap data = m_manager->loadConfig(download);
    QVERIFY(data.contains(QStringLiteral("key")));
    writeTo(*m_fresh, data, 0);
    compareGroups(uploadCopy(*m_fresh, QStringLiteral("Fresh")), first);
}

QTEST_MAIN(tst_KeyboardProfileRoundTrip)
#include "tst_KeyboardProfileRoundTrip.moc"

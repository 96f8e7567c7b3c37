// The "TZ4" branches of the headset pages on the effects-interface headset
// over the stand-in effects library: what each page call writes into the
// library, in order; what a page load reads back from it (writing nothing);
// the surround page's virtual 7.1 modes and enhancement; the microphone on its
// own endpoint; the settings page's colours and versions; and the firmware
// check of a "TZ4" on its receiver.

#include "AppConstants.h"
#include "HpAudioManager.h"
#include "HpMicrophoneManager.h"
#include "HpSettingsManager.h"
#include "HpSurroundManager.h"
#include "NetTestServer.h"
#include "Tz4PagesRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>

#include <functional>

namespace {

using AudioCall = std::function<void(HpAudioManager&)>;
using SurroundCall = std::function<void(HpSurroundManager&)>;
using MicrophoneCall = std::function<void(HpMicrophoneManager&)>;
using Values = QMap<QString, int>;

QStringList eqWrites(std::initializer_list<int> gains)
{
    QStringList writes;
    int band = 1;
    for (int gain : gains)
        writes << QStringLiteral("EQ_Slider%1=%2").arg(band++).arg(gain);
    return writes;
}

QStringList colourNames(ProductColorModel* model)
{
    QStringList names;
    const int role = model->roleNames().key("colorName");
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row), role).toString();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(AudioCall)
Q_DECLARE_METATYPE(SurroundCall)
Q_DECLARE_METATYPE(MicrophoneCall)

class tst_HeadsetPagesTz4 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void rowsMakeTheTz4Pages();
    void audioCalls_data();
    void audioCalls();
    void audioLoadReads_data();
    void audioLoadReads();
    void surroundCalls_data();
    void surroundCalls();
    void surroundLoadReads_data();
    void surroundLoadReads();
    void microphoneCalls_data();
    void microphoneCalls();
    void microphoneLoadReads();
    void settingsColoursAndVersions_data();
    void settingsColoursAndVersions();
    void firmwareCheck_data();
    void firmwareCheck();

private:
    QTemporaryDir m_certificates;
    NetTestServer m_server;
    QByteArray m_manifest;
    MemorySettingsStore m_services;
};

void tst_HeadsetPagesTz4::initTestCase()
{
    QSslCertificate cert;
    QSslKey key;
    QVERIFY2(NetTestServer::makeCertificate(m_certificates.path(), &cert, &key), "openssl could not make a certificate");
    QVERIFY(m_server.startTls(cert, key));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates({cert});
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_server.setHandler([this](const NetTestRequest& request) {
        NetTestResponse response;
        if (request.path() == "/ZorviDriver/Firmware/TZ4/version.json")
            response.body = m_manifest;
        else
            response.status = 404;
        return response;
    });
    m_services.setValue("FirmwareBaseUrl", m_server.baseUrl() + QStringLiteral("/ZorviDriver/Firmware/"));
    AppConstants::applyServiceOverrides(&m_services);
}

void tst_HeadsetPagesTz4::cleanupTestCase()
{
    AppConstants::applyServiceOverrides(nullptr);
}

void tst_HeadsetPagesTz4::init()
{
    m_server.requests.clear();
}

// Fault caught: a "TZ4" without one of its pages, or pages made for another
// model or without the headset.
void tst_HeadsetPagesTz4::rowsMakeTheTz4Pages()
{
    Tz4PagesRig rig;
    QCOMPARE(rig.order, (QStringList{"hp_audio_manager", "hp_surround_manager", "hp_microphone_manager",
                                      "hp_settings_manager"}));
    QCOMPARE(rig.device->headphoneEndpoint(), Tz4Endpoints::headphone());
    QCOMPARE(rig.device->microphoneEndpoint(), Tz4Endpoints::microphone());
    auto* audio = rig.page<HpAudioManager>("hp_audio_manager");
    QCOMPARE(audio->deviceName(), QStringLiteral("TZ4"));
    // The "TZ4" profile carries the presets of the "TZ6".
    QCOMPARE(audio->standardEffectsNames(), (QStringList{"Rock sound", "Big Screen", "FPS", "Immersive Game", "Vinyl",
                                                          "Vocal Close"}));
    QCOMPARE(audio->esportsEffectsNames().size(), 9);
    QCOMPARE(audio->esportsEffectsNames().last(), QStringLiteral("3A Imm"));
    // Made, not yet loaded: the initial values, nothing written.
    QCOMPARE((QList<int>{audio->virtualBassState(), audio->virtualBassLevel(), audio->virtualBassCutOffFrequency(),
                         audio->audioBrilliantState(), audio->audioBrilliantLevel()}),
             (QList<int>{0, 2, 100, 0, 1}));
    QCOMPARE(rig.writeCount(), 0);
}

// Fault caught: a TZ4 control reaching another property, the microphone's
// endpoint, or the library in another order.
void tst_HeadsetPagesTz4::audioCalls_data()
{
    QTest::addColumn<AudioCall>("call");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    auto row = [](const char* name, AudioCall call, QStringList writes, const char* property, int value) {
        QTest::newRow(name) << call << writes << QString::fromLatin1(property) << value;
    };
    row("bass on", [](HpAudioManager& a) { a.setVirtualBassStateValue(1); }, {"Enable_VIRTUALBASS_LFX=1"},
        "virtualBassState", 1);
    row("bass level", [](HpAudioManager& a) { a.setVirtualBassLevelValue(7); }, {"VIRTUALBASS_Level=7"},
        "virtualBassLevel", 7);
    row("cut-off box", [](HpAudioManager& a) { a.setVirtualBassCutOffFrequencyValue(300); },
        {"VIRTUALBASS_CutOffFrequency=300"}, "virtualBassCutOffFrequency", 300);
    row("treble on", [](HpAudioManager& a) { a.setAudioBrilliantStateValue(1); }, {"Enable_AUDIOBRILLIANT_LFX=1"},
        "audioBrilliantState", 1);
    row("treble level", [](HpAudioManager& a) { a.setAudioBrilliantLevelValue(4); }, {"AUDIOBRILLIANT_LEVEL=4"},
        "audioBrilliantLevel", 4);
    // A write from QML behaves like the setter.
    row("bass level from QML", [](HpAudioManager& a) { a.setProperty("virtualBassLevel", 9); },
        {"VIRTUALBASS_Level=9"}, "virtualBassLevel", 9);
    row("treble off from QML", [](HpAudioManager& a) { a.setProperty("audioBrilliantState", 0); },
        {"Enable_AUDIOBRILLIANT_LFX=0"}, "audioBrilliantState", 0);
    row("EQ switch", [](HpAudioManager& a) { a.setEQStateValue(1); },
        {"SystemEffectsControl=1", "Enable_EQ_GFX=1"}, "eqState", 1);
    row("one band", [](HpAudioManager& a) { a.setEqValue(9, -6); }, {"EQ_Slider10=-6"}, "eqVal9", -6);
    row("esports preset", [](HpAudioManager& a) { a.loadEffectEqValues(1, 0); },
        eqWrites({14, -7, 19, 6, -13, 16, 10, -4, 12, 8}), "eqVal2", 19);
    row("custom tab, none saved", [](HpAudioManager& a) { a.setCurrentCategory(2); }, {}, "currentEffectIndex", -1);
}

void tst_HeadsetPagesTz4::audioCalls()
{
    QFETCH(AudioCall, call);
    QFETCH(QStringList, writes);
    QFETCH(QString, property);
    QFETCH(int, value);
    Tz4PagesRig rig;
    auto* audio = rig.page<HpAudioManager>("hp_audio_manager");
    const int before = rig.writeCount();
    call(*audio);
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), writes);
    const QVariant shown = audio->property(property.toLatin1().constData());
    QCOMPARE(shown.userType(), int(QMetaType::Int));
    QCOMPARE(shown.toInt(), value);
    // What the page shows is what the headset keeps on its headphone side.
    if (property == QLatin1String("virtualBassLevel"))
        QCOMPARE(rig.device->getVirtualBassLevel(), value);
    if (property == QLatin1String("audioBrilliantState"))
        QCOMPARE(rig.device->getAudioBrilliantState(), value);
    if (property == QLatin1String("virtualBassCutOffFrequency"))
        QCOMPARE(rig.device->getVirtualBassCutOffFrequency(), value);
}

void tst_HeadsetPagesTz4::audioLoadReads_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("bass and treble on") << Values{{"Enable_VIRTUALBASS_LFX", 1},
                                                  {"VIRTUALBASS_Level", 6},
                                                  {"VIRTUALBASS_CutOffFrequency", 300},
                                                  {"Enable_AUDIOBRILLIANT_LFX", 1},
                                                  {"AUDIOBRILLIANT_LEVEL", 8},
                                                  {"Enable_EQ_GFX", 1}}
                                        << QList<int>{1, 6, 300, 1, 8, 1};
    QTest::newRow("both off, level 0") << Values{{"Enable_VIRTUALBASS_LFX", 0},
                                                 {"VIRTUALBASS_Level", 0},
                                                 {"VIRTUALBASS_CutOffFrequency", 400},
                                                 {"Enable_AUDIOBRILLIANT_LFX", 0},
                                                 {"AUDIOBRILLIANT_LEVEL", 0},
                                                 {"Enable_EQ_GFX", 0}}
                                       << QList<int>{0, 0, 400, 0, 0, 0};
}

// Fault caught: a page load resetting the bass or treble the user set, or
// showing the defaults instead of the headset's values.
void tst_HeadsetPagesTz4::audioLoadReads()
{
    QFETCH(Values, stored);
    QFETCH(QList<int>, shown);
    Tz4PagesRig rig;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        rig.control.setInt(Tz4Endpoints::headphone(), it.key(), it.value());
    rig.headset.audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.37f);
    auto* audio = rig.page<HpAudioManager>("hp_audio_manager");
    QSignalSpy level(audio, &HpAudioManager::virtualBassLevelChanged);
    const int before = rig.writeCount();
    audio->loadInfo();
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), QStringList());
    QCOMPARE((QList<int>{audio->virtualBassState(), audio->virtualBassLevel(), audio->virtualBassCutOffFrequency(),
                         audio->audioBrilliantState(), audio->audioBrilliantLevel(), audio->eqState()}),
             shown);
    QCOMPARE(level.count(), shown.at(1) == 2 ? 0 : 1);
    QCOMPARE(audio->mainVolVal(), 37);
    QCOMPARE(rig.headset.audio.storedLevel(AudioEndpoints::Flow::Render), 0.37f);
    // The headset follows the system volume by itself once loaded.
    rig.headset.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.52f);
    QTRY_COMPARE_WITH_TIMEOUT(audio->mainVolVal(), 52, Tz4PagesRig::WaitMs);
    QCOMPARE(rig.writesSince(before), QStringList());
}

// Fault caught: the mode written again when unchanged, the enhancement not
// reaching the headset, or the distance off by one.
void tst_HeadsetPagesTz4::surroundCalls_data()
{
    QTest::addColumn<SurroundCall>("call");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enhanced");
    QTest::addColumn<int>("distance");
    auto row = [](const char* name, SurroundCall call, QStringList writes, int mode, bool enhanced, int distance) {
        QTest::newRow(name) << call << writes << mode << enhanced << distance;
    };
    row("movie 7.1", [](HpSurroundManager& s) { s.setOvraSurroundMode(1); }, {"CONLAB_HPSPK_MODE=1"}, 1, false, 1);
    row("gaming 7.1 again", [](HpSurroundManager& s) { s.setOvraSurroundMode(0); }, {}, 0, false, 1);
    row("movie 7.1 from QML", [](HpSurroundManager& s) { s.setProperty("currentTz4SubmoduleIndex", 1); },
        {"CONLAB_HPSPK_MODE=1"}, 1, false, 1);
    row("movie, then gaming", [](HpSurroundManager& s) {
        s.setOvraSurroundMode(1);
        s.setOvraSurroundMode(0);
    }, {"CONLAB_HPSPK_MODE=1", "CONLAB_HPSPK_MODE=0"}, 0, false, 1);
    row("enhancement on", [](HpSurroundManager& s) { s.setGfsControlOn(true); }, {"CONLAB_HPSPK_VOLBOOST=9"}, 0, true,
        1);
    row("enhancement on from QML", [](HpSurroundManager& s) { s.setProperty("gfsControlOn", true); },
        {"CONLAB_HPSPK_VOLBOOST=9"}, 0, true, 1);
    row("enhancement off while off", [](HpSurroundManager& s) { s.setGfsControlOn(false); }, {}, 0, false, 1);
    row("far", [](HpSurroundManager& s) { s.setRoomTypeValue(3); }, {"CONLAB_HPSPK_ROOMSIZE=2"}, 0, false, 3);
    row("near", [](HpSurroundManager& s) { s.setRoomTypeValue(1); }, {"CONLAB_HPSPK_ROOMSIZE=0"}, 0, false, 1);
    row("virtual 7.1 switch", [](HpSurroundManager& s) { s.setSurroundOnOffValue(1); },
        {"Enable_CONLAB_HPSPK_LFX=1"}, 0, false, 1);
}

void tst_HeadsetPagesTz4::surroundCalls()
{
    QFETCH(SurroundCall, call);
    QFETCH(QStringList, writes);
    QFETCH(int, mode);
    QFETCH(bool, enhanced);
    QFETCH(int, distance);
    Tz4PagesRig rig;
    auto* surround = rig.page<HpSurroundManager>("hp_surround_manager");
    surround->loadInfo();
    QVERIFY(rig.settle());
    const int before = rig.writeCount();
    call(*surround);
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), writes);
    // The page follows the last answer, which may still be on its way to this thread.
    QTRY_COMPARE_WITH_TIMEOUT(surround->currentTz4SubmoduleIndex(), mode, Tz4PagesRig::WaitMs);
    QCOMPARE(surround->gfsControlOn(), enhanced);
    QCOMPARE(surround->spatialAudioOption(), distance);
    // A later load shows what the headset took.
    surround->loadInfo();
    QVERIFY(rig.settle());
    QCOMPARE(surround->currentTz4SubmoduleIndex(), mode);
    QCOMPARE(surround->spatialAudioOption(), distance);
}

void tst_HeadsetPagesTz4::surroundLoadReads_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enhanced");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("on");
    QTest::newRow("movie, enhanced, middle, on")
        << Values{{"CONLAB_HPSPK_MODE", 1}, {"CONLAB_HPSPK_VOLBOOST", 9}, {"CONLAB_HPSPK_ROOMSIZE", 1},
                  {"Enable_CONLAB_HPSPK_LFX", 1}}
        << 1 << true << 2 << true;
    QTest::newRow("gaming, plain, far, off")
        << Values{{"CONLAB_HPSPK_MODE", 0}, {"CONLAB_HPSPK_VOLBOOST", 0}, {"CONLAB_HPSPK_ROOMSIZE", 2},
                  {"Enable_CONLAB_HPSPK_LFX", 0}}
        << 0 << false << 3 << false;
    // Nothing stored yet: every read fails, the room reads as near.
    QTest::newRow("a new headset") << Values{} << 0 << false << 1 << false;
}

// Fault caught: the TZ4's mode or distance not read on a load, the load writing
// the enhancement back, or the virtual 7.1 switch showing another sub-module's state.
void tst_HeadsetPagesTz4::surroundLoadReads()
{
    QFETCH(Values, stored);
    QFETCH(int, mode);
    QFETCH(bool, enhanced);
    QFETCH(int, distance);
    QFETCH(bool, on);
    Tz4PagesRig rig;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        rig.control.setInt(Tz4Endpoints::headphone(), it.key(), it.value());
    auto* surround = rig.page<HpSurroundManager>("hp_surround_manager");
    QSignalSpy modeSignal(surround, &HpSurroundManager::currentTz4SubmoduleIndexChanged);
    const int before = rig.writeCount();
    surround->loadInfo();
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), QStringList());
    QCOMPARE(surround->currentTz4SubmoduleIndex(), mode);
    QCOMPARE(surround->gfsControlOn(), enhanced);
    QCOMPARE(surround->spatialAudioOption(), distance);
    QCOMPARE(surround->surroundSoundOn(), on);
    // The TZ4 has neither spatial audio nor a virtual 7.1 switch of its own:
    // its one switch is the surround sub-module's.
    QCOMPARE(surround->currentSubmoduleIndex(), 0);
    // The mode is announced on every load, also when unchanged.
    QCOMPARE(modeSignal.count(), 1);
}

// Fault caught: the microphone's settings written on the headphone side, the
// switch not inverted into the mute flag, a refused level reaching the system.
void tst_HeadsetPagesTz4::microphoneCalls_data()
{
    QTest::addColumn<MicrophoneCall>("call");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("captureLevel");
    QTest::addColumn<int>("reloaded");
    auto row = [](const char* name, MicrophoneCall call, QStringList writes, const char* property, int value,
                  float level = 0.5f, int reloaded = -1) {
        QTest::newRow(name) << call << writes << QString::fromLatin1(property) << value << level
                            << (reloaded < 0 ? value : reloaded);
    };
    row("microphone on", [](HpMicrophoneManager& m) { m.setMicOnOffValue(1); }, {"MutingState=0"}, "micState", 1);
    row("microphone off", [](HpMicrophoneManager& m) { m.setMicOnOffValue(0); }, {"MutingState=1"}, "micState", 0);
    row("noise reduction", [](HpMicrophoneManager& m) { m.setENCStateValue(1); }, {"NR_Enable=1"}, "ENCState", 1);
    row("voice changer", [](HpMicrophoneManager& m) { m.setMagicOnOffValue(1); }, {"Enable_MAGICVOICE=1"},
        "magicState", 1);
    row("woman", [](HpMicrophoneManager& m) { m.writeMagicType(4); }, {"MagicVoice_Selection=4"}, "magicType", 4);
    row("input level", [](HpMicrophoneManager& m) { m.setMicInputValue(35); }, {}, "micInputVal", 35, 0.35f);
    row("input level 101", [](HpMicrophoneManager& m) { m.setMicInputValue(101); }, {}, "micInputVal", 10, 0.5f, 50);
}

void tst_HeadsetPagesTz4::microphoneCalls()
{
    QFETCH(MicrophoneCall, call);
    QFETCH(QStringList, writes);
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(float, captureLevel);
    QFETCH(int, reloaded);
    Tz4PagesRig rig;
    rig.headset.audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.5f);
    auto* microphone = rig.page<HpMicrophoneManager>("hp_microphone_manager");
    const int before = rig.writeCount();
    call(*microphone);
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), writes);
    QCOMPARE(microphone->property(property.toLatin1().constData()).toInt(), value);
    QCOMPARE(rig.headset.audio.storedLevel(AudioEndpoints::Flow::Capture), captureLevel);
    // Read back from the microphone's own endpoint (the input level from the system).
    microphone->loadInfo();
    QVERIFY(rig.settle());
    QCOMPARE(microphone->property(property.toLatin1().constData()).toInt(), reloaded);
}

// Fault caught: a load writing the microphone, or reading the headphone side.
void tst_HeadsetPagesTz4::microphoneLoadReads()
{
    Tz4PagesRig rig;
    const QUuid mic = Tz4Endpoints::microphone();
    rig.control.setInt(mic, "MutingState", 1);
    rig.control.setInt(mic, "NR_Enable", 1);
    rig.control.setInt(mic, "Enable_MAGICVOICE", 1);
    rig.control.setInt(mic, "MagicVoice_Selection", 2);
    // The same keys on the headphone side must not be taken.
    rig.control.setInt(Tz4Endpoints::headphone(), "MagicVoice_Selection", 3);
    rig.headset.audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.6f);
    auto* microphone = rig.page<HpMicrophoneManager>("hp_microphone_manager");
    const int before = rig.writeCount();
    microphone->loadInfo();
    QVERIFY(rig.settle());
    QCOMPARE(rig.writesSince(before), QStringList());
    QCOMPARE(microphone->micState(), 0);
    QCOMPARE(microphone->ENCState(), 1);
    QCOMPARE(microphone->magicState(), 1);
    QCOMPARE(microphone->magicType(), 2);
    QCOMPARE(microphone->micInputVal(), 60);
    // The TZ4 has no monitoring and no strength: its headset answers 0.
    QCOMPARE(microphone->micSenState(), 0);
    QCOMPARE(microphone->micSenVal(), 0);
    QCOMPARE(rig.headset.audio.storedLevel(AudioEndpoints::Flow::Capture), 0.6f);
}

void tst_HeadsetPagesTz4::settingsColoursAndVersions_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<bool>("wired");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QList<quint8>>("queries");
    QTest::newRow("cable") << "wired" << true << "" << QList<quint8>{0x03};
    QTest::newRow("on its receiver") << "wireless" << false << "2.1" << QList<quint8>{0x04, 0x03};
}

// Fault caught: the TZ4's colours or versions missing from its settings page,
// or the receiver asked over a cable.
void tst_HeadsetPagesTz4::settingsColoursAndVersions()
{
    QFETCH(QString, connect);
    QFETCH(bool, wired);
    QFETCH(QString, receiver);
    QFETCH(QList<quint8>, queries);
    Tz4PagesRig rig(connect);
    auto* settings = rig.page<HpSettingsManager>("hp_settings_manager");
    QCOMPARE(settings->deviceName(), QStringLiteral("TZ4"));
    QCOMPARE(settings->isWired(), wired);
    QCOMPARE(colourNames(settings->productColorModel()),
             (QStringList{"Starlight White", "Red-Shadow Black", "Mint Green"}));
    settings->loadInfo(43);
    QCOMPARE(settings->prodColorType(), 0); // no colour chosen yet
    QSignalSpy versions(settings, &HpSettingsManager::curFWVersionChanged);
    QVERIFY(versions.wait(Tz4PagesRig::WaitMs));
    QCOMPARE(settings->curFWVersion(), QStringLiteral("1.0.5"));
    QCOMPARE(settings->curDongleVersion(), receiver);
    QCOMPARE(rig.headset.sim->state().versionCodes, queries);
    settings->writeProdColorType(3);
    QCOMPARE(rig.settings.getValue(QStringLiteral("TZ4_prodColorType"), false).toInt(), 3);
    QCOMPARE(rig.writeCount(), 0);
}

void tst_HeadsetPagesTz4::firmwareCheck_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<bool>("receiverCheck");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("requests");
    QTest::newRow("cable") << "wired" << false << "low" << 1;
    QTest::newRow("on its receiver") << "wireless" << false << "device" << 1;
    // The receiver of a "TZ4" has no folder on the firmware service.
    QTest::newRow("its receiver") << "wireless" << true << "none" << 0;
}

// Fault caught: a "TZ4" on its receiver told to plug in a cable instead of
// being offered the update, or its receiver's check asking the service's root.
void tst_HeadsetPagesTz4::firmwareCheck()
{
    QFETCH(QString, connect);
    QFETCH(bool, receiverCheck);
    QFETCH(QString, tip);
    QFETCH(int, requests);
    Tz4PagesRig rig(connect);
    m_manifest = QJsonDocument(QJsonObject{{"Device", QJsonArray{QJsonObject{{"FirmwareVersion", "1.1.0"},
                                                                             {"FirmwareURL", "app.zip"},
                                                                             {"FirmwareSHA256", "00"}}}}})
                     .toJson();
    auto* settings = rig.page<HpSettingsManager>("hp_settings_manager");
    settings->onHpSetInfo({{"CurFWVersion", "V1.0.5"}, {"CurDongleVersion", "V2.1"}});
    QSignalSpy low(settings, &HpSettingsManager::lowFwVersionTip);
    QSignalSpy device(settings, &HpSettingsManager::lowFwVersionDeviceTip);
    QSignalSpy wired(settings, &HpSettingsManager::needWiredTip);
    QSignalSpy none(settings, &HpSettingsManager::noFwVersionTip);
    if (receiverCheck)
        settings->getRemoteDongleVersion();
    else
        settings->getRemoteFWVersion();
    QTRY_COMPARE_WITH_TIMEOUT(low.count() + device.count() + none.count(), 1, Tz4PagesRig::WaitMs);
    QCOMPARE(low.count(), tip == QLatin1String("low") ? 1 : 0);
    QCOMPARE(device.count(), tip == QLatin1String("device") ? 1 : 0);
    QCOMPARE(none.count(), tip == QLatin1String("none") ? 1 : 0);
    QCOMPARE(wired.count(), 0);
    QCOMPARE(m_server.requests.size(), requests);
    if (requests > 0) {
        QCOMPARE(m_server.requests.first().path(), QByteArray("/ZorviDriver/Firmware/TZ4/version.json"));
        QCOMPARE(settings->listedPackages(), QStringList{"app"});
        QCOMPARE(settings->lastFWVersion(), QStringLiteral("1.1.0"));
    }
}

QTEST_MAIN(tst_HeadsetPagesTz4)
#include "tst_HeadsetPagesTz4.moc"

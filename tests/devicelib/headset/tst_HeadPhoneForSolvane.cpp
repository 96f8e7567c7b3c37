// The effects-interface headset over the stand-in effects library and the
// simulated headset: the endpoint search, the property table, the microphone
// input level, the battery report, unloading, and the version queries on the
// vendor HID interface.

#include "COvraSdkWrapper.h"
#include "HeadPhoneForSolvane.h"
#include "HeadsetRig.h"
#include "StandInControl.h"
#include "TestWait.h"

#include <functional>

namespace {
// Each identifier repeats one byte, which makes it easy to spot but blind to byte order; the
// wrapper's own test covers that with First and Second.
const QUuid EndpointA = QUuid::fromRfc4122(QByteArray::fromHex("0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"));
const QUuid EndpointB = QUuid::fromRfc4122(QByteArray::fromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"));
const QUuid EndpointC = QUuid::fromRfc4122(QByteArray::fromHex("0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c"));
using Call = std::function<void(HeadPhoneForSolvane&)>;
} // namespace

// Lets a call be stored in a QVariant, which the test table needs for its first column. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Call)

class tst_HeadPhoneForSolvane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endpointSearch();
    void propertyWrites_data();
    void propertyWrites();
    void propertyReads();
    void eqStateWritesBothKeys();
    void microphoneWithoutEndpoint();
    void microphoneInputIsRecordingLevel();
    void unloadAndReload();
    void batteryReports();
    void versionQueries_data();
    void versionQueries();
    void versionInterfaceMissingOrFallBack();

private:
    void makeHeadset(bool withMicrophone = true);

    // The declaration order matters: the headset uses both the library and the rig, so it is
    // declared last and destroyed first. cleanup() follows the same order.
    std::unique_ptr<HeadsetRig> rig;
    std::unique_ptr<StandInControl> control;
    std::unique_ptr<HeadPhoneForSolvane> headset;
    QByteArray vendorPath;
};

void tst_HeadPhoneForSolvane::init()
{
    rig = std::make_unique<HeadsetRig>(QStringLiteral("TZ6"));
    // The path is kept so that a test can push reports into this particular interface.
    vendorPath = rig->sim->addVendorInterface(1);
    control = std::make_unique<StandInControl>(QStringLiteral(STANDIN_PATH));
}

void tst_HeadPhoneForSolvane::cleanup()
{
    // Releasing the headset releases its wrapper too, so this has to come before the block check.
    headset.reset();
    if (control)
        QVERIFY(control->allBlocksFreedOnce());
    control.reset();
    rig.reset();
}

void tst_HeadPhoneForSolvane::makeHeadset(bool withMicrophone)
{
    // All names must be in place before the headset is created. A and C carry the wanted
    // controller name in different letter case, and B carries another one. C's display name holds
    // both the headphone and the microphone word, so C can fill both roles; without the microphone
    // word it is a headphone alone.
    control->listEndpoints({EndpointA, EndpointB, EndpointC});
    control->setString(EndpointA, "ControllerDisplayName", QStringLiteral("zorvi tz4 headset"));
    control->setString(EndpointA, "DisplayName", QStringLiteral("耳机 (TZ4)"));
    control->setString(EndpointB, "ControllerDisplayName", QStringLiteral("ZORVI TZ6"));
    control->setString(EndpointB, "DisplayName", QStringLiteral("麦克风"));
    control->setString(EndpointC, "ControllerDisplayName", QStringLiteral("Zorvi TZ4"));
    control->setString(EndpointC, "DisplayName", withMicrophone ? QStringLiteral("耳机 麦克风") : QStringLiteral("耳机"));
    headset = std::make_unique<HeadPhoneForSolvane>(QStringLiteral("TZ6"), QStringLiteral("wired"));
}

// Fault caught: lower-case names missed, an unrelated endpoint taken, or an
// earlier match kept over a later one.
void tst_HeadPhoneForSolvane::endpointSearch()
{
    makeHeadset();
    // At least half a second, counted in microseconds, with no real waiting.
    QVERIFY(rig->clock.waitedUs() >= 500000); // the pause before loading, on the fake clock
    // A also qualifies as a headphone, but C comes later in the list and replaces it.
    QCOMPARE(headset->headphoneEndpoint(), EndpointC);
    QCOMPARE(headset->microphoneEndpoint(), EndpointC);
    // B is turned down by its controller name alone, so its display name must never be asked for.
    // The loop goes through every recorded read to show it.
    for (int i = 0; i < control->count("gets"); ++i) {
        const StandInControl::GetCall call = control->getCall(i);
        QVERIFY(!(call.endpoint == EndpointB.toRfc4122() && call.key == QLatin1String("DisplayName")));
    }
}

void tst_HeadPhoneForSolvane::propertyWrites_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("microphone");
    // Shortens the table below: a row names the call, the key it must write and the value that
    // must reach the library.
    auto row = [](const char* name, Call call, const char* key, int written, bool microphone = false) {
        QTest::newRow(name) << call << QString::fromLatin1(key) << written << microphone;
    };
    row("virtual bass", [](HeadPhoneForSolvane& h) { h.setVirtualBassState(1); }, "Enable_VIRTUALBASS_LFX", 1);
    row("bass level", [](HeadPhoneForSolvane& h) { h.setVirtualBassLevel(7); }, "VIRTUALBASS_Level", 7);
    row("cut-off", [](HeadPhoneForSolvane& h) { h.setVirtualBassCutOffFrequency(120); }, "VIRTUALBASS_CutOffFrequency", 120);
    row("brilliance", [](HeadPhoneForSolvane& h) { h.setAudioBrilliantState(1); }, "Enable_AUDIOBRILLIANT_LFX", 1);
    row("brilliance level", [](HeadPhoneForSolvane& h) { h.setAudioBrilliantLevel(4); }, "AUDIOBRILLIANT_LEVEL", 4);
    row("surround", [](HeadPhoneForSolvane& h) { h.setSurroundOnOffValue(1); }, "Enable_CONLAB_HPSPK_LFX", 1);
    row("surround mode", [](HeadPhoneForSolvane& h) { h.setOvraSurroundMode(2); }, "CONLAB_HPSPK_MODE", 2);
    // The arguments 0 and 5 both end in a written value of 9, so the argument is not simply passed
    // on.
    row("boost 0", [](HeadPhoneForSolvane& h) { h.seGFSControl(0); }, "CONLAB_HPSPK_VOLBOOST", 9);
    row("boost 5", [](HeadPhoneForSolvane& h) { h.seGFSControl(5); }, "CONLAB_HPSPK_VOLBOOST", 9);
    // Room types count from 1 for the caller and from 0 in the library, so 3 is written as 2.
    row("room far", [](HeadPhoneForSolvane& h) { h.setRoomTypeValue(3); }, "CONLAB_HPSPK_ROOMSIZE", 2);
    // Bands go the other way: they count from 0 for the caller and from 1 in the key, so band 0 is
    // EQ_Slider1 and band 9 is EQ_Slider10. Negative gains pass unchanged.
    row("band 0", [](HeadPhoneForSolvane& h) { h.setEqValue(0, -4); }, "EQ_Slider1", -4);
    row("band 9", [](HeadPhoneForSolvane& h) { h.setEqValue(9, 6); }, "EQ_Slider10", 6);
    row("noise cancelling", [](HeadPhoneForSolvane& h) { h.setENCStateValue(1); }, "NR_Enable", 1, true);
    row("mute", [](HeadPhoneForSolvane& h) { h.setMicOnOffValue(1); }, "MutingState", 1, true);
    row("voice", [](HeadPhoneForSolvane& h) { h.setMagicOnOffValue(1); }, "Enable_MAGICVOICE", 1, true);
    row("voice type", [](HeadPhoneForSolvane& h) { h.setMagicType(3); }, "MagicVoice_Selection", 3, true);
}

// Fault caught: a wrong key, endpoint or conversion on the way to the library.
void tst_HeadPhoneForSolvane::propertyWrites()
{
    QFETCH(Call, call);
    QFETCH(QString, key);
    QFETCH(int, written);
    makeHeadset();
    // Counting from here leaves out writes made while the headset was created. The old count is
    // also the index of the next write, because calls are numbered from 0.
    const int before = control->count("sets");
    call(*headset);
    QCOMPARE(control->count("sets"), before + 1);
    const StandInControl::SetCall set = control->setCall(before);
    QCOMPARE(set.key, key);
    // Type 2 is the library's integer type, sent here as a single value.
    QCOMPARE(set.type, 2);
    QCOMPARE(set.count, 1);
    QCOMPARE(set.firstInt, written);
}

void tst_HeadPhoneForSolvane::propertyReads()
{
    makeHeadset();
    // Set after the headset exists, so the getters have to ask the library at the time of the
    // call. C serves as both endpoints and therefore holds the microphone key as well.
    control->setInt(EndpointC, "CONLAB_HPSPK_ROOMSIZE", 2);
    control->setInt(EndpointC, "NR_Enable", 1);
    // The stored 2 comes back as 3, the reverse of the shift made when writing.
    QCOMPARE(headset->getRoomTypeValue(), 3);
    QCOMPARE(headset->getENCStateValue(), 1);
    QCOMPARE(headset->getVirtualBassLevel(), 0); // no such property: the read fails
    // From here every read fails with the property error. The room type then falls back to 1, the
    // first type, and not to 0.
    control->setCode("SvGetProperty", 6);
    QCOMPARE(headset->getRoomTypeValue(), 1);
}

void tst_HeadPhoneForSolvane::eqStateWritesBothKeys()
{
    makeHeadset();
    // Both writes are made to fail, to show that an error on the first key does not keep the
    // second from being sent. The order of the two keys is fixed as well.
    control->setCode("SvSetProperty", 6);
    const int before = control->count("sets");
    headset->setEQStateValue(1);
    QCOMPARE(control->count("sets"), before + 2);
    QCOMPARE(control->setCall(before).key, QStringLiteral("SystemEffectsControl"));
    QCOMPARE(control->setCall(before + 1).key, QStringLiteral("Enable_EQ_GFX"));
}

void tst_HeadPhoneForSolvane::microphoneWithoutEndpoint()
{
    // C now lacks the microphone word, and no other endpoint qualifies.
    makeHeadset(false);
    QVERIFY(headset->microphoneEndpoint().isNull());
    const int gets = control->count("gets");
    QTest::ignoreMessage(QtDebugMsg, "getMicOnOffValue: micUuid is null");
    QCOMPARE(headset->getMicOnOffValue(), 0);
    QTest::ignoreMessage(QtDebugMsg, "setMicOnOffValue: micUuid is null");
    headset->setMicOnOffValue(1);
    // The null endpoint is caught before the library is asked, so the read count has not moved.
    QCOMPARE(control->count("gets"), gets);
}

void tst_HeadPhoneForSolvane::microphoneInputIsRecordingLevel()
{
    makeHeadset();
    const int sets = control->count("sets");
    // 35 percent is stored as 0.35 on the system's recording endpoint. The effects library takes
    // no part, so its write count stays the same.
    headset->setMicInputValue(35);
    QCOMPARE(rig->audio.storedLevel(AudioEndpoints::Flow::Capture), 0.35f);
    QCOMPARE(headset->getMicInputValue(), 35);
    QCOMPARE(control->count("sets"), sets);
}

// Fault caught: a released wrapper used, or a second load leaking the first.
void tst_HeadPhoneForSolvane::unloadAndReload()
{
    makeHeadset();
    headset->unloadDeviceData();
    QVERIFY(!headset->holdsWrapper());
    QCOMPARE(control->count("SvOvraDeinit"), 1);
    // Without a wrapper the setter does nothing and the getter answers 0.
    headset->setVirtualBassState(1);
    QCOMPARE(headset->getVirtualBassState(), 0);
    headset->loadDevice();
    headset->loadDevice();
    // Init ran once on creation and once for each loadDevice(), three times in all. Deinit ran for
    // the unload and again when the second load replaced the first one's wrapper. One wrapper is
    // left for cleanup() to release.
    QCOMPARE(control->count("SvOvraInit"), 3);
    QCOMPARE(control->count("SvOvraDeinit"), 2);
    QCOMPARE(headset->headphoneEndpoint(), EndpointC);
}

void tst_HeadPhoneForSolvane::batteryReports()
{
    makeHeadset();
    QVERIFY(rig->open(headset.get()));
    // Both spies must be connected before any report is pushed, or early signals would be lost.
    QSignalSpy battery(headset.get(), &BaseDevice::emitBattreyChange);
    QSignalSpy custom(headset.get(), &BaseDevice::emitCustomChange);
    QByteArray other = SimHeadset::batteryReport(1, 20);
    // Changing byte 3 makes this something other than a battery report, so its level of 20 must
    // not appear. It is pushed first: if it were taken, the first signal would be 20 and not 100.
    other[3] = char(0x85);
    rig->sim->pushReport(vendorPath, other);
    // A raw level of 0xFF is shown as 100.
    rig->sim->pushReport(vendorPath, SimHeadset::batteryReport(0, 0xFF));
    rig->sim->pushReport(vendorPath, SimHeadset::batteryReport(1, 57));
    QTRY_COMPARE_WITH_TIMEOUT(battery.size(), 2, TestWait::Ms);
    QCOMPARE(battery.at(0).at(0).toString(), QStringLiteral("100"));
    QCOMPARE(battery.at(1).at(0).toString(), QStringLiteral("57"));
    const QVariantMap status = custom.at(1).at(0).toMap();
    QCOMPARE(status.value("Electricity").toString(), QStringLiteral("57"));
    QCOMPARE(status.value("BatStatus").userType(), int(QMetaType::Int));
    QCOMPARE(status.value("BatStatus").toInt(), 1);
    QCOMPARE(status.value("DeviceName").toString(), QStringLiteral("TZ6"));
}

void tst_HeadPhoneForSolvane::versionQueries_data()
{
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("version");
    // The length byte counts one more than the text: 6 covers the five characters of 1.0.5, and 2
    // leaves just the 7 of 7.1. Lengths 2 and 59 are the accepted ends; 1 and 60 are passed over,
    // and the query ends as a time-out.
    const QString ok = QStringLiteral("获取固件版本成功");
    const QString timeout = QStringLiteral("读取固件版本超时");
    QTest::newRow("L 6") << false << 0 << 6 << QByteArray("1.0.5") << "1" << ok << "1.0.5";
    // The literal is split because \05 would be read as a single octal escape. The explicit size
    // keeps the zero byte and the 5 after it, and the version must stop at the zero.
    QTest::newRow("zero byte ends") << false << 0 << 6 << QByteArray("1.0\0" "5", 5) << "1" << ok << "1.0";
    QTest::newRow("L 2") << false << 0 << 2 << QByteArray("7.1") << "1" << ok << "7";
    QTest::newRow("L 59") << false << 0 << 59 << QByteArray(58, 'v') << "1" << ok << QString(58, 'v');
    QTest::newRow("L 1") << false << 0 << 1 << QByteArray("1") << "0" << timeout << "";
    QTest::newRow("L 60") << false << 0 << 60 << QByteArray("1") << "0" << timeout << "";
    // The query reads at most ten reports: after nine unrelated ones the tenth can still be the
    // reply, after ten it gives up.
    QTest::newRow("nine unrelated first") << false << 9 << -1 << QByteArray("1.2") << "1" << ok << "1.2";
    QTest::newRow("ten unrelated") << false << 10 << -1 << QByteArray("1.2") << "0" << timeout << "";
    QTest::newRow("receiver") << true << 0 << -1 << QByteArray("2.1") << "1" << QStringLiteral("获取dongle版本成功") << "2.1";
    QTest::newRow("receiver time-out") << true << 10 << -1 << QByteArray("2.1") << "0"
                                       << QStringLiteral("读取dongle版本超时") << "";
}

// Fault caught: a reply length taken unbounded, unrelated reports taken for
// the reply, or the wrong query code.
void tst_HeadPhoneForSolvane::versionQueries()
{
    QFETCH(bool, receiver);
    QFETCH(int, noise);
    QFETCH(int, length);
    QFETCH(QByteArray, text);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QString, version);
    makeHeadset();
    // Starts from the current state, so the fields not set below keep their values.
    SimHeadset::State state = rig->sim->state();
    state.noiseReports = noise;
    state.replyLength = length;
    (receiver ? state.receiverText : state.firmwareText) = text;
    rig->sim->setState(state);
    const QVariantMap result = receiver ? headset->getDgFWVersion() : headset->getFWVersion();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    QCOMPARE(result.value("DataMap").toMap().value("Version").toString(), version);
    // The list must hold exactly one code, 0x04 for the receiver or 0x03 for the headset, so a
    // query is sent once and not repeated after a time-out.
    QCOMPARE(rig->sim->state().versionCodes, QList<quint8>{quint8(receiver ? 0x04 : 0x03)});
    QCOMPARE(rig->sim->openConnections(), 0); // the query's own handle is closed
}

void tst_HeadPhoneForSolvane::versionInterfaceMissingOrFallBack()
{
    // This later rig has no vendor interface, and the headset's search goes to it and not to the
    // one from init(), which has one.
    HeadsetRig bare(QStringLiteral("TZ6"));
    makeHeadset();
    QCOMPARE(headset->getFWVersion().value("msg").toString(), QStringLiteral("未找到 TZ4 HID 接口"));
    // The model's wireless usage page and usage name the interface instead.
    bare.sim->addVendorInterface(2, 0x01, 0x0C);
    // The same headset object now succeeds, so the interface is looked up again for each query and
    // an earlier miss is not remembered.
    QCOMPARE(headset->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("1.0.5"));
}

QTEST_GUILESS_MAIN(tst_HeadPhoneForSolvane)
#include "tst_HeadPhoneForSolvane.moc"

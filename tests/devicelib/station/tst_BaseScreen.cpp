// The screen's command channel through the station: every screen command's frame
// inside the LCD transfer, and the parsing of the screen's answers.

#include "BaseStation.h"
#include "StationFixture.h"
#include "TestMain.h"

namespace {

using Rig = StationRig<BaseStation>;

// Builds the list setPlayOrder takes: one map per image holding only ImgID, so an image's place in
// the list is its place in the play order.
QVariantList order(std::initializer_list<int> ids)
{
    QVariantList list;
    for (int id : ids)
        list.append(QVariantMap{{"ImgID", id}});
    return list;
}

// Makes the fixed 24-byte name field of the screen: longer text is cut, shorter text is filled
// with zeros, so "Cat" becomes 3 letters and 21 zeros. The cut comes first, which keeps the fill
// count from going below zero.
QByteArray name(const QByteArray& text)
{
    QByteArray field = text.left(24);
    return field.append(QByteArray(24 - field.size(), '\0'));
}

} // namespace

// Every test opens its own rig. Opening alone sets up no screen, so tests of real answers call
// setBaseScreenInit after the open. To change the simulated screen they take a copy with screen(),
// edit it and hand it back with setScreen.
class tst_BaseScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with commandFrames by the _data suffix and runs that test once for
    // each row.
    void commandFrames_data();
    void commandFrames();
    void playOrder();
    void displayTimes();
    void imageNames();
    void versionBootFlagBackgroundAndBrightness();
    void refusedCommands();
    void withoutScreenTheDefaultsAnswer();
};

void tst_BaseScreen::commandFrames_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QList<QByteArray>>("frames"); // 30 bytes from the report id

    // The frames come in by value so they can be padded here to 30 bytes, the length written(30)
    // returns. Without the same padding the short frames would differ from the received ones in
    // length alone.
    auto row = [](const char* n, Op op, QList<QByteArray> frames) {
        for (QByteArray& f : frames)
            f = head(f, 30);
        QTest::newRow(n) << op << frames;
    };
    // The value sent is ten times the argument and only its low byte fits: 300 - 256 = 44, which
    // is 0x2C. In the short commands the byte after D0 counts the bytes behind it, here 2 for the
    // code 03 and the value.
    row("setIntervalTime(30) sends 300 mod 256", [](BaseDevice& d) { d.setIntervalTime(30); }, {hex("06d002032c")});
    row("inTestMode", [](BaseDevice& d) { d.inTestMode(); }, {hex("06d00105")});
    // Only the low byte of 0x146 goes out, 0x46.
    row("setScreenLight", [](BaseDevice& d) { d.setScreenLight(0x146); }, {hex("06d0020646")});
    row("getScreenLight", [](BaseDevice& d) { d.getScreenLight(); }, {hex("06d00118")});
    row("setHomeBackground", [](BaseDevice& d) { d.setHomeBackground(2); }, {hex("06d0020802")});
    row("getHomeBackground", [](BaseDevice& d) { d.getHomeBackground(); }, {hex("06d00110")});
    row("getPlayOrder", [](BaseDevice& d) { d.getPlayOrder(); }, {hex("06d0010a")});
    // The count 3 comes first, then the three ids; the places left of the 16 are filled with FF,
    // which is also what ends the list when it is read.
    row("setPlayOrder of 3", [](BaseDevice& d) { d.setPlayOrder(order({4, 2, 7}), 3); },
        {hex("06d0110903040207ffffffffffffffffffffffffff")});
    // The ids stop at the sixteenth (0x10), while the count byte still carries the 20 that was
    // passed in (0x14).
    row("setPlayOrder of 20 sends 16", [](BaseDevice& d) {
            d.setPlayOrder(order({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 20);
        },
        {hex("06d0110914") + hex("0102030405060708090a0b0c0d0e0f10")});
    row("setImageName of 5 bytes", [](BaseDevice& d) { d.setImageName(1, QStringLiteral("hello")); },
        {hex("06d0120b01") + name("hello")});
    // The name ends at x, the 24th letter. With the 5 bytes before it the frame takes 29 of the 30
    // bytes compared, so a 25th letter would show up in the last one.
    row("setImageName cut at 24 bytes", [](BaseDevice& d) {
            d.setImageName(1, QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"));
        },
        {hex("06d0120b01") + QByteArray("abcdefghijklmnopqrstuvwx")});
    // One call makes eight exchanges, one for each slot from 0 to 7, in that order.
    row("getImageName asks every slot", [](BaseDevice& d) { d.getImageName(); },
        {hex("06d0020c00"), hex("06d0020c01"), hex("06d0020c02"), hex("06d0020c03"),
         hex("06d0020c04"), hex("06d0020c05"), hex("06d0020c06"), hex("06d0020c07")});
    row("deleteImage", [](BaseDevice& d) { d.deleteImage(3); }, {hex("06d0020e03")});
    row("setReplacement", [](BaseDevice& d) { d.setReplacement(); }, {hex("06d0021901")});
    row("getScreenCvtTime", [](BaseDevice& d) { d.getScreenCvtTime(); }, {hex("06d0011b")});
    // The slot number goes first, then the time as two bytes, low byte first: 0x0103 becomes 03
    // 01.
    row("setScreenCvtTime(2, 0x0103)", [](BaseDevice& d) { d.setScreenCvtTime(2, 0x0103); }, {hex("06d0041a020301")});
    row("inScreenUpdateMode", [](BaseDevice& d) { d.inScreenUpdateMode(); }, {hex("06d0021101")});
    row("getScreenVersion", [](BaseDevice& d) { d.getScreenVersion(); }, {hex("06d00114")});
    row("getScreenIsBootloader", [](BaseDevice& d) { d.getScreenIsBootloader(); }, {hex("06d00117")});
    row("setScreenSelfTest", [](BaseDevice& d) { d.setScreenSelfTest(); }, {hex("06d00105")});
    row("endScreenUpdate", [](BaseDevice& d) { d.endScreenUpdate(); }, {hex("06d00113")});
    // This one does not travel inside the D0 transfer, yet it needs a screen to be set up before
    // it sends anything.
    row("setLightTest is the light test of the station", [](BaseDevice& d) { d.setLightTest(); }, {hex("06a082")});
    // An empty order is refused before any write. QVERIFY inside the lambda leaves only the
    // lambda, but the failure is still recorded for the test.
    row("setPlayOrder of none sends nothing", [](BaseDevice& d) { QVERIFY(!d.setPlayOrder({}, 0)); }, {});
}

void tst_BaseScreen::commandFrames()
{
    QFETCH(Op, op);
    QFETCH(QList<QByteArray>, frames);
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    // Forgets whatever the set-up may have written, so that the list compared below holds the
    // frames of the operation alone.
    rig.clear();
    op(*rig.station);
    QCOMPARE(rig.written(30), frames);
}

void tst_BaseScreen::playOrder()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    SimStation::Screen screen = rig.sim->screen();
    screen.shown = 3;
    // The FF in the second place ends the list: although three images are shown and the third
    // place holds 2, only image 4 is reported.
    screen.order = {4, 0xFF, 2};
    rig.sim->setScreen(screen);
    QVariantMap result = rig.station->getPlayOrder();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), QString::fromUtf8("获取播放列表成功"));
    QCOMPARE(result.value("DataList").toList(), (QVariantList{QVariantMap{{"ID", 0}, {"ImgID", 4}}}));

    // Written, then read back as the screen keeps it.
    QVERIFY(rig.station->setPlayOrder(order({3, 1, 6}), 3));
    result = rig.station->getPlayOrder();
    QCOMPARE(result.value("DataList").toList().size(), 3);
    // ID is the place counted from 0, so the third image written, 6, comes back with ID 2.
    QCOMPARE(result.value("DataList").toList().at(2).toMap(), (QVariantMap{{"ID", 2}, {"ImgID", 6}}));

    // A fresh copy is needed: the one taken above predates setPlayOrder and would put the old
    // order back.
    screen = rig.sim->screen();
    screen.shown = 0;
    rig.sim->setScreen(screen);
    result = rig.station->getPlayOrder();
    // An empty play list is a successful answer, not a failure.
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QVERIFY(result.value("DataList").toList().isEmpty());
}

void tst_BaseScreen::displayTimes()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    QVariantMap result = rig.station->getScreenCvtTime();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QVERIFY(result.value("DataList").toList().isEmpty()); // the first time is 255

    SimStation::Screen screen = rig.sim->screen();
    // The times become 10 to 17. None is 255, so the list is no longer cut short and all eight
    // slots are reported.
    for (int i = 0; i < 8; ++i)
        screen.times[size_t(i)] = quint16(10 + i);
    rig.sim->setScreen(screen);
    QVERIFY(rig.station->setScreenCvtTime(2, 0x0103));
    result = rig.station->getScreenCvtTime();
    const QVariantList times = result.value("DataList").toList();
    QCOMPARE(times.size(), 8);
    // 0x0103 is 259, more than one byte holds, so this fails if either byte is lost or the two are
    // swapped.
    QCOMPARE(times.at(2).toMap(), (QVariantMap{{"ID", 2}, {"Time", 0x0103}}));
    // The type is checked apart from the value, because QVariant compares numbers of different
    // integer types as equal.
    QCOMPARE(times.at(7).toMap().value("Time").userType(), int(QMetaType::Int));
}

void tst_BaseScreen::imageNames()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    SimStation::Screen screen = rig.sim->screen();
    const QList<QByteArray> names = {"Home", "Cat", "   ", "Dog", QByteArray("\xE7\x8C\xAB"), "Gone", "Sea", "Sky"};
    for (int i = 0; i < 8; ++i)
        screen.names[size_t(i)] = name(names.at(i));
    // A name that begins with FF counts as no name, so slot 5 is left out although the letters
    // "one" still follow.
    screen.names[5][0] = char(0xFF);
    rig.sim->setScreen(screen);
    QVariantMap result = rig.station->getImageName();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QList<int> ids;
    for (const QVariant& entry : result.value("DataList").toList())
        ids.append(entry.toMap().value("ID").toInt());
    // Slot 2 holds only blanks and slot 5 starts with FF; both are skipped, while the others keep
    // their slot number as ID.
    QCOMPARE(ids, (QList<int>{0, 1, 3, 4, 6, 7}));
    // Index 3 in the list is slot 4, since slot 2 was skipped. Its three bytes are one character
    // in UTF-8.
    QCOMPARE(result.value("DataList").toList().at(3).toMap().value("Name").toString(), QString::fromUtf8("猫"));

    // Named through the command, read back.
    QVERIFY(rig.station->setImageName(2, QStringLiteral(" Beach ")));
    result = rig.station->getImageName();
    // Blanks around the name are gone after the round trip, and slot 2 now takes its place between
    // slots 1 and 3.
    QCOMPARE(result.value("DataList").toList().at(2).toMap(), (QVariantMap{{"ID", 2}, {"Name", "Beach"}}));

    // Slot 3 refused: code "0" with the named slots before it, slots 4 to 7 not asked.
    rig.sim->refuseNameRead(3);
    // The frames of the earlier reads must go, or the count of 4 below (slots 0 to 3) would
    // include them.
    rig.clear();
    result = rig.station->getImageName();
    QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(result.value("DataList").toList().size(), 3);
    QCOMPARE(rig.written().size(), 4);
}

void tst_BaseScreen::versionBootFlagBackgroundAndBrightness()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    SimStation::Screen screen = rig.sim->screen();
    screen.versionMinor = 10;
    screen.versionMajor = 2;
    screen.bootFlag = 3;
    screen.background = 5;
    screen.brightness = 77;
    rig.sim->setScreen(screen);

    const QVariantMap version = rig.station->getScreenVersion();
    // The minor part is printed in decimal without padding: major 2 and minor 10 give V2.10.
    QCOMPARE(version.value("DataMap").toMap().value("Version").toString(), QStringLiteral("V2.10"));
    QCOMPARE(version.value("msg").toString(), QString::fromUtf8("获版本信息成功！"));
    const QVariantMap boot = rig.station->getScreenIsBootloader();
    // The raw flag 3 is not passed on; the answer holds 1.
    QCOMPARE(boot.value("DataMap").toMap(), (QVariantMap{{"isRestore", 1}}));
    QCOMPARE(boot.value("DataMap").toMap().value("isRestore").userType(), int(QMetaType::Int));
    const QVariantMap background = rig.station->getHomeBackground();
    QCOMPARE(background.value("DataList").toList(), (QVariantList{QVariantMap{{"background", 5}}}));
    QCOMPARE(rig.station->getScreenLight(), 77);
    QVERIFY(rig.station->setScreenLight(30));
    QCOMPARE(rig.station->getScreenLight(), 30);
    QVERIFY(rig.station->inScreenUpdateMode());
    // The simulator's own state is read here, so the test sees that the command took effect and
    // not just that it returned true.
    QVERIFY(rig.sim->screen().updateMode);
    QVERIFY(rig.station->endScreenUpdate());
    QVERIFY(!rig.sim->screen().updateMode);
}

void tst_BaseScreen::refusedCommands()
{
    Rig rig(screenStation());
    OPEN_STATION(rig);
    rig.station->setBaseScreenInit();
    // These are the code bytes that follow the length in the frames of commandFrames_data: 0x06
    // sets the brightness, and the other six belong to the read operations checked below.
    for (quint8 code : {0x06, 0x18, 0x0A, 0x1B, 0x14, 0x17, 0x10})
        rig.sim->refuseScreenCommand(code);
    QVERIFY(!rig.station->setScreenLight(10));
    // A refused brightness read is no brightness.
    QCOMPARE(rig.station->getScreenLight(), 0);
    const QVariantMap order = rig.station->getPlayOrder();
    QCOMPARE(order.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(order.value("msg").toString(), QString::fromUtf8("获取播放列表失败！"));
    QVERIFY(order.value("DataList").toList().isEmpty());
    QCOMPARE(rig.station->getScreenCvtTime().value("msg").toString(), QString::fromUtf8("获取界面时间参数失败！"));
    QCOMPARE(rig.station->getScreenVersion().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.station->getScreenIsBootloader().value("msg").toString(), QString::fromUtf8("获取boot标志失败！"));
    QCOMPARE(rig.station->getHomeBackground().value("msg").toString(), QString::fromUtf8("获取背景参数失败！"));
}

void tst_BaseScreen::withoutScreenTheDefaultsAnswer()
{
    // setBaseScreenInit is left out on purpose: each operation must then answer by itself, with 0,
    // a failure message or false, and write no frame.
    Rig rig(screenStation());
    OPEN_STATION(rig);
    QCOMPARE(rig.station->getScreenLight(), 0);
    QCOMPARE(rig.station->getImageName().value("msg").toString(), QString::fromUtf8("获取getCount失败！"));
    QVERIFY(!rig.station->sendPictureInfo(QStringLiteral("/nowhere.png"), 1));
    QVERIFY(rig.written().isEmpty());
}

// The moc include below must stay: Q_OBJECT in a source file needs its generated code compiled
// into the same file.
KBAY_TEST_MAIN(tst_BaseScreen)
#include "tst_BaseScreen.moc"

// The firmware version reads of the keyboard chips, through the real transport
// on the simulated keyboard: which command carries each query, which reply bytes
// hold the version and how they become text, and the answers of busy and
// failed reads.

#include "KeyboardChipFixture.h"
#include "SimScenario.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Query = SimChipKeyboard::Query;
using Statuses = QList<quint8>;

// Builds the four-byte form in which the CH585 version numbers are scripted, lowest byte first:
// 1203 is 0x04B3 and becomes B3 04 00 00. The top byte needs no mask, because shifting an unsigned
// 32-bit value right by 24 leaves at most 255. The length is always four, so bytes appended to the
// result start at index 4.
QByteArray le32(quint32 value)
{
    return bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF),
                  int(value >> 24)});
}

// Compares the whole DataMap, so an extra or a missing key fails as well as a wrong value. A
// failing QCOMPARE returns from this helper only: the caller runs on to its report checks, while
// the test still counts as failed.
void checkAnswer(const ResultMap& result, const QString& code, const QString& msg,
                 const QVariantMap& data)
{
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    QCOMPARE(result.value("DataMap").toMap(), data);
    // Variants holding different numeric types can compare equal, so the map comparison alone
    // would not pin ChipID to int.
    if (data.contains("ChipID"))
        QCOMPARE(result.value("DataMap").toMap().value("ChipID").userType(), int(QMetaType::Int));
}

// The texts are compared character for character. This one begins with 获, while the text for a
// failed first read begins with 获取, so the two wordings must not be merged.
const QString Ok = QStringLiteral("获版本信息成功！");
const QString DongleOk = QStringLiteral("获取dongle版本信息成功！");

} // namespace

class tst_KeyboardChipVersions : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the rows for the slot of the same name, which Qt Test then runs once
    // per row; the scenario test has no rows and runs once.
    void telinkAndRqk800_data();
    void telinkAndRqk800();
    void wch585Keyboard_data();
    void wch585Keyboard();
    void wch585Receiver_data();
    void wch585Receiver();
    void scenarioKeyboardAnswersItsVersions();
};

// Fault caught: bytes read in the wrong order or from the wrong reply byte, the
// receiver's busy answer taken for a version, the keyboard read sent as a
// memory read on the RQK800.
void tst_KeyboardChipVersions::telinkAndRqk800_data()
{
    QTest::addColumn<bool>("rqk800");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<QByteArray>("answer");
    // Status bytes given to the simulated reads in order. As the rows show, 1 lets a read succeed,
    // 2 gives the timeout text and other values the failure text; an empty list leaves the reads
    // successful.
    QTest::addColumn<Statuses>("statuses");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVariantMap>("data");

    QTest::newRow("Telink keyboard 1, 2, 30") << false << false << bytes({1, 2, 30}) << Statuses{}
                                              << "1" << Ok << QVariantMap{{"Version", "V1.2.30"}};
    // The status value itself is not used for this row: any non-empty list makes the test fail the
    // memory read at address 8.
    QTest::newRow("Telink keyboard read fails") << false << false << bytes({1, 2, 30})
                                                << Statuses{0} << "0"
                                                << QStringLiteral("获取版本信息失败！") << QVariantMap{};
    QTest::newRow("Telink receiver 1, 0, 12") << false << true << bytes({1, 0, 12}) << Statuses{}
                                              << "1" << DongleOk << QVariantMap{{"Version", "V1.0.12"}};
    QTest::newRow("Telink receiver busy") << false << true << bytes({1, 0, 12}) << Statuses{2}
                                          << "0" << QStringLiteral("获取dongle版本信息超时！")
                                          << QVariantMap{};
    QTest::newRow("Telink receiver error") << false << true << bytes({1, 0, 12}) << Statuses{7}
                                           << "0" << QStringLiteral("获取dongle版本信息失败！")
                                           << QVariantMap{};
    // The RQK800 keyboard's four bytes are shown last to first, so 30, 2, 1, 0 gives V0.1.2.30.
    // Its receiver's three bytes are shown in the order they arrive.
    QTest::newRow("RQK800 keyboard 30, 2, 1, 0") << true << false << bytes({30, 2, 1, 0})
                                                 << Statuses{} << "1" << Ok
                                                 << QVariantMap{{"Version", "V0.1.2.30"}};
    QTest::newRow("RQK800 keyboard read fails") << true << false << bytes({30, 2, 1, 0})
                                                << Statuses{0} << "0"
                                                << QStringLiteral("获取版本信息失败！") << QVariantMap{};
    QTest::newRow("RQK800 receiver 3, 1, 0") << true << true << bytes({3, 1, 0}) << Statuses{}
                                             << "1" << DongleOk << QVariantMap{{"Version", "V3.1.0"}};
    QTest::newRow("RQK800 receiver busy") << true << true << bytes({3, 1, 0}) << Statuses{2} << "0"
                                          << QStringLiteral("获取dongle版本信息超时！") << QVariantMap{};
}

void tst_KeyboardChipVersions::telinkAndRqk800()
{
    QFETCH(bool, rqk800);
    QFETCH(bool, receiver);
    QFETCH(QByteArray, answer);
    QFETCH(Statuses, statuses);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QVariantMap, data);

    if (rqk800) {
        // The device class is a template argument of the rig, so it can't be picked by a value
        // from the row and each class needs its own branch.
        ChipKeyboardRig<KBForWCHRQK800> rig(QStringLiteral("RQK800"), QStringLiteral("wired"), 8);
        OPEN_CHIP_KEYBOARD(rig);
        // The keyboard's answer is stored under the address that its request carries, the
        // receiver's under selector 0.
        rig.sim->setVersionAnswer(receiver ? Query::Receiver : Query::Keyboard,
                                  receiver ? 0 : SimChipKeyboard::SelectorVersionAddress, answer);
        rig.sim->scriptVersionStatuses(receiver ? Query::Receiver : Query::Keyboard, statuses);
        checkAnswer(receiver ? rig.device->getDgFWVersion() : rig.device->getFWVersion(), code,
                    msg, data);
        // value(0) gives an empty array when nothing was written, so the comparison below fails
        // instead of reading past the list.
        const QByteArray sent = rig.sim->writtenReports().value(0);
        // Keyboard: 2003 with the count 8 and the address 8; receiver: 1011 alone.
        QCOMPARE(sent.mid(1), receiver ? bytes({0xB0}) : bytes({0xFF, 0xA3, 8, 8, 0, 0, 0}));
        // Exactly one report is also expected in the busy and failure rows, so a read that fails
        // must not be repeated.
        QCOMPARE(rig.reportCount(), 1);
    } else {
        ChipKeyboardRig<KBForTelink> rig(QStringLiteral("Y700diy-98"));
        OPEN_CHIP_KEYBOARD(rig);
        if (receiver) {
            rig.sim->setVersionAnswer(Query::Receiver, 0, answer);
            rig.sim->scriptVersionStatuses(Query::Receiver, statuses);
        } else {
            // The Telink keyboard's version is an ordinary memory read, so its bytes go into
            // simulated memory and its failure is set by address, not through the version script.
            rig.sim->setMemory(8, answer);
            if (!statuses.isEmpty())
                rig.sim->failReadsAt(8);
        }
        checkAnswer(receiver ? rig.device->getDgFWVersion() : rig.device->getFWVersion(), code,
                    msg, data);
        const QByteArray sent = rig.sim->writtenReports().value(0);
        // The keyboard request has the same count and address as on the RQK800 but carries 0xA4
        // where that one has 0xA3.
        QCOMPARE(sent.mid(1), receiver ? bytes({0xA9}) : bytes({0xFF, 0xA4, 8, 8, 0, 0, 0}));
        QCOMPARE(rig.reportCount(), 1);
    }
}

// Fault caught: the second version asked for through the receiver, the
// second read's value taken as signed or less one, a failed second read
// dropping the version already read.
void tst_KeyboardChipVersions::wch585Keyboard_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<Statuses>("statuses");
    // The number of reports expected, which tells a second read that failed from one that was
    // never sent.
    QTest::addColumn<int>("reads");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVariantMap>("data");

    // The number is split at one hundred without padding: 105 gives 1 and 5, so V1.5, and 1203
    // gives 12 and 3, so V12.3.
    QTest::newRow("wired 105 and 1203") << "wired" << 105u << 1203u << Statuses{} << 2 << "1" << Ok
                                        << QVariantMap{{"Version", "V1.5"}, {"VersionSec", "V12.3"}};
    // A second version is scripted here too, but a wireless keyboard must not ask for it: one read
    // and no VersionSec.
    QTest::newRow("wireless 110") << "wireless" << 110u << 1203u << Statuses{} << 1 << "1" << Ok
                                  << QVariantMap{{"Version", "V1.10"}};
    // The first read succeeds with 5, which is V0.5, and the second is busy. The code is 0, yet
    // the map keeps the version already read.
    QTest::newRow("wired second busy") << "wired" << 5u << 1203u << Statuses{1, 2} << 2 << "0"
                                       << QStringLiteral("获版本信息超时！")
                                       << QVariantMap{{"Version", "V0.5"}};
    QTest::newRow("wired second error") << "wired" << 5u << 1203u << Statuses{1, 9} << 2 << "0"
                                        << QStringLiteral("获版本信息失败！")
                                        << QVariantMap{{"Version", "V0.5"}};
    QTest::newRow("first read fails") << "wired" << 5u << 1203u << Statuses{0} << 1 << "0"
                                      << QStringLiteral("获取版本信息失败！") << QVariantMap{};
}

void tst_KeyboardChipVersions::wch585Keyboard()
{
    QFETCH(QString, connectType);
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(Statuses, statuses);
    QFETCH(int, reads);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QVariantMap, data);

    ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("N67"), connectType);
    OPEN_CHIP_KEYBOARD(rig);
    rig.sim->setVersionAnswer(Query::Keyboard, 0, le32(first));
    rig.sim->setVersionAnswer(Query::Keyboard, 1, le32(second));
    rig.sim->scriptVersionStatuses(Query::Keyboard, statuses);
    checkAnswer(rig.device->getFWVersion(), code, msg, data);
    QCOMPARE(rig.reportCount(), reads);
    const quint8 prefix = connectType == QLatin1String("wired") ? 0xFF : 0xA5;
    // The last byte is the selector, so the loop also fixes the order: selector 0 first, then 1.
    for (int i = 0; i < reads; ++i)
        QCOMPARE(rig.sim->writtenReports().at(i).mid(1), bytes({prefix, 0xA3, i}));
}

// Fault caught: the transparent version not counted one hundred down, a value
// below 100 wrapping round, the chip id answered as text, the keyboard's texts
// missing from a failed second read.
void tst_KeyboardChipVersions::wch585Receiver_data()
{
    QTest::addColumn<quint32>("second");
    QTest::addColumn<Statuses>("statuses");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QVariantMap>("data");

    // The second number loses one hundred before it is split: 305 becomes 205, so V2.5. The chip
    // id 0x85 is 133.
    QTest::newRow("305 and chip 0x85")
        << 305u << Statuses{} << "1" << DongleOk
        << QVariantMap{{"Version", "V12.3"}, {"VersionSec", "V2.5"}, {"ChipID", 133}};
    // A number below 100 is split as it stands, 0 and 42; subtracting one hundred from it unsigned
    // would give a huge value.
    QTest::newRow("42 stays in the first hundred")
        << 42u << Statuses{} << "1" << DongleOk
        << QVariantMap{{"Version", "V12.3"}, {"VersionSec", "V0.42"}, {"ChipID", 133}};
    QTest::newRow("second busy") << 305u << Statuses{1, 2} << "0"
                                 << QStringLiteral("获版本信息超时！")
                                 << QVariantMap{{"Version", "V12.3"}};
    QTest::newRow("second error") << 305u << Statuses{1, 4} << "0"
                                  << QStringLiteral("获版本信息失败！")
                                  << QVariantMap{{"Version", "V12.3"}};
    QTest::newRow("first fails") << 305u << Statuses{3} << "0"
                                 << QStringLiteral("获取dongle版本信息失败！") << QVariantMap{};
}

void tst_KeyboardChipVersions::wch585Receiver()
{
    QFETCH(quint32, second);
    QFETCH(Statuses, statuses);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QVariantMap, data);

    ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("Z80"));
    OPEN_CHIP_KEYBOARD(rig);
    rig.sim->setVersionAnswer(Query::Receiver, 0, le32(1203));
    // The number fills bytes 0 to 3, two zeros follow, and the chip id is byte 6 of the answer.
    rig.sim->setVersionAnswer(Query::Receiver, 1, le32(second) + bytes({0, 0, 0x85}));
    rig.sim->scriptVersionStatuses(Query::Receiver, statuses);
    checkAnswer(rig.device->getDgFWVersion(), code, msg, data);
    // An empty script counts as a successful first read. So {} and {1, 2} give two reads, while
    // {3} stops after the first.
    const int reads = statuses.value(0, 1) == 1 ? 2 : 1;
    QCOMPARE(rig.reportCount(), reads);
    for (int i = 0; i < reads; ++i)
        QCOMPARE(rig.sim->writtenReports().at(i).mid(1), bytes({0xB0, i}));
}

// Fault caught: the scenario family dropping the Telink codes or the version
// answers, so the demo's keyboard answers no receiver version.
void tst_KeyboardChipVersions::scenarioKeyboardAnswersItsVersions()
{
    FakeClock clock;
    SimHidBackend backend;
    // Clock and backend are installed before the keyboard exists and taken out after the inner
    // block, whose end destroys the keyboard while both are still in place.
    Clock::install(&clock);
    HidBackend::install(&backend);
    {
        // The firmware value 0x000C0001 is 01 00 0C 00 with the lowest byte first, which the
        // keyboard read shows as V1.0.12. The receiver's 010203 becomes V1.2.3.
        const QJsonObject description = QJsonDocument::fromJson(R"({
            "family": "chipkeyboard", "telink": true, "vid": "0x24AE", "pid": "0x4805",
            "serial": "SCENARIO", "prefix": "0xFF", "firmware": "0x000C0001",
            "interface": 2, "usages": [14, 2],
            "versions": [{"query": "receiver", "selector": 0, "hex": "010203"}]})").object();
        QString error;
        const std::shared_ptr<SimDevice> sim = SimScenario::createDevice(description, &error);
        QVERIFY2(sim, qPrintable(error));
        backend.addDevice(sim);
        KBForTelink keyboard(QStringLiteral("Y700diy-98"), QStringLiteral("wired"));
        QSignalSpy opened(&keyboard, &BaseDevice::emitOpenDeviceSucceed);
        keyboard.openDevice(QString::fromUtf8(sim->commandPath()),
                            QString::fromUtf8(sim->reportPath()), QString(), QStringLiteral("wired"));
        // QSignalSpy::wait only counts signals that arrive while it waits, so the success signal
        // has to come through the event loop after openDevice has returned.
        QVERIFY(opened.wait(TestWait::Ms));
        QCOMPARE(keyboard.getFWVersion().value("DataMap").toMap(),
                 (QVariantMap{{"Version", "V1.0.12"}}));
        QCOMPARE(keyboard.getDgFWVersion().value("DataMap").toMap(),
                 (QVariantMap{{"Version", "V1.2.3"}}));
    }
    HidBackend::install(nullptr);
    Clock::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_KeyboardChipVersions)
#include "tst_KeyboardChipVersions.moc"

// Result maps and the device queries whose base bodies talk to the device:
// versions, pairing state, serial numbers, identifiers, RF addresses, the pairing
// list, the battery, the capability limits, the system display mode.

#include "CoreTestFixture.h"
#include "TestMain.h"
#include "VariantTypes.h"

#include <functional>

namespace {

// Lays a value out with its lowest byte first, as the simulated memory and replies in these tests
// hold it: 0x00ABCDEF becomes EF CD AB 00. The last byte needs no mask, because shifting an
// unsigned 32-bit value by 24 leaves only eight bits.
QByteArray le32Bytes(quint32 value)
{
    return bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF),
                  int(value >> 24)});
}

// The keys come sorted, upper case first, so a comparison with a literal list checks the exact key
// set and not just that certain keys exist.
QStringList keysOf(const QVariantMap& map)
{
    return map.keys();
}

} // namespace

// Needed at global scope before TypeTable can be used as a test data column.
Q_DECLARE_METATYPE(TypeTable)

class tst_BaseDeviceQueries : public QObject
{
    Q_OBJECT

private slots:
    // The payload's type picks the key: a map is stored under "DataMap" and a list under
    // "DataList", never both in one result. The device stays closed, since building a result needs
    // no transport.
    void resultMapShapes()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        const ResultMap map = device.getReturnResults("1", QString(), QVariantMap());
        QCOMPARE(keysOf(map), (QStringList{"DataMap", "code", "msg"}));
        // The types are compared as well as the keys, because readers distinguish the text "1"
        // from the number 1.
        QCOMPARE(map.value("code").userType(), int(QMetaType::QString));
        QCOMPARE(map.value("msg").userType(), int(QMetaType::QString));
        QCOMPARE(map.value("DataMap").userType(), int(QMetaType::QVariantMap));

        const ResultMap list = device.getReturnResults("0", "m", QVariantList{1});
        QCOMPARE(keysOf(list), (QStringList{"DataList", "code", "msg"}));
        QCOMPARE(list.value("DataList").toList(), QVariantList{1});
    }

    // Queries judged by the reply status: 1 gives the answer, 2 the time-out
    // text, any other status the error text, a failed transfer the fail text.
    void statusQueries_data()
    {
        // The first byte of "reply" is the status and the answer's data follow it. With
        // "unplugged" set, the device is removed after the open, so the prepared reply does not
        // count.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("log");

        const QByteArray fw = bytes({0xFF, 0xA3});
        // Status 1, then 105 as four bytes with the lowest first. 105 / 100 is 1 and the remainder
        // is 5, which gives "V1.5".
        QTest::newRow("fw ok") << "getFWVersion" << fw << bytes({1, 105, 0, 0, 0})
                               << false << "1" << QString::fromUtf8("获版本信息成功！")
                               << QVariantMap{{"Version", "V1.5"}} << QString();
        // A reply that is not a success may end after its status byte; the data map stays empty.
        QTest::newRow("fw busy") << "getFWVersion" << fw << bytes({2}) << false << "0"
                                 << QString::fromUtf8("获版本信息超时！") << QVariantMap()
                                 << "getFWVersion TIMEOUT:2";
        QTest::newRow("fw error") << "getFWVersion" << fw << bytes({5}) << false << "0"
                                  << QString::fromUtf8("获版本信息失败！") << QVariantMap()
                                  << "getFWVersion Error! 5";
        // The text for a failed transfer differs from the one for an error status by a single
        // character, so the two cases can be told apart only by comparing the whole message. The
        // reply's status 1 must not turn into a success here.
        QTest::newRow("fw transfer failed")
            << "getFWVersion" << fw << bytes({1}) << true << "0"
            << QString::fromUtf8("获取版本信息失败！") << QVariantMap() << QString();

        const QByteArray dg = bytes({0xB0});
        // The bytes B3 04 are 0x04B3, which is 1203: 1203 / 100 is 12 with remainder 3, so
        // "V12.3".
        QTest::newRow("dongle fw ok") << "getDgFWVersion" << dg
                                      << bytes({1, 0xB3, 0x04, 0, 0}) << false << "1"
                                      << QString::fromUtf8("获取dongle版本信息成功！")
                                      << QVariantMap{{"Version", "V12.3"}} << QString();
        // Unlike the same case of getFWVersion, this row also expects a log line.
        QTest::newRow("dongle fw transfer failed")
            << "getDgFWVersion" << dg << bytes({1}) << true << "0"
            << QString::fromUtf8("获取dongle版本信息失败！") << QVariantMap()
            << "getDgFWVersion Fail! 0";

        const QByteArray mcu = bytes({0xFF, 0xE0});
        // Two 16-bit values follow the status, lowest byte first: 34 12 is 0x1234 and 01 10 is
        // 0x1001. Here "Version" stays a number and is not formatted as "V" text.
        QTest::newRow("light mcu ok") << "getLightMCUInfo" << mcu
                                      << bytes({1, 0x34, 0x12, 0x01, 0x10}) << false << "1"
                                      << QString::fromUtf8("获取灯控信息成功！")
                                      << QVariantMap{{"Version", 0x1234}, {"Pid", 0x1001}}
                                      << QString();
        QTest::newRow("light mcu busy")
            << "getLightMCUInfo" << mcu << bytes({2}) << false << "0"
            << QString::fromUtf8("获取灯控信息超时！") << QVariantMap()
            << "getLightMCUInfo TIMEOUT:2";

        const QByteArray pair = bytes({0xA1, 0x01});
        // One byte per state follows the status: 2 goes to "MSPaiState" and 3 to "KBPaiState".
        QTest::newRow("pair state ok") << "getDgPaiState" << pair << bytes({1, 2, 3})
                                       << false << "1" << QString::fromUtf8("获配对状态信息成功！")
                                       << QVariantMap{{"MSPaiState", 2}, {"KBPaiState", 3}}
                                       << QString();
        // Status 0 takes the same error path as status 5 in the firmware rows; only 1 and 2 are
        // treated specially.
        QTest::newRow("pair state error")
            << "getDgPaiState" << pair << bytes({0}) << false << "0"
            << QString::fromUtf8("获配对状态信息失败！") << QVariantMap()
            << "getDgPaiState Error! 0";
    }

    void statusQueries()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(bool, unplugged);
        QFETCH(QString, code);
        QFETCH(QString, msg);
        QFETCH(QVariantMap, data);
        QFETCH(QString, log);

        SimFixture fixture;
        fixture.sim->setCommandReply(command, reply);
        QVERIFY(fixture.open());
        // The device goes away only after a successful open, so it is the query's own transfer
        // that fails and not the open.
        if (unplugged)
            fixture.sim->unplug();
        LogCapture capture;
        BaseDevice& device = *fixture.device;
        ResultMap result;
        // The row's text selects the call. Anything not named here ends up in getDgPaiState(), so
        // a new operation needs a branch of its own.
        if (operation == "getFWVersion")
            result = device.getFWVersion();
        else if (operation == "getDgFWVersion")
            result = device.getDgFWVersion();
        else if (operation == "getLightMCUInfo")
            result = device.getLightMCUInfo();
        else
            result = device.getDgPaiState();
        QCOMPARE(result.value("code").toString(), code);
        QCOMPARE(result.value("msg").toString(), msg);
        QCOMPARE(result.value("DataMap").toMap(), data);
        QCOMPARE(keysOf(result), (QStringList{"DataMap", "code", "msg"}));
        // An empty text means that the log is not checked, not that it must be empty. Other lines
        // may stand next to the expected one.
        if (!log.isEmpty())
            QVERIFY2(capture.contains(log), qPrintable(capture.lines().join('|')));
        // One query is one report: a time-out or error status is not asked again. The count is not
        // checked for an unplugged device.
        if (!unplugged)
            QCOMPARE(fixture.sim->writtenReports().size(), 1);
    }

    // Truncating division; the minor part without leading zeros.
    void versionText_data()
    {
        // The part after the dot is a whole number and not a decimal fraction: 105 gives "V1.5"
        // and 110 gives "V1.10", so the higher version looks smaller when read as a decimal.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("105") << 105 << "V1.5";
        QTest::newRow("110") << 110 << "V1.10";
        QTest::newRow("1203") << 1203 << "V12.3";
        QTest::newRow("100") << 100 << "V1.0";
        QTest::newRow("0") << 0 << "V0.0";
    }

    void versionText()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        SimFixture fixture;
        // The status byte is followed by the number in four bytes; 1203 is sent as B3 04 00 00.
        fixture.sim->setCommandReply(bytes({0xFF, 0xA3}), bytes({1}) + le32Bytes(quint32(value)));
        QVERIFY(fixture.open());
        QCOMPARE(fixture.device->getFWVersion().value("DataMap").toMap().value("Version").toString(),
                 text);
    }

    void serialNumbers()
    {
        SimFixture fixture;
        // The literal is split because "\012" would be read as one octal escape. The explicit
        // length of 8 is needed too, as the array would otherwise end at the zero byte.
        fixture.sim->setDeviceMemory(0x34, QByteArray("ZV\0" "12345", 8));
        QVERIFY(fixture.open());

        const ResultMap number = fixture.device->getProductSerialNumber();
        QCOMPARE(number.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(number.value("msg").toString(), QString::fromUtf8("获取设备产品序列号成功！"));
        // Exactly the eight bytes, a zero byte included.
        QCOMPARE(number.value("DataMap").toMap().value("Number").toString(),
                 QString::fromLatin1("ZV\0" "12345", 8));

        const ResultMap sn = fixture.device->getSN();
        QCOMPARE(sn.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(sn.value("msg").toString(), QString::fromUtf8("获取设备SN号成功！"));
        QCOMPARE(sn.value("DataMap").toMap().value("SN").userType(), int(QMetaType::UInt));
        // getSN() takes the first four of the same bytes as a number, lowest first: 5A 56 00 31
        // becomes 0x3100565A. It is unsigned, so a serial with its top bit set does not turn
        // negative.
        QCOMPARE(sn.value("DataMap").toMap().value("SN").toUInt(), 0x3100565Au);
        // Both queries read the same eight bytes at 0x34, once each; the second does not reuse the
        // answer of the first.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{SimFixture::memoryRead(8, 0x34), SimFixture::memoryRead(8, 0x34)}));
    }

    // A failed serial read answers code "0" and leaves the selected
    // configuration's setting addresses alone.
    void failedSerialReadKeepsTheAddressSet_data()
    {
        QTest::addColumn<bool>("productSerial");
        QTest::newRow("getSN") << false;
        QTest::newRow("getProductSerialNumber") << true;
    }

    void failedSerialReadKeepsTheAddressSet()
    {
        QFETCH(bool, productSerial);
        SimFixture fixture;
        // Only reads at 0x34 fail, so the open still succeeds and the serial read is the one that
        // breaks.
        fixture.sim->failReadsAt(0x34);
        QVERIFY(fixture.open());
        // Taken after the open, so the comparison at the end sees only what the failed read
        // changed.
        const quint32 before = fixture.device->settingAddr(0);
        const ResultMap result = productSerial ? fixture.device->getProductSerialNumber()
                                               : fixture.device->getSN();
        QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
        QCOMPARE(result.value("msg").toString(),
                 QString::fromUtf8(productSerial ? "获取设备产品序列号失败！" : "获取设备SN号失败！"));
        QVERIFY(result.value("DataMap").toMap().isEmpty());
        QCOMPARE(fixture.device->settingAddr(0), before);
    }

    void productIdAndRFAddresses()
    {
        SimFixture fixture;
        // Four bytes are read, but only the first two form the id: 01 10 is 0x1001. The EE bytes
        // would show up in the result if more of them were used.
        fixture.sim->setDeviceMemory(0x0C, bytes({0x01, 0x10, 0xEE, 0xEE}));
        fixture.sim->setDeviceMemory(0x18, le32Bytes(0x00ABCDEF));
        fixture.sim->setReceiverMemory(0x20, le32Bytes(0x00123456));
        // In this reply the address starts at byte 4, behind the status and three further bytes,
        // unlike the firmware replies, where the value follows the status directly.
        fixture.sim->setCommandReply(bytes({0xFF, 0xE3}), bytes({1, 0, 0, 0}) + le32Bytes(0x00654321));
        QVERIFY(fixture.open());

        const ResultMap pid = fixture.device->getDevicePid();
        QCOMPARE(pid.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(pid.value("msg").toString(), QString::fromUtf8("获取鼠标pid信息成功！"));
        QCOMPARE(pid.value("DataMap").toMap(), (QVariantMap{{"mousePid", 0x1001}}));
        QCOMPARE(fixture.device->getRFAddress(), 0x00ABCDEF);
        QCOMPARE(fixture.device->getRFAddressFromModule(), 0x00654321);
        QCOMPARE(fixture.device->getDgRFAddress(), 0x00123456);
        // The four reports stand in the order of the four calls above. The two address reads at
        // 0x18 ask for 12 bytes and the receiver read for 8, although each address needs only
        // four.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{SimFixture::memoryRead(4, 0x0C), SimFixture::memoryRead(12, 0x18),
                                    bytes({0xBA, 0xFF, 0xE3, 12, 0x18, 0, 0, 0}),
                                    bytes({0xBA, 0xA3, 0xA4, 8, 0x20, 0, 0, 0})}));

        // The same queries succeeded just before. They must now fail and not repeat an earlier
        // answer: the address becomes 0 and not 0x00ABCDEF again.
        fixture.sim->failReadsAt(0x0C);
        fixture.sim->failReadsAt(0x18);
        QCOMPARE(fixture.device->getDevicePid().value("msg").toString(),
                 QString::fromUtf8("获取鼠标pid信息失败！"));
        QCOMPARE(fixture.device->getRFAddress(), 0);
    }

    void pairList_data()
    {
        // Eight ids as the device stores them, and the flag expected for each slot. An empty flag
        // list stands for a device that has nothing paired.
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<QVariantList>("occupied");
        const QVariantList none;
        // With all ids 0 the answer is an empty list, not eight times false.
        QTest::newRow("empty list, one read") << QList<quint32>{0, 0, 0, 0, 0, 0, 0, 0} << none;
        // 0 and 0xFFFFFFFF mean a free slot, and so does 0xFDBA63D5 in slot 0. Only slots 3 and 7,
        // holding 7 and 9, are taken.
        QTest::newRow("free values")
            << QList<quint32>{0xFDBA63D5, 0, 0xFFFFFFFF, 7, 0, 0, 0, 9}
            << QVariantList{false, false, false, true, false, false, false, true};
        // The same value in slots 1 and 6 is an ordinary id and makes those slots occupied. Slot 6
        // also shows that the first slot of the second read is not treated like slot 0.
        QTest::newRow("marker counts only in the first slot")
            << QList<quint32>{1, 0xFDBA63D5, 0, 0, 0, 0, 0xFDBA63D5, 0}
            << QVariantList{true, true, false, false, false, false, true, false};
    }

    void pairList()
    {
        QFETCH(QList<quint32>, ids);
        QFETCH(QVariantList, occupied);
        SimFixture fixture;
        // Slot i lies at 52 + 4 * i: slots 0 to 5 fill addresses 52 to 75, and slots 6 and 7 start
        // at 76.
        for (int i = 0; i < ids.size(); ++i)
            fixture.sim->setDeviceMemory(52 + 4 * quint32(i), le32Bytes(ids.at(i)));
        QVERIFY(fixture.open());
        // Clears the waits counted while opening, so the check at the end sees only those of the
        // query.
        fixture.clock.resetWaits();
        QCOMPARE(fixture.device->getDevicePairlistID(), occupied);
        const QList<QByteArray> written = fixture.sim->writtenReports();
        // Fixed 32-byte frames: count at byte 3, 16-bit address at bytes 4 and 5.
        QCOMPARE(written.value(0).left(8), bytes({0xBA, 0xFF, 0xA4, 24, 52, 0, 0, 0}));
        // The first read covers 24 bytes, that is six ids. When they are all 0 the query stops
        // there and the last two slots are not asked for.
        if (occupied.isEmpty()) {
            QCOMPARE(written.size(), 1);
        } else {
            QCOMPARE(written.size(), 2);
            // The rest of the list: 8 bytes at 52 + 24 = 76, the ids of slots 6 and 7.
            QCOMPARE(written.at(1).left(8), bytes({0xBA, 0xFF, 0xA4, 8, 76, 0, 0, 0}));
            // A lower limit of 100 ms for the waiting done within the query, measured by the
            // fixture's clock.
            QVERIFY(fixture.clock.waitedUs() >= 100000);
        }
    }

    void pairListSecondReadFails()
    {
        SimFixture fixture;
        // A taken first slot is needed here: with six zeros the query would end before the read
        // that is meant to fail.
        fixture.sim->setDeviceMemory(52, le32Bytes(5));
        fixture.sim->failReadsAt(76);
        QVERIFY(fixture.open());
        LogCapture capture;
        // The six slots already read are dropped. A caller gets all eight flags or an empty list,
        // never a part, and an empty list can therefore also mean a failed read.
        QCOMPARE(fixture.device->getDevicePairlistID(), QVariantList());
        QVERIFY(capture.contains("Fail to get getDevicelistMT fail"));
    }

    // Only an 8-character serial fits the field; anything else is refused before
    // the device is touched.
    void setProductSerialNumber_data()
    {
        // The length is counted in characters and must be exactly 8, the size of the field at
        // 0x34.
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("8 characters") << "ZV123456" << true;
        QTest::newRow("7 characters") << "ZV12345" << false;
        QTest::newRow("9 characters") << "ZV1234567" << false;
        // This one does have 8 characters, so the length check alone would let it pass. Its last
        // character has no Latin-1 byte and could not be stored as given.
        QTest::newRow("not Latin-1") << QString::fromUtf8("ZV12345中") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void setProductSerialNumber()
    {
        QFETCH(QString, sn);
        QFETCH(bool, accepted);
        SimFixture fixture;
        QVERIFY(fixture.open());
        QCOMPARE(fixture.device->setProductSerialNumber(sn), accepted);
        if (!accepted) {
            // A refusal has to come before any traffic; even a read would fail this check.
            QVERIFY(fixture.sim->writtenReports().isEmpty());
            return;
        }
        // An accepted serial is written and then read back from the same address, in that order.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{SimFixture::memoryWrite(0x34, sn.toLatin1()),
                                    SimFixture::memoryRead(8, 0x34)}));
        QCOMPARE(fixture.sim->deviceMemory(0x34, 8), sn.toLatin1());
    }

    void batteryQuery_data()
    {
        // The reply holds the status, the battery state and the level: 1, 1, 64 stands for
        // success, state 1 and 64 percent.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("status");
        QTest::newRow("level") << bytes({1, 1, 64}) << true << "64" << 1;
        // The level is limited to 100 before it is reported, so both signals carry "100" for 150.
        QTest::newRow("level above 100") << bytes({1, 0, 150}) << true << "100" << 0;
        // Plausible data behind a status of 0 must be ignored: the call returns false and neither
        // signal is sent.
        QTest::newRow("device error") << bytes({0, 1, 64}) << false << QString() << 0;
    }

    void batteryQuery()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, result);
        QFETCH(QString, level);
        QFETCH(int, status);
        SimFixture fixture;
        fixture.sim->setCommandReply(bytes({0xFF, 0xAA}), reply);
        QVERIFY(fixture.open());
        // Two separate spies cannot tell which signal came first, so both handlers append to this
        // shared list.
        QList<QString> order;
        connect(fixture.device.get(), &BaseDevice::emitBattreyChange, this,
                [&order](QString) { order.append("battery"); });
        connect(fixture.device.get(), &BaseDevice::emitCustomChange, this,
                [&order](QVariantMap) { order.append("custom"); });
        QSignalSpy battery(fixture.device.get(), &BaseDevice::emitBattreyChange);
        QSignalSpy custom(fixture.device.get(), &BaseDevice::emitCustomChange);
        QCOMPARE(fixture.device->getElectricity(), result);
        QCOMPARE(fixture.sim->writtenReports(), QList<QByteArray>{bytes({0xBA, 0xFF, 0xAA})});
        if (!result) {
            QVERIFY(order.isEmpty());
            return;
        }
        // Both signals have arrived when getElectricity() returns, since nothing waits for them
        // here, and the plain level comes before the map.
        QCOMPARE(order, (QList<QString>{"battery", "custom"}));
        QCOMPARE(battery.at(0).at(0).toString(), level);
        // The level is text in the map, while "BatStatus" is a number.
        QCOMPARE(custom.at(0).at(0).toMap(),
                 (QVariantMap{{"Electricity", level}, {"BatStatus", status},
                              {"DeviceName", QString::fromLatin1(FixtureMouse)}}));
    }

    void bleBattery_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("level");
        // There is an upper limit but no lower one: 150 becomes "100", while -5 is passed on as
        // "-5".
        QTest::newRow("negative passes") << -5 << "-5";
        QTest::newRow("limited") << 150 << "100";
    }

    void bleBattery()
    {
        QFETCH(int, value);
        QFETCH(QString, level);
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("ble"));
        QSignalSpy battery(&device, &BaseDevice::emitBattreyChange);
        QSignalSpy custom(&device, &BaseDevice::emitCustomChange);
        // Called directly on a device that was never opened; the value takes the place of a reply
        // and no status byte is involved.
        device.bleBatteryValueChanged(value);
        QCOMPARE(battery.at(0).at(0).toString(), level);
        // Unlike the map sent by getElectricity(), this one has no "DeviceName", and "BatStatus"
        // is 1 for both values tested.
        QCOMPARE(custom.at(0).at(0).toMap(), (QVariantMap{{"Electricity", level}, {"BatStatus", 1}}));
    }

    // The value types of each answer: a reader that compares "Version" with a
    // number, stores "SN" as unsigned or tests "MSPaiState" as an int sees the
    // difference between 1 and "1".
    void answerValueTypes_data()
    {
        // Each row names an operation and the type expected for the keys of its "DataMap".
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TypeTable>("types");
        const int Int = QMetaType::Int;
        const int Text = QMetaType::QString;
        QTest::newRow("getFWVersion") << "getFWVersion" << TypeTable{{"Version", Text}};
        QTest::newRow("getDgFWVersion") << "getDgFWVersion" << TypeTable{{"Version", Text}};
        QTest::newRow("getLightMCUInfo")
            << "getLightMCUInfo" << TypeTable{{"Version", Int}, {"Pid", Int}};
        QTest::newRow("getDgPaiState")
            << "getDgPaiState" << TypeTable{{"MSPaiState", Int}, {"KBPaiState", Int}};
        QTest::newRow("getProductSerialNumber")
            << "getProductSerialNumber" << TypeTable{{"Number", Text}};
        // The only unsigned value among these rows.
        QTest::newRow("getSN") << "getSN" << TypeTable{{"SN", int(QMetaType::UInt)}};
        QTest::newRow("getDevicePid") << "getDevicePid" << TypeTable{{"mousePid", Int}};
        QTest::newRow("getSystemDisplayMode")
            << "getSystemDisplayMode" << TypeTable{{"SystemMode", Int}};
        QTest::newRow("getSupportParaInfo")
            << "getSupportParaInfo"
            << TypeTable{{"MaxConfigNum", Int},     {"MaxMacroNum", Int},
                         {"MaxMacroBufLen", Int},   {"MaxLightNum", Int},
                         {"PhysicalTravel", Int},   {"Grade", Int},
                         {"MaxTriggerTravel", Int}, {"MinTriggerTravel", Int},
                         {"RTMaxGrade", Int},       {"RTMinGrade", Int}};
    }

    void answerValueTypes()
    {
        QFETCH(QString, operation);
        QFETCH(TypeTable, types);
        SimFixture fixture;
        // Every row gets the same replies and memory, so whichever operation it names can succeed.
        // The display mode and the limits have nothing prepared here.
        fixture.sim->setCommandReply(bytes({0xFF, 0xA3}), bytes({1, 105, 0, 0, 0}));
        fixture.sim->setCommandReply(bytes({0xB0}), bytes({1, 105, 0, 0, 0}));
        fixture.sim->setCommandReply(bytes({0xFF, 0xE0}), bytes({1, 0x34, 0x12, 0x01, 0x10}));
        fixture.sim->setCommandReply(bytes({0xA1, 0x01}), bytes({1, 2, 3}));
        fixture.sim->setDeviceMemory(0x34, QByteArray("ZV123456"));
        fixture.sim->setDeviceMemory(0x0C, bytes({0x01, 0x10, 0, 0}));
        QVERIFY(fixture.open());
        BaseDevice& device = *fixture.device;
        const QMap<QString, std::function<ResultMap()>> operations = {
            {"getFWVersion", [&] { return device.getFWVersion(); }},
            {"getDgFWVersion", [&] { return device.getDgFWVersion(); }},
            {"getLightMCUInfo", [&] { return device.getLightMCUInfo(); }},
            {"getDgPaiState", [&] { return device.getDgPaiState(); }},
            {"getProductSerialNumber", [&] { return device.getProductSerialNumber(); }},
            {"getSN", [&] { return device.getSN(); }},
            {"getDevicePid", [&] { return device.getDevicePid(); }},
            {"getSystemDisplayMode", [&] { return device.getSystemDisplayMode(); }},
            {"getSupportParaInfo", [&] { return device.getSupportParaInfo(); }},
        };
        // A name missing from the table would yield an empty function, and calling that throws.
        // This check turns a mistyped row into an ordinary test failure.
        QVERIFY(operations.contains(operation));
        const ResultMap result = operations.value(operation)();
        compareTypes(result, {{"code", QMetaType::QString},
                              {"msg", QMetaType::QString},
                              {"DataMap", QMetaType::QVariantMap}});
        // A failed query has an empty "DataMap", so success is established before the types inside
        // it are compared.
        QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
        compareTypes(result.value("DataMap").toMap(), types);
    }

    void pairListAndBatteryValueTypes()
    {
        SimFixture fixture;
        // One taken slot is enough to get the full list of eight flags; with none the list would
        // be empty and the loop below would check nothing.
        fixture.sim->setDeviceMemory(52, le32Bytes(5));
        fixture.sim->setCommandReply(bytes({0xFF, 0xAA}), bytes({1, 1, 64}));
        QVERIFY(fixture.open());
        const QVariantList occupied = fixture.device->getDevicePairlistID();
        QCOMPARE(occupied.size(), 8);
        for (const QVariant& slot : occupied)
            QCOMPARE(slot.userType(), int(QMetaType::Bool));

        QSignalSpy custom(fixture.device.get(), &BaseDevice::emitCustomChange);
        QVERIFY(fixture.device->getElectricity());
        compareTypes(custom.at(0).at(0).toMap(), {{"Electricity", QMetaType::QString},
                                                  {"BatStatus", QMetaType::Int},
                                                  {"DeviceName", QMetaType::QString}});

        // The Bluetooth LE path builds its map separately, so its types are checked on their own.
        // It carries no "DeviceName".
        ProbeDevice ble(QString::fromLatin1(FixtureMouse), QStringLiteral("ble"));
        QSignalSpy bleCustom(&ble, &BaseDevice::emitCustomChange);
        ble.bleBatteryValueChanged(40);
        compareTypes(bleCustom.at(0).at(0).toMap(),
                     {{"Electricity", QMetaType::QString}, {"BatStatus", QMetaType::Int}});
    }

    void supportLimits()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        // The one limit this test sets itself: the 3 has to come back as "MaxConfigNum", while the
        // other nine values are those an unopened device already has.
        device.setMaxConfigNum(3);
        const ResultMap result = device.getSupportParaInfo();
        QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(result.value("msg").toString(), QString::fromUtf8("获取设备支持的最大参数信息成功！"));
        QCOMPARE(result.value("DataMap").toMap(),
                 (QVariantMap{{"MaxConfigNum", 3}, {"MaxMacroNum", 50}, {"MaxMacroBufLen", 512},
                              {"MaxLightNum", 15}, {"PhysicalTravel", 350}, {"Grade", 255},
                              {"MaxTriggerTravel", 330}, {"MinTriggerTravel", 10},
                              {"RTMaxGrade", 200}, {"RTMinGrade", 1}}));
    }

    // The chip type decides where the mode comes from. The last column counts the reports sent: 0
    // where the answer is fixed, 1 where the device is asked, also when that read fails.
    void systemDisplayMode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<int>("reads");
        QTest::newRow("chip 0 without asking") << "Probe Station" << false << "1"
                                               << QVariantMap{{"SystemMode", 2}} << 0;
        QTest::newRow("chip 8 reads the byte") << "Probe Keyboard" << false << "1"
                                               << QVariantMap{{"SystemMode", 1}} << 1;
        QTest::newRow("chip 8 failed read") << "Probe Keyboard" << true << "0" << QVariantMap() << 1;
        QTest::newRow("other chips") << "Probe Mouse" << false << "1"
                                     << QVariantMap{{"SystemMode", 0}} << 0;
    }

    void systemDisplayMode()
    {
        QFETCH(QString, model);
        QFETCH(bool, readFails);
        QFETCH(QString, code);
        QFETCH(QVariantMap, data);
        QFETCH(int, reads);
        SimFixture fixture(model);
        // The stored 1 differs from the fixed answers 2 and 0, so the returned mode shows whether
        // the device's byte was used.
        fixture.sim->setDeviceMemory(0x84, bytes({1}));
        if (readFails)
            fixture.sim->failReadsAt(0x84);
        QVERIFY(fixture.open());
        LogCapture capture;
        const ResultMap result = fixture.device->getSystemDisplayMode();
        QCOMPARE(result.value("code").toString(), code);
        QCOMPARE(result.value("DataMap").toMap(), data);
        QCOMPARE(result.value("msg").toString(),
                 QString::fromUtf8(readFails ? "获取系统模式失败！" : "获取系统模式成功！"));
        QCOMPARE(fixture.sim->writtenReports().size(), reads);
        // The mode is taken from a read of four bytes at 0x84, sent with report id 6.
        if (reads)
            QCOMPARE(fixture.sim->writtenReports().at(0), SimFixture::memoryRead(4, 0x84, 0x06));
        // Compared with the flag and not just tested, so a successful row also fails if the error
        // line is logged.
        QCOMPARE(capture.contains("[ERROR]BaseDevice::getSystemDisplayMode(): Failed to read system mode"),
                 readFails);
    }

    void radioTestMode()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        // Mode, channel and data rate are placed behind the two command bytes. Of channel 0x125
        // only the low byte 0x25 is sent: the byte after it is 0, and the data rate 4 follows.
        QVERIFY(fixture.device->inTestMode(
            QVariantMap{{"Mode", 2}, {"Channel", 0x125}, {"DataRate", 4}}));
        QCOMPARE(fixture.sim->writtenReports(),
                 QList<QByteArray>{bytes({0xBA, 0xFF, 0xD1, 2, 0x25, 0, 4})});

        // No reply was prepared for this command, so it is answered with the default status.
        // Setting that to 0 makes the device refuse, and an empty parameter map still reaches the
        // point where the failure is logged.
        fixture.sim->setDefaultStatus(0);
        LogCapture capture;
        QVERIFY(!fixture.device->inTestMode({}));
        QVERIFY(capture.contains("setChipControlInfo Fail! false"));
    }
};

// As the class uses Q_OBJECT in a source file, the .moc include has to follow it.
KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceQueries)
#include "tst_BaseDeviceQueries.moc"

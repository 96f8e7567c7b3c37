// Onboard configurations: the info block with the current and default
// configuration, the 16-byte names, and the setting addresses that follow the
// selected configuration. Bytes are checked as the device receives them.

#include "CoreTestFixture.h"
#include "TestMain.h"

#include "ConfigNameField.h"

namespace {

// The tests use the first four bytes here: byte 1 is the current configuration and byte 2 the
// default, both counted from 0. The device object requests 8 bytes when it reads the block but
// writes back only 4.
constexpr quint32 InfoBlock = 0x2C;
// A name lies 0xF0 bytes into the first 0x1000 block of its configuration.
constexpr quint32 NameBase = 0x10002000 + 0xF0;

// Takes the id counted from 0. Each configuration spans five blocks of 0x1000, hence the step of
// 0x5000: id 3 gives 0x100020F0 + 0xF000 = 0x100110F0.
quint32 nameAddress(int id)
{
    return NameBase + quint32(id) * 0x5000;
}

// Fills a name up to the 16 bytes it occupies in device memory. Pass at most 16 bytes; a longer
// field is not cut here.
QByteArray padded(QByteArray field)
{
    field.append(QByteArray(16 - field.size(), '\0'));
    return field;
}

} // namespace

// Most slots build their own SimFixture, fill the simulated memory, open the device, call one or
// more operations and compare both the answer and the exact requests the mouse received. As open()
// clears the recorded reports, the expected lists hold only what the operation itself sent. Slots
// ending in _data supply the rows that the slot of the same name fetches. Ids passed to the name
// and configuration calls count from 0, while getCurConfigAdd() counts from 1.
class tst_BaseDeviceConfigRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a name with the full 16-byte field expected for it, including the zero
    // padding.
    void nameEncoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("short") << "Game" << padded("Game");
        QTest::newRow("exactly 16") << "ABCDEFGHIJKLMNOP" << QByteArray("ABCDEFGHIJKLMNOP");
        QTest::newRow("20 bytes keep the first 16") << "ABCDEFGHIJKLMNOPQRST"
                                                    << QByteArray("ABCDEFGHIJKLMNOP");
        // Six three-byte characters: the sixth would straddle byte 16.
        QTest::newRow("no character cut in half")
            << QString::fromUtf8("配置配置配置") << padded(QString::fromUtf8("配置配置配").toUtf8());
    }

    // Checks the codec alone, without a device. Decoding the same field must not yield a
    // replacement character, which is what a multi-byte character cut at the end would turn into.
    void nameEncoding()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, field);
        QCOMPARE(ConfigNameField::encode(name), field);
        QVERIFY(!ConfigNameField::decode(field).contains(QChar::ReplacementCharacter));
    }

    // Rows are the id, the raw field in device memory and the name the caller should get. The id
    // matters because the factory markers are translated for configuration 0 only: the same
    // CFG_TABLE_01 on id 2 reads as unnamed.
    void names_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("trimmed") << 1 << padded("  Game") << "Game";
        QTest::newRow("erased") << 1 << QByteArray(16, '\xFF') << QString();
        // The literal is split because a hex escape takes every hex digit that follows; unsplit, B
        // and C would become part of the escape.
        QTest::newRow("erased second byte") << 1 << padded("A\xFF" "BC") << QString();
        QTest::newRow("blank") << 2 << padded("   ") << QString();
        QTest::newRow("factory marker on 0") << 0 << padded("CFG_TABLE_01") << "Factory Config";
        QTest::newRow("Default on 0") << 0 << padded("Default") << "Factory Config";
        QTest::newRow("factory marker on 2") << 2 << padded("CFG_TABLE_01") << QString();
        // A name may fill the whole field with no terminating zero, so decoding has to stop at 16
        // bytes.
        QTest::newRow("16 bytes without end") << 3 << QByteArray("ABCDEFGHIJKLMNOP")
                                              << "ABCDEFGHIJKLMNOP";
    }

    // The field is stored before the device is opened, then read once.
    void names()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, field);
        QFETCH(QString, name);
        SimFixture fixture;
        fixture.sim->setDeviceMemory(nameAddress(id), field);
        QVERIFY(fixture.open());
        QCOMPARE(fixture.device->getConfigName(id), name);
        // Exactly one read of 16 bytes is expected. For id 3 the mouse receives BA FF A4 10 F0 10
        // 01 10, the address going out low byte first.
        QCOMPARE(fixture.sim->writtenReports(),
                 QList<QByteArray>{SimFixture::memoryRead(16, nameAddress(id))});
    }

    // A failed read must give an empty name even for configuration 0, not the factory name. The
    // comparison does not tell a null string from an empty one.
    void nameReadFails()
    {
        SimFixture fixture;
        fixture.sim->failReadsAt(nameAddress(0));
        QVERIFY(fixture.open());
        QCOMPARE(fixture.device->getConfigName(0), QString());
    }

    // Covers the cut to 16 bytes, refused arguments and a write the device turns down.
    void setConfigName()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        // A name that is too long is shortened, not refused: 20 letters are accepted and the first
        // 16 are written.
        QVERIFY(fixture.device->setConfigName(1, QStringLiteral("ABCDEFGHIJKLMNOPQRST")));
        QVERIFY(fixture.device->setConfigName(2, QString::fromUtf8("配置配置配置")));
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{
                     SimFixture::memoryWrite(nameAddress(1), "ABCDEFGHIJKLMNOP"),
                     SimFixture::memoryWrite(nameAddress(2), padded(QString::fromUtf8("配置配置配").toUtf8()))}));
        // Reads the name back from the simulated memory, so the write must really have landed
        // there. It comes after the comparison of the reports because it sends a request of its
        // own.
        QCOMPARE(fixture.device->getConfigName(2), QString::fromUtf8("配置配置配"));

        fixture.sim->clearWrittenReports();
        // An empty name and ids outside 0 to 3 are refused before anything is sent.
        QVERIFY(!fixture.device->setConfigName(1, QString()));
        QVERIFY(!fixture.device->setConfigName(4, QStringLiteral("Out")));
        QVERIFY(!fixture.device->setConfigName(-1, QStringLiteral("Out")));
        QVERIFY(fixture.sim->writtenReports().isEmpty());

        // 0xA5 is the memory write command; from here on it is answered with a zero byte, which
        // the device object must treat as a failure.
        fixture.sim->setCommandReply(bytes({0xFF, 0xA5}), bytes({0}));
        LogCapture capture;
        QVERIFY(!fixture.device->setConfigName(1, QStringLiteral("Work")));
        QVERIFY(capture.contains("setConfigName Fail! false"));
    }

    // failingRead is the id whose name cannot be read, or -1 for none. Names read before the
    // failure stay in the list although the code is "0".
    void configInfo_data()
    {
        QTest::addColumn<int>("failingRead");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariantList>("list");
        const QVariantMap factory{{"ID", 0}, {"Name", "Factory Config"}};
        const QVariantMap game{{"ID", 1}, {"Name", "Game"}};
        const QVariantMap work{{"ID", 3}, {"Name", "Work"}};
        QTest::newRow("unnamed left out") << -1 << "1" << QVariantList{factory, game, work};
        QTest::newRow("third read fails") << 2 << "0" << QVariantList{factory, game};
    }

    // Id 2 holds an erased name, so a complete list has the ids 0, 1 and 3: positions in the list
    // are not ids.
    void configInfo()
    {
        QFETCH(int, failingRead);
        QFETCH(QString, code);
        QFETCH(QVariantList, list);
        SimFixture fixture;
        fixture.sim->setDeviceMemory(nameAddress(0), padded("CFG_TABLE_01"));
        fixture.sim->setDeviceMemory(nameAddress(1), padded("Game"));
        fixture.sim->setDeviceMemory(nameAddress(2), QByteArray(16, '\xFF'));
        fixture.sim->setDeviceMemory(nameAddress(3), padded("Work"));
        if (failingRead >= 0)
            fixture.sim->failReadsAt(nameAddress(failingRead));
        QVERIFY(fixture.open());
        const ResultMap result = fixture.device->getConfigInfo();
        QCOMPARE(result.keys(), (QStringList{"DataList", "code", "msg"}));
        QCOMPARE(result.value("code").toString(), code);
        QCOMPARE(result.value("msg").toString(),
                 QString::fromUtf8(code == "1" ? "获取配置信息成功！" : "获取配置信息失败！"));
        QCOMPARE(result.value("DataList").toList(), list);
        // The first failed read ends the listing. With id 2 failing, the requests for 0, 1 and 2
        // go out and id 3 is not asked for, which makes 3 reports instead of 4.
        QCOMPARE(fixture.sim->writtenReports().size(), failingRead >= 0 ? failingRead + 1 : 4);
    }

    // Block 00 03 01 00: configuration 3 is current, 1 the default.
    void currentAndDefault()
    {
        SimFixture fixture;
        fixture.sim->setDeviceMemory(InfoBlock, bytes({0x00, 0x03, 0x01, 0x00}));
        QVERIFY(fixture.open());
        const ResultMap current = fixture.device->getCurConfig();
        QCOMPARE(current.value("code").toString(), QStringLiteral("1"));
        QCOMPARE(current.value("msg").toString(), QString::fromUtf8("获取当前配置成功！"));
        // Both keys carry the current configuration; the default, 1 in this block, does not appear
        // in this answer.
        QCOMPARE(current.value("DataMap").toMap(), (QVariantMap{{"ConfigID", 3}, {"DefaultIID", 3}}));
        QCOMPARE(fixture.device->curConfigId(), 3);
        QCOMPARE(fixture.device->getCurConfigRecord(), 3);
        // Reading the current configuration also selects its addresses: 0x10002000 + 3 * 0x5000 =
        // 0x10011000, with the first setting 4 bytes further on.
        QCOMPARE(fixture.device->curBlockAddr(0), 0x10011000u);
        QCOMPARE(fixture.device->settingAddr(0), 0x10011004u);

        const ResultMap defaults = fixture.device->getDefaultConfig();
        QCOMPARE(defaults.value("msg").toString(), QString::fromUtf8("获取默认配置成功！"));
        QCOMPARE(defaults.value("DataMap").toMap(), (QVariantMap{{"ID", 1}}));
        // Two reads in total, one for getCurConfig() and one for getDefaultConfig(): the block is
        // read afresh for each, and getCurConfigRecord() sends nothing.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{SimFixture::memoryRead(8, InfoBlock),
                                    SimFixture::memoryRead(8, InfoBlock)}));

        // A default of 7, which no configuration has, is answered as 0 and not as an error.
        fixture.sim->setDeviceMemory(InfoBlock, bytes({0x00, 0x00, 0x07, 0x00}));
        QCOMPARE(fixture.device->getDefaultConfig().value("DataMap").toMap(), (QVariantMap{{"ID", 0}}));
    }

    // Without an answer the settings of configuration 1 are selected; the cached
    // current configuration stays.
    void currentReadFails()
    {
        SimFixture fixture;
        fixture.sim->failReadsAt(InfoBlock);
        QVERIFY(fixture.open());
        // Selects 0x1000C000 and caches id 2 first, so that the fallback to 0x10002000 and the
        // untouched cache can both be seen. "Configuration 1" in the fallback is the number
        // counted from 1, that is id 0.
        fixture.device->getCurConfigAdd(3);
        fixture.device->setCurConfigId(2);
        const ResultMap current = fixture.device->getCurConfig();
        QCOMPARE(current.value("code").toString(), QStringLiteral("0"));
        QCOMPARE(current.value("msg").toString(), QString::fromUtf8("获取当前配置失败！"));
        QVERIFY(current.value("DataMap").toMap().isEmpty());
        QCOMPARE(fixture.device->curBlockAddr(0), 0x10002000u);
        QCOMPARE(fixture.device->curConfigId(), 2);
        QCOMPARE(fixture.device->getDefaultConfig().value("msg").toString(),
                 QString::fromUtf8("获默认配置失败！"));
    }

    // A current configuration the device does not have is a failed read: it
    // selects no setting addresses of its own and leaves the cache alone.
    void currentOutsideTheConfigurations_data()
    {
        // The valid range is 0 to configCount - 1, so the same byte can be accepted or refused
        // depending on the count: 2 is valid with four configurations and refused with two.
        QTest::addColumn<int>("configCount");
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first of four") << 4 << 0 << true;
        QTest::newRow("last of four") << 4 << 3 << true;
        QTest::newRow("one past four") << 4 << 4 << false;
        QTest::newRow("erased byte") << 4 << 0xFF << false;
        QTest::newRow("last of two") << 2 << 1 << true;
        QTest::newRow("one past two") << 2 << 2 << false;
    }
    void currentOutsideTheConfigurations()
    {
        QFETCH(int, configCount);
        QFETCH(int, reported);
        QFETCH(bool, accepted);
        SimFixture fixture;
        fixture.sim->setDeviceMemory(InfoBlock, bytes({0x00, reported, 0x00, 0x00}));
        QVERIFY(fixture.open());
        fixture.device->setMaxConfigNum(configCount);
        // Starts from base 0x10007000 and cached id 1. A refused report must move the addresses
        // back to 0x10002000 yet leave the cached id at 1.
        fixture.device->getCurConfigAdd(2);
        fixture.device->setCurConfigId(1);
        LogCapture capture;
        const ResultMap current = fixture.device->getCurConfig();
        if (accepted) {
            QCOMPARE(current.value("code").toString(), QStringLiteral("1"));
            QCOMPARE(current.value("DataMap").toMap(),
                     (QVariantMap{{"ConfigID", reported}, {"DefaultIID", reported}}));
            QCOMPARE(fixture.device->curConfigId(), reported);
            QCOMPARE(fixture.device->curBlockAddr(0), 0x10002000u + quint32(reported) * 0x5000);
        } else {
            QCOMPARE(current.value("code").toString(), QStringLiteral("0"));
            QCOMPARE(current.value("msg").toString(), QString::fromUtf8("获取当前配置失败！"));
            QVERIFY(current.value("DataMap").toMap().isEmpty());
            QCOMPARE(fixture.device->curConfigId(), 1);
            // As after a read without an answer: configuration 1's settings.
            QCOMPARE(fixture.device->curBlockAddr(0), 0x10002000u);
            QVERIFY(capture.contains(QStringLiteral("getCurConfig: the device reports configuration %1, it has %2; ignored")
                                         .arg(reported)
                                         .arg(configCount)));
        }
        // One read in either case: a refused number is not asked for again.
        QCOMPARE(fixture.sim->writtenReports(), QList<QByteArray>{SimFixture::memoryRead(8, InfoBlock)});
    }

    // Block 05 00 01 09: the bytes not meant to change keep the device's values.
    void infoBlockWrites_data()
    {
        // The three operations start from the same block and differ in which of bytes 1 and 2 they
        // replace. Bytes 0 and 3 hold 05 and 09 so that a write that zeroed them would show.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<quint32>("selectedBase");
        const quint32 row0 = 0x10002000;
        // Ten blocks of 0x1000 are two configurations of five blocks, giving 0x1000C000 for id 2.
        const quint32 row2 = 0x10002000 + 10 * 0x1000;
        QTest::newRow("current") << "setCurConfig" << bytes({0x05, 0x02, 0x01, 0x09}) << row2;
        QTest::newRow("current and default")
            << "setDefaultConfig" << bytes({0x05, 0x02, 0x02, 0x09}) << row2;
        // Changing only the default leaves the selected addresses on the current configuration.
        QTest::newRow("only default") << "setOnlyDefaultConfig" << bytes({0x05, 0x00, 0x02, 0x09})
                                      << row0;
    }

    void infoBlockWrites()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, written);
        QFETCH(quint32, selectedBase);
        SimFixture fixture;
        fixture.sim->setDeviceMemory(InfoBlock, bytes({0x05, 0x00, 0x01, 0x09}));
        QVERIFY(fixture.open());
        // Selects the first configuration, so each row starts from a known base and a missing or
        // unwanted move is visible.
        fixture.device->getCurConfigAdd(1);
        bool result = false;
        if (operation == "setCurConfig")
            result = fixture.device->setCurConfig(2);
        else if (operation == "setDefaultConfig")
            result = fixture.device->setDefaultConfig(2);
        else
            result = fixture.device->setOnlyDefaultConfig(2);
        QVERIFY(result);
        // Each operation reads the block, changes its bytes and writes 4 bytes back. Without the
        // read first, the neighbouring bytes could not be kept.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{SimFixture::memoryRead(8, InfoBlock),
                                    SimFixture::memoryWrite(InfoBlock, written)}));
        QCOMPARE(fixture.sim->deviceMemory(InfoBlock, 4), written);
        QCOMPARE(fixture.device->curBlockAddr(0), selectedBase);
        // The cache follows the device's own report, not the request.
        QCOMPARE(fixture.device->curConfigId(), -1);
    }

    // Covers the calls that send nothing, then a refused write, then a failed read.
    void setCurConfigEdges()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        fixture.device->setCurConfigId(2);
        // Id 2 is already cached as current, so the call succeeds without any traffic. This
        // shortcut relies on the cached id matching the device.
        QVERIFY(fixture.device->setCurConfig(2));
        // Ids out of range are refused before even the block is read, as the empty report list
        // below confirms.
        QVERIFY(!fixture.device->setCurConfig(4));
        QVERIFY(!fixture.device->setDefaultConfig(-1));
        QVERIFY(!fixture.device->setOnlyDefaultConfig(9));
        QVERIFY(fixture.sim->writtenReports().isEmpty());

        fixture.sim->setCommandReply(bytes({0xFF, 0xA5}), bytes({0}));
        LogCapture capture;
        // Id 1 differs from the cached 2, so the call gets past the shortcut and reaches the
        // failing write.
        QVERIFY(!fixture.device->setCurConfig(1));
        QVERIFY(!fixture.device->setDefaultConfig(1));
        QVERIFY(!fixture.device->setOnlyDefaultConfig(1));
        for (const char* line : {"setCurConfig Fail! false", "setDefaultConfig Fail! false",
                                 "setOnlyDefaultConfig Fail! false"})
            QVERIFY2(capture.contains(line), line);

        fixture.sim->failReadsAt(InfoBlock);
        // Drops the messages of the refused writes; the same line from the earlier call would
        // otherwise spoil the check below. A failed read also returns false but does not log the
        // write failure.
        capture.clear();
        QVERIFY(!fixture.device->setCurConfig(1));
        QVERIFY(!capture.contains("setCurConfig Fail! false"));
    }

    // Adding and deleting use commands of their own, 0xD5 and 0xD0, instead of memory writes.
    void addAndDelete()
    {
        SimFixture fixture;
        QVERIFY(fixture.open());
        QVERIFY(fixture.device->addConfigInfo({{"ID", 2}, {"Name", "New"}}));
        QVERIFY(fixture.device->deleteConfigInfo(2));
        // The add request is the report id, prefix, command and id, then the 16-byte name and
        // three zero bytes, 23 bytes in all. The delete request ends after the id.
        QCOMPARE(fixture.sim->writtenReports(),
                 (QList<QByteArray>{bytes({0xBA, 0xFF, 0xD5, 2}) + padded("New") + QByteArray(3, '\0'),
                                    bytes({0xBA, 0xFF, 0xD0, 2})}));

        fixture.sim->clearWrittenReports();
        // A map without a name and a delete of configuration 0 are refused before anything is
        // sent.
        QVERIFY(!fixture.device->addConfigInfo({{"ID", 2}}));
        QVERIFY(!fixture.device->deleteConfigInfo(0));
        QVERIFY(fixture.sim->writtenReports().isEmpty());

        // Commands now report status 0. The arguments of the next call are valid, so its failure
        // comes from the device's answer.
        fixture.sim->setDefaultStatus(0);
        LogCapture capture;
        QVERIFY(!fixture.device->addConfigInfo({{"ID", 1}, {"Name", "X"}}));
        QVERIFY(capture.contains("addConfigInfo Fail! false"));
    }

    // Position k in offsets is the index of a setting address, and the value its distance from the
    // configuration's base. Each special model changes only the entries set explicitly below.
    void settingAddresses_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("configNo");
        QTest::addColumn<quint32>("base");
        QTest::addColumn<QList<quint32>>("offsets");
        const QList<quint32> plain{4,  5,  6,  7,  28, 29, 44, 48,  48,  140, 144, 20,
                                   22, 23, 24, 26, 8,  52, 140, 132, 136, 144, 152, 256};
        QList<quint32> named = plain;
        // Only entry 18 moves, from 140 to 188; entry 9 has the same plain offset of 140 and
        // stays.
        named[18] = 188;
        QList<quint32> chipEight = plain;
        // On chip type 8, entry 19 moves from 132 to 176 and entry 22 from 152 to 180.
        chipEight[19] = 176;
        chipEight[22] = 180;
        QTest::newRow("configuration 2") << "Probe Mouse" << 2 << 0x10007000u << plain;
        QTest::newRow("named model") << "Y700diy-87" << 1 << 0x10002000u << named;
        QTest::newRow("chip type 8") << "Probe Keyboard" << 4 << 0x10011000u << chipEight;
    }

    // Address selection is pure calculation, so a probe object without simulator or open
    // connection is enough.
    void settingAddresses()
    {
        QFETCH(QString, model);
        QFETCH(int, configNo);
        QFETCH(quint32, base);
        QFETCH(QList<quint32>, offsets);
        ProbeDevice device(model, QStringLiteral("wired"));
        // The return value is the last of the configuration's five blocks, not its base: number 4
        // has base 0x10011000 and returns 0x10015000.
        QCOMPARE(quint32(device.getCurConfigAdd(configNo)), base + 4 * 0x1000);
        for (int k = 0; k < offsets.size(); ++k)
            QCOMPARE(device.settingAddr(k), base + offsets.at(k));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(device.curExtraBlockAddr(k), base + quint32(k + 1) * 0x1000);

        // A number outside 1 to 4 keeps the row and recomputes from it.
        QCOMPARE(quint32(device.getCurConfigAdd(5)), base + 4 * 0x1000);
        // Recomputing must start from the stored base and not add to the previous result: for
        // number 2 the address stays 0x10007100 and does not become 0x10007200.
        QCOMPARE(device.settingAddr(23), base + 256);
    }

    // Pins the state before any configuration is selected or read from a device.
    void constructionDefaults()
    {
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        QCOMPARE(device.configBlockAddr(0, 0), 0x10002000u);
        // Rows follow each other without gaps, five blocks each: row 3, block 4 is block 19, so
        // 0x10002000 + 19 * 0x1000 = 0x10015000.
        QCOMPARE(device.configBlockAddr(3, 4), 0x10015000u);
        QCOMPARE(device.curBlockAddr(4), 0x10006000u);
        // Until getCurConfigAdd() runs, the setting addresses are bare offsets without a base,
        // although the current blocks already point to the first configuration.
        QCOMPARE(device.settingAddr(0), 4u);
        QCOMPARE(device.settingAddr(23), 0x100u);
        // -1 stands for not yet known, so it cannot match a valid id.
        QCOMPARE(device.curConfigId(), -1);
        QCOMPARE(device.curDpiLevel(), -1);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceConfigRecords)
#include "tst_BaseDeviceConfigRecords.moc"

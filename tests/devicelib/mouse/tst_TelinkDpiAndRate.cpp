// DPI levels and report rate of the Telink mice (LW760 and LW760AI) by cable,
// through the receiver and over Bluetooth LE: the block's bytes and pieces, the
// current level with its notice, the rate codes, and what a failure at each
// exchange leaves in the caches and in the mouse.

#include "TelinkTestFixture.h"
#include "TestMain.h"

using Pieces = QList<QPair<quint32, int>>;

namespace {

// X and Y get the same list because these mice keep one value per level. The map has the shape
// that getDPIListInfo() returns and that the state caches, so one expected value serves both
// comparisons.
QVariantMap table(const QVariantList& levels, int current, int size)
{
    return {{"DPIListX", levels}, {"DPIListY", levels}, {"CurDpiGear", current}, {"Size", size}};
}

// Keeps the order of the transfers, so one comparison checks addresses, sizes and sequence, and
// also that no further transfer took place.
Pieces pieces(const QList<TelinkTransfer>& transfers)
{
    Pieces result;
    for (const TelinkTransfer& t : transfers)
        result.append({t.address, t.count});
    return result;
}

// The block has seven level slots, and the zeros are the slots beyond Size.
const QVariantList WiredLevels{800u, 1600u, 2400u, 3200u, 4000u, 0u, 0u};
const QVariantList BleLevels{400u, 800u, 1600u, 0u, 0u, 0u, 0u};

} // namespace

// Each test builds its own TelinkRig, so bytes in the simulated mouse and filled caches do not
// carry over to the next row. The number given to failExchange() counts from that call on, the
// next exchange being 1.
class tst_TelinkDpiAndRate : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs a slot whose name ends in _data before its partner and takes the partner's rows
    // from it. The pairs are matched by name, so both have to be renamed together.
    void readTable_data();
    void readTable();
    void writeTable_data();
    void writeTable();
    void valuesAreStoredInUnitsOf50();
    void tablesTheMouseCannotHoldAreRefused();
    void tableWriteFailures_data();
    void tableWriteFailures();
    void tableReadFailures_data();
    void tableReadFailures();
    void currentLevel_data();
    void currentLevel();
    void tableWriteMovesTheLevelCache();
    void levelFailures_data();
    void levelFailures();
    void dpiSupport();

    void returnRate_data();
    void returnRate();
    void returnRateFailures_data();
    void returnRateFailures();
    void readReturnRate();
    void parameterAnswers();
};

// The block for cable and receiver starts at 0x638, the one for Bluetooth LE 20 bytes later at
// 0x64C. Where a read is split, the second piece starts right behind the first 12 bytes: 0x638 +
// 12 = 0x644 and 0x64C + 12 = 0x658. The two blocks hold different levels, so a read from the
// wrong one shows in the data too.
void tst_TelinkDpiAndRate::readTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<Pieces>("reads");
    QTest::addColumn<QVariantMap>("expected");
    const QVariantMap wired = table(WiredLevels, 1, 5);
    const QVariantMap ble = table(BleLevels, 2, 3);
    QTest::newRow("LW760 wired") << "LW760" << "wired" << Pieces{{0x638, 24}} << wired;
    QTest::newRow("LW760 wireless") << "LW760" << "wireless" << Pieces{{0x638, 24}} << wired;
    QTest::newRow("LW760 ble") << "LW760" << "ble" << Pieces{{0x64C, 12}, {0x658, 12}} << ble;
    QTest::newRow("AI wired") << "LW760AI" << "wired" << Pieces{{0x638, 24}} << wired;
    QTest::newRow("AI wireless: 12 + 12")
        << "LW760AI" << "wireless" << Pieces{{0x638, 12}, {0x644, 12}} << wired;
    QTest::newRow("AI ble") << "LW760AI" << "ble" << Pieces{{0x64C, 12}, {0x658, 12}} << ble;
}

void tst_TelinkDpiAndRate::readTable()
{
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(Pieces, reads);
    QFETCH(QVariantMap, expected);
    TelinkRig rig(model, connect);
    OPEN_TELINK(rig);
    const ResultMap result = rig.mouse->getDPIListInfo();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取DPI信息成功！"));
    QCOMPARE(dataMap(result), expected);
    // The equal map above does not prove the type, because QVariant compares an int and a uint by
    // value.
    QCOMPARE(dataMap(result).value("DPIListX").toList().at(0).userType(), int(QMetaType::UInt));
    QCOMPARE(pieces(rig.reads()), reads);
    QCOMPARE(rig.state->dpiListInfo(), expected);
    // The table read leaves the current-level cache alone.
    QCOMPARE(rig.state->curDpiLevel(), -1);
}

void tst_TelinkDpiAndRate::writeTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<quint32>("levelByte");
    QTest::addColumn<Pieces>("writes");
    QTest::addColumn<QByteArray>("block");

    // Seven levels of two bytes come first, low byte first and in units of 50: 400, 800 and 1600
    // become 8, 16 and 32, and the four unused slots are zero. Byte 14 is the level count less one
    // (3 gives 0x02), byte 16 the current level less one (2 gives 0x01). Byte 16 is the levelByte
    // of the rows: 0x638 + 16 = 0x648 and 0x64C + 16 = 0x65C.
    const QByteArray levels = bytes({0x08, 0x00, 0x10, 0x00, 0x20, 0x00}) + QByteArray(8, '\0')
        + bytes({0x02, 0x00, 0x01});
    // The last three bytes are not part of the request and must be written back as the mouse held
    // them. They differ between the two blocks, so bytes kept from the wrong block fail the
    // comparison.
    const QByteArray wired = levels + bytes({0x11, 0x22, 0x33});
    const QByteArray ble = levels + bytes({0x44, 0x55, 0x66});
    QTest::newRow("LW760 wired") << "LW760" << "wired" << 0x648u << Pieces{{0x638, 20}} << wired;
    QTest::newRow("LW760 wireless") << "LW760" << "wireless" << 0x648u << Pieces{{0x638, 20}}
                                    << wired;
    QTest::newRow("LW760 ble: 12 + 8") << "LW760" << "ble" << 0x65Cu
                                       << Pieces{{0x64C, 12}, {0x658, 8}} << ble;
    QTest::newRow("AI wired") << "LW760AI" << "wired" << 0x648u << Pieces{{0x638, 20}} << wired;
    QTest::newRow("AI wireless: 12 + 8") << "LW760AI" << "wireless" << 0x648u
                                         << Pieces{{0x638, 12}, {0x644, 8}} << wired;
    QTest::newRow("AI ble: 12 + 8") << "LW760AI" << "ble" << 0x65Cu
                                    << Pieces{{0x64C, 12}, {0x658, 8}} << ble;
}

void tst_TelinkDpiAndRate::writeTable()
{
    // Fault caught: values not in units of 50, the kept bytes lost, or the block
    // moved in the wrong pieces for the connection.
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(quint32, levelByte);
    QFETCH(Pieces, writes);
    QFETCH(QByteArray, block);
    TelinkRig rig(model, connect);
    OPEN_TELINK(rig);
    // DPIListY is left out on purpose of the check below: the cache then holds just this map,
    // while a later read from the mouse returns both lists.
    const QVariantMap info{{"DPIListX", QVariantList{400, 800, 1600}}, {"Size", 3}, {"CurDpiGear", 2}};
    QVERIFY(rig.mouse->setDPIListInfo(info));

    const QList<TelinkTransfer> reads = rig.reads();
    // This read fetches the three bytes behind the current level, which the 20-byte write would
    // otherwise overwrite with unknown values.
    QCOMPARE(pieces(reads), (Pieces{{levelByte, 8}}));
    QCOMPARE(pieces(rig.writes()), writes);
    // The pieces are joined in the order sent, so a repeated or swapped piece changes the result.
    // Over Bluetooth LE the 12-byte piece has to send 17 bytes and the 8-byte piece 13.
    QByteArray written;
    for (const TelinkTransfer& t : rig.writes()) {
        written += t.data;
        // Over Bluetooth LE the count and address go with the data, nothing more.
        if (rig.isBle())
            QCOMPARE(t.sent, 5 + t.count);
    }
    QCOMPARE(written, block);
    QCOMPARE(rig.mem(writes.at(0).first, 20), block);
    QCOMPARE(rig.state->dpiListInfo(), info);
    // The current level is a byte of the block, so a table write changes it in the mouse and the
    // level cache has to follow without a call of setCurDPIGear().
    QCOMPARE(rig.state->curDpiLevel(), 2);

    // The three levels come back with the four unused ones.
    QCOMPARE(dataMap(rig.mouse->getDPIListInfo()),
             table({400u, 800u, 1600u, 0u, 0u, 0u, 0u}, 2, 3));
}

void tst_TelinkDpiAndRate::valuesAreStoredInUnitsOf50()
{
    TelinkRig rig(QStringLiteral("LW760AI"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    // The division drops the remainder: 1234 / 50 gives 24, and 1625 / 50 gives 32 although the
    // exact value is 32.5. Reading multiplies by 50 again, so 1200 and 1600 come back.
    QVERIFY(rig.mouse->setDPIListInfo(
        {{"DPIListX", QVariantList{1234, 1625}}, {"Size", 2}, {"CurDpiGear", 1}}));
    QCOMPARE(rig.mem(0x638, 4), bytes({24, 0, 32, 0}));
    QCOMPARE(dataMap(rig.mouse->getDPIListInfo()).value("DPIListX").toList().mid(0, 2),
             (QVariantList{1200u, 1600u}));
}

void tst_TelinkDpiAndRate::tablesTheMouseCannotHoldAreRefused()
{
    // Fault caught: an eighth level cut off without a word, or a level count of
    // 0 written as 0xFF.
    TelinkRig rig;
    OPEN_TELINK(rig);
    const QByteArray before = rig.mem(0x638, 24);
    const QVariantList nine{400, 800, 1200, 1600, 2000, 2400, 2800, 3200, 3600};
    // The four cases are a Size above the seven slots, a list of nine although Size 7 would fit, a
    // Size of 0, and a current level 2 in a table of one level. The refusal comes before the first
    // exchange, so not even the kept bytes are read.
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", nine}, {"Size", 9}, {"CurDpiGear", 1}}));
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", nine}, {"Size", 7}, {"CurDpiGear", 1}}));
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", QVariantList{400}}, {"Size", 0}}));
    QVERIFY(!rig.mouse->setDPIListInfo({{"DPIListX", QVariantList{400}}, {"Size", 1}, {"CurDpiGear", 2}}));
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(rig.mem(0x638, 24), before);
}

// The column failing counts the exchanges of one table write: 1 is the read of the kept bytes, 2
// the first block write and 3 the second piece where the block is split. writtenBytes tells how
// much of the new block is in the mouse by then. After a failed second piece the first 12 bytes
// stay there and are not restored.
void tst_TelinkDpiAndRate::tableWriteFailures_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("writtenBytes");
    QTest::newRow("wired: level read") << "LW760" << "wired" << 1 << 0;
    QTest::newRow("wired: block write") << "LW760" << "wired" << 2 << 0;
    QTest::newRow("ble: level read") << "LW760" << "ble" << 1 << 0;
    QTest::newRow("ble: first piece") << "LW760" << "ble" << 2 << 0;
    QTest::newRow("ble: second piece") << "LW760" << "ble" << 3 << 12;
    QTest::newRow("AI wireless: first piece") << "LW760AI" << "wireless" << 2 << 0;
    QTest::newRow("AI wireless: second piece") << "LW760AI" << "wireless" << 3 << 12;
}

void tst_TelinkDpiAndRate::tableWriteFailures()
{
    // Fault caught: the cache taking a table the mouse refused, or a second
    // piece sent after the first failed.
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(int, failing);
    QFETCH(int, writtenBytes);
    TelinkRig rig(model, connect);
    OPEN_TELINK(rig);
    const QVariantMap cached = dataMap(rig.mouse->getDPIListInfo());
    // Reading the table leaves the level cache alone, so it is set by hand. 4 differs from the
    // requested level 2, which makes a wrong update visible.
    rig.state->setCurDpiLevel(4);
    const quint32 block = rig.isBle() ? 0x64C : 0x638;
    const QByteArray before = rig.mem(block, 24);
    rig.clear();
    rig.sim->failExchange(failing);
    QVERIFY(!rig.mouse->setDPIListInfo(
        {{"DPIListX", QVariantList{1000, 2000, 3000}}, {"Size", 3}, {"CurDpiGear", 2}}));
    // The failing exchange is logged as well, so equal numbers mean that nothing followed it,
    // neither another piece nor a retry.
    QCOMPARE(rig.transfers().size(), failing);
    const QByteArray after = rig.mem(block, 24);
    QCOMPARE(after.mid(writtenBytes), before.mid(writtenBytes));
    // With writtenBytes 0 both sides are empty and therefore equal. With 12 they must differ: the
    // first level is now 1000 / 50 = 20, where 800 stood as 16 or 400 as 8.
    QCOMPARE(after.left(writtenBytes) == before.left(writtenBytes), writtenBytes == 0);
    QCOMPARE(rig.state->dpiListInfo(), cached);
    QCOMPARE(rig.state->curDpiLevel(), 4);
}

void tst_TelinkDpiAndRate::tableReadFailures_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("failing");
    QTest::newRow("wired") << "LW760" << "wired" << 1;
    QTest::newRow("ble: first piece") << "LW760" << "ble" << 1;
    QTest::newRow("ble: second piece") << "LW760" << "ble" << 2;
    QTest::newRow("AI wireless: second piece") << "LW760AI" << "wireless" << 2;
}

void tst_TelinkDpiAndRate::tableReadFailures()
{
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(int, failing);
    TelinkRig rig(model, connect);
    OPEN_TELINK(rig);
    // This read has to succeed so that the cache holds a table it could lose. When a second piece
    // fails, half of the block has already arrived, and neither the answer nor the cache may take
    // it over.
    const QVariantMap cached = dataMap(rig.mouse->getDPIListInfo());
    rig.sim->failExchange(failing);
    const ResultMap result = rig.mouse->getDPIListInfo();
    QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取DPI信息失败！"));
    QVERIFY(dataMap(result).isEmpty());
    QCOMPARE(rig.state->dpiListInfo(), cached);
}

// A level write has four bytes, the level less one and the three kept bytes of that block. The dpi
// column is the third level of the table for the same connection, 2400 or 1600.
void tst_TelinkDpiAndRate::currentLevel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<quint32>("levelByte");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<uint>("dpi");
    QTest::newRow("wired") << "LW760" << "wired" << 0x648u << bytes({0x02, 0x11, 0x22, 0x33}) << 2400u;
    QTest::newRow("ble") << "LW760" << "ble" << 0x65Cu << bytes({0x02, 0x44, 0x55, 0x66}) << 1600u;
    QTest::newRow("AI wireless") << "LW760AI" << "wireless" << 0x648u
                                 << bytes({0x02, 0x11, 0x22, 0x33}) << 2400u;
}

void tst_TelinkDpiAndRate::currentLevel()
{
    QFETCH(QString, model);
    QFETCH(QString, connect);
    QFETCH(quint32, levelByte);
    QFETCH(QByteArray, written);
    QFETCH(uint, dpi);
    TelinkRig rig(model, connect);
    OPEN_TELINK(rig);
    QSignalSpy notices(rig.mouse.get(), &BaseDevice::emitDpiChange);

    // Without cached lists the level is written but announced to nobody.
    QVERIFY(rig.mouse->setCurDPIGear(5));
    QCOMPARE(notices.count(), 0);
    QCOMPARE(rig.state->curDpiLevel(), 5);

    // Brings the lists into the cache while the level cache stays at 5, so the request for level 3
    // is a change and has to be sent.
    rig.mouse->getDPIListInfo();
    rig.clear();
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QCOMPARE(pieces(rig.reads()), (Pieces{{levelByte, 8}}));
    QCOMPARE(pieces(rig.writes()), (Pieces{{levelByte, 4}}));
    QCOMPARE(rig.writes().at(0).data, written);
    QCOMPARE(rig.state->curDpiLevel(), 3);
    QCOMPARE(notices.count(), 1);
    const QVariantMap notice = notices.at(0).at(0).toMap();
    // Level 3 picks index 2 of the cached lists. The notice counts levels from 1, although the
    // byte written for it was 0x02.
    QCOMPARE(notice, (QVariantMap{{"DeviceName", model}, {"DpiLevel", 3}, {"DpiX", dpi}, {"DpiY", dpi}}));
    QCOMPARE(notice.value("DpiLevel").userType(), int(QMetaType::Int));

    // The cached level again: nothing is sent, nothing announced.
    rig.clear();
    // The request is compared with the cache and not with the mouse. A cache that is wrong after a
    // failure or a table write would therefore suppress a change that is needed.
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(notices.count(), 1);

    // Levels the mouse does not have are refused.
    QVERIFY(!rig.mouse->setCurDPIGear(0));
    QVERIFY(!rig.mouse->setCurDPIGear(8));
    QCOMPARE(rig.frameCount(), 0);

    // Reading the level fills the cache from the mouse.
    rig.set(levelByte, bytes({0x04}));
    // The stored byte 0x04 means level 5. The cache held 3 until now, so the answer can only come
    // from the mouse.
    const ResultMap read = rig.mouse->getCurDPIGear();
    QCOMPARE(read.value("msg").toString(), QStringLiteral("获取DPI当前档位成功！"));
    QCOMPARE(dataMap(read), (QVariantMap{{"CurDpiGear", 5}}));
    QCOMPARE(rig.state->curDpiLevel(), 5);
    QCOMPARE(pieces(rig.reads()), (Pieces{{levelByte, 8}}));
}

void tst_TelinkDpiAndRate::tableWriteMovesTheLevelCache()
{
    // Fault caught: after a table write with level 1 the cache still held 3,
    // so a click on level 3 was skipped while the mouse stood on level 1.
    TelinkRig rig;
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QVERIFY(rig.mouse->setDPIListInfo(
        {{"DPIListX", QVariantList{400, 800, 1600}}, {"Size", 3}, {"CurDpiGear", 1}}));
    QCOMPARE(rig.state->curDpiLevel(), 1);
    // Removes the earlier writes from the log, so the single write counted below belongs to the
    // last call.
    rig.clear();
    QVERIFY(rig.mouse->setCurDPIGear(3));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.mem(0x648, 1), bytes({0x02}));
}

void tst_TelinkDpiAndRate::levelFailures_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("read of the level byte") << 1;
    QTest::newRow("write of the level byte") << 2;
}

void tst_TelinkDpiAndRate::levelFailures()
{
    QFETCH(int, failing);
    TelinkRig rig;
    OPEN_TELINK(rig);
    // With the lists cached a successful change would be announced, so the missing notice below is
    // due to the failure and not to missing lists.
    rig.mouse->getDPIListInfo();
    // The cached level must differ from the requested 2. With 2 in the cache the call would
    // succeed without an exchange, and the fault would never be reached.
    rig.state->setCurDpiLevel(1);
    QSignalSpy notices(rig.mouse.get(), &BaseDevice::emitDpiChange);
    rig.clear();
    rig.sim->failExchange(failing);
    QVERIFY(!rig.mouse->setCurDPIGear(2));
    QCOMPARE(rig.transfers().size(), failing);
    QCOMPARE(rig.mem(0x648, 4), bytes({0x00, 0x11, 0x22, 0x33}));
    QCOMPARE(rig.state->curDpiLevel(), 1);
    QCOMPARE(notices.count(), 0);

    rig.sim->failExchange(1);
    const ResultMap read = rig.mouse->getCurDPIGear();
    QCOMPARE(read.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(read.value("msg").toString(), QStringLiteral("获取DPI当前档位错误！"));
    QCOMPARE(rig.state->curDpiLevel(), 1);
}

void tst_TelinkDpiAndRate::dpiSupport()
{
    const QVariantMap expected{{"MaxGear", 7}, {"MaxValue", 4000}, {"MinValue", 50}, {"Type", 0},
                               {"StepValue", 50}, {"supXY", false},
                               {"ScaleValueList", QVariantList{800, 1000, 1200, 1600, 2400, 3200, 4000}}};
    for (const QString& connect : {QStringLiteral("wired"), QStringLiteral("ble")}) {
        TelinkRig rig(QStringLiteral("LW760"), connect);
        OPEN_TELINK(rig);
        // Both queries give the same answer on either connection without asking the mouse. MaxGear
        // 7 matches the seven slots of the block, StepValue 50 the unit in which the levels are
        // stored.
        for (const ResultMap& result : {rig.mouse->getDPISupportInfo(), rig.mouse->getBleDPISupportInfo()}) {
            QCOMPARE(result.value("msg").toString(), QStringLiteral("获取DPI支持数据成功"));
            QCOMPARE(dataMap(result), expected);
            QCOMPARE(dataMap(result).value("supXY").userType(), int(QMetaType::Bool));
        }
        QCOMPARE(rig.frameCount(), 0);
    }
}

void tst_TelinkDpiAndRate::returnRate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("rate");
    // The index is the position in both arrays, so their order must stay the same. Up to 1000 the
    // code equals 1000 / rate, so 250 gives 0x04; above that it is 0x80 plus 8000 / rate, so 2000
    // gives 0x84.
    const int codes[] = {0x08, 0x04, 0x02, 0x01, 0x84, 0x82, 0x81};
    const int rates[] = {125, 250, 500, 1000, 2000, 4000, 8000};
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(QString::number(rates[i]))) << i << codes[i] << rates[i];
}

void tst_TelinkDpiAndRate::returnRate()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, rate);
    TelinkRig rig;
    OPEN_TELINK(rig);
    // A rate equal to the cached one is not sent, so the cache starts on another index: 1 for the
    // row with index 0, and 0 for the others.
    rig.state->setCurReturnRate(index == 0 ? 1 : 0);
    QSignalSpy notices(rig.mouse.get(), &BaseDevice::emitReturnRateChange);
    QVERIFY(rig.mouse->setReturnRate(0, index));
    QCOMPARE(pieces(rig.reads()), (Pieces{{0x630, 8}}));
    QCOMPARE(pieces(rig.writes()), (Pieces{{0x630, 4}}));
    // The code goes into the first two bytes, which readReturnRate() shows to be the wired and the
    // wireless rate. The two bytes behind them are written back as they were read.
    QCOMPARE(rig.writes().at(0).data, bytes({code, code, 0x5A, 0xA5}));
    QCOMPARE(rig.state->curReturnRate(), index);
    QCOMPARE(notices.count(), 1);
    const QVariantMap notice = notices.at(0).at(0).toMap();
    QCOMPARE(notice, (QVariantMap{{"DeviceName", "LW760"}, {"ReturnRate", rate}}));
    QCOMPARE(notice.value("ReturnRate").userType(), int(QMetaType::Int));

    rig.clear();
    QVERIFY(rig.mouse->setReturnRate(0, index));
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(notices.count(), 1);

    QVERIFY(!rig.mouse->setReturnRate(0, -1));
    QVERIFY(!rig.mouse->setReturnRate(0, 7));
    QCOMPARE(rig.frameCount(), 0);
}

void tst_TelinkDpiAndRate::returnRateFailures_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("read") << 1;
    QTest::newRow("write") << 2;
}

void tst_TelinkDpiAndRate::returnRateFailures()
{
    // Fault caught: a refused rate taken into the cache and announced, so that
    // asking for it again sent nothing and the page showed a rate the mouse
    // never had.
    QFETCH(int, failing);
    TelinkRig rig;
    OPEN_TELINK(rig);
    // Loads index 3 into the cache, as the mouse holds code 0x01 for 1000. The request for index 4
    // is then a real change, and an untouched cache can be told from an updated one.
    rig.mouse->getReturnRate();
    QSignalSpy notices(rig.mouse.get(), &BaseDevice::emitReturnRateChange);
    rig.clear();
    rig.sim->failExchange(failing);
    QVERIFY(!rig.mouse->setReturnRate(0, 4));
    QCOMPARE(rig.transfers().size(), failing);
    QCOMPARE(rig.mem(0x630, 4), bytes({0x01, 0x01, 0x5A, 0xA5}));
    QCOMPARE(rig.state->curReturnRate(), 3);
    QCOMPARE(notices.count(), 0);

    rig.clear();
    // The fault hit one exchange only, so the same request now succeeds. It is sent at all because
    // the cache still holds 3.
    QVERIFY(rig.mouse->setReturnRate(0, 4));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.mem(0x630, 4), bytes({0x84, 0x84, 0x5A, 0xA5}));
    QCOMPARE(notices.count(), 1);
}

void tst_TelinkDpiAndRate::readReturnRate()
{
    for (const QString& connect : {QStringLiteral("wired"), QStringLiteral("wireless"), QStringLiteral("ble")}) {
        TelinkRig rig(QStringLiteral("LW760"), connect);
        OPEN_TELINK(rig);
        // A code outside the table reads as 125 reports per second.
        rig.set(0x630, bytes({0x10, 0x84}));
        const ResultMap result = rig.mouse->getReturnRate();
        QCOMPARE(result.value("msg").toString(), QStringLiteral("获取汇报率信息成功！"));
        // The first byte gives WiredReturnRate and the second WirelessReturnRate, here index 4
        // from code 0x84. ReturnRate and the cache follow the first byte on all three connections,
        // also through the receiver.
        QCOMPARE(dataMap(result), (QVariantMap{{"ReturnRate", 0}, {"WiredReturnRate", 0},
                                               {"WirelessReturnRate", 4}}));
        QCOMPARE(rig.state->curReturnRate(), 0);
        QCOMPARE(pieces(rig.reads()), (Pieces{{0x630, 8}}));

        rig.sim->failExchange(1);
        const ResultMap failed = rig.mouse->getReturnRate();
        QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
        QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取汇报率信息失败！"));
        QCOMPARE(rig.state->curReturnRate(), 0);
    }
}

void tst_TelinkDpiAndRate::parameterAnswers()
{
    TelinkRig rig;
    OPEN_TELINK(rig);
    const ResultMap list = rig.mouse->getParameterListInfo();
    QCOMPARE(list.value("msg").toString(), QStringLiteral("获取参数列表信息成功"));
    QCOMPARE(dataMap(list).value("SleepTime"), QVariant(10));
    QCOMPARE(dataMap(list).size(), 9);
    const ResultMap support = rig.mouse->getSupportParameterInfo();
    QCOMPARE(support.value("msg").toString(), QStringLiteral("获取设备支持的参数信息成功!"));
    const QVariantMap flags = dataMap(support);
    QCOMPARE(flags.size(), 23);
    QStringList supported;
    for (auto it = flags.begin(); it != flags.end(); ++it) {
        QCOMPARE(it.value().userType(), int(QMetaType::Bool));
        if (it.value().toBool())
            supported.append(it.key());
    }
    // QMap iterates in key order, so the names are collected sorted and the expected list must be
    // kept in that order. The other 18 flags are present but false.
    QCOMPARE(supported, (QStringList{"supCurDongleFwVersion", "supCurFwVersion", "supDPIList",
                                     "supKey", "supReturnRate"}));
    QCOMPARE(rig.frameCount(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_TelinkDpiAndRate)
#include "tst_TelinkDpiAndRate.moc"

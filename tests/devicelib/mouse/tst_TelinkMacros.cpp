// Macros of the Telink mice: the record (golden bytes of the Telink form and
// round trips through the codec), the pieces of 24 bytes through the real
// transport, the slot list, deletion, refusals, a failure at each exchange and
// the mouse leaving in the middle of a write.

#include "MouseMacroCodec.h"
#include "TelinkTestFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QPointer>

namespace {

QVariantMap wide(int type, int code)
{
    return {{"Type", type}, {"KeyCode", code}};
}

QVariantMap telinkMacro(const QVariantList& events, int playType = 1, int cycles = 1,
                  bool ignoreDelay = false, int id = 0)
{
    return {{"ID", id}, {"Name", "Macro"}, {"PlayType", playType}, {"CycleNumber", cycles},
            {"IgnoreDelay", ignoreDelay}, {"InfoList", events}};
}

QByteArray telinkEncoded(const QVariantMap& map)
{
    QByteArray slot;
    if (!MouseMacroCodec::encode(map, MouseMacroCodec::ImageSize, MouseMacroCodec::telinkRecord(),
                                 &slot))
        return QByteArray("refused");
    return slot;
}

QVariantMap decoded(const QByteArray& slot, int id = 0)
{
    return MouseMacroCodec::decode(slot, id, MouseMacroCodec::telinkRecord());
}

// Key presses and releases of `count` records of 3 bytes.
QVariantList keyRun(int count)
{
    QVariantList events;
    for (int i = 0; i < count; ++i)
        events.append(key(0x04 + i % 20, i % 2 ? 0 : 1));
    return events;
}

constexpr quint32 Slot0 = 0x1000;

} // namespace

class tst_TelinkMacros : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
    void roundTrip_data();
    void roundTrip();
    void decodesEveryRecordWithEvents();

    void fullMacroTakes171Pieces();
    void shortMacros_data();
    void shortMacros();
    void absentSlots_data();
    void absentSlots();
    void slotList();
    void deletion();
    void namesAreNotStored();
    void refusals();
    void writeFailures_data();
    void writeFailures();
    void readFailures_data();
    void readFailures();
    void unplugDuringAWrite();
};

void tst_TelinkMacros::encoding_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QByteArray>("slot");

    QTest::newRow("one key") << telinkMacro({key(0x04, 1)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04});
    QTest::newRow("empty list: the header alone") << telinkMacro({}, 1, 3) << bytes({0x04, 0x00, 0x03, 0x00});
    QTest::newRow("PlayType 2") << telinkMacro({}, 2) << bytes({0x04, 0x00, 0xFE, 0xFF});
    QTest::newRow("PlayType 3") << telinkMacro({}, 3) << bytes({0x04, 0x00, 0xFF, 0xFF});
    QTest::newRow("delay 50 joins the key")
        << telinkMacro({key(0x04, 1), pause(50)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x65, 0x00, 0x04});
    QTest::newRow("delay 40000 stored as 30000")
        << telinkMacro({key(0x04, 0), pause(40000)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x60, 0xEA, 0x04});
    QTest::newRow("delay 0 stored as 2")
        << telinkMacro({key(0x04, 0), pause(0)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x04, 0x00, 0x04});
    QTest::newRow("delay 1 stored as 2")
        << telinkMacro({key(0x04, 1), pause(1)}) << bytes({0x07, 0x00, 0x01, 0x00, 0x05, 0x00, 0x04});
    QTest::newRow("pauses in a row add up")
        << telinkMacro({key(0x04, 1), pause(100), pause(50)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x2D, 0x01, 0x04});
    QTest::newRow("added pauses stop at the largest word")
        << telinkMacro({key(0x04, 0), pause(30000), pause(30000)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x04});
    QTest::newRow("IgnoreDelay: no leading pause, 2 ms after each")
        << telinkMacro({pause(500), key(0x04, 1), pause(100), pause(100), key(0x04, 0)}, 1, 1, true)
        << bytes({0x0A, 0x00, 0x01, 0x00, 0x05, 0x00, 0x04, 0x00, 0x00, 0x04});
    QTest::newRow("leading pause")
        << telinkMacro({pause(500), key(0x04, 1)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0xE8, 0x03, 0x00, 0x01, 0x00, 0x04});
    QTest::newRow("mouse button") << telinkMacro({key(0xF0, 1, 1)})
                                  << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0xF0});
    QTest::newRow("move -1, 2")
        << telinkMacro({move(-1, 2)}) << bytes({0x0A, 0x00, 0x01, 0x00, 0x03, 0x00, 0xF7, 0xF0, 0xFF, 0x02});
    QTest::newRow("move then two delays keeps its six bytes")
        << telinkMacro({move(5, 5), pause(40), pause(60)})
        << bytes({0x0A, 0x00, 0x01, 0x00, 0xC8, 0x00, 0xF7, 0x00, 0x05, 0x05});
    QTest::newRow("zero move is skipped") << telinkMacro({key(0x04, 1), move(0, 0), key(0x04, 0)})
                                          << bytes({0x0A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x04});
    QTest::newRow("type 4: code in the last byte")
        << telinkMacro({wide(4, 0x11)})
        << bytes({0x0E, 0x00, 0x01, 0x00, 0x03, 0x00, 0xF8, 0, 0, 0, 0, 0, 0, 0x11});
    QTest::newRow("type 5: code one byte earlier")
        << telinkMacro({wide(5, 0x22)})
        << bytes({0x0E, 0x00, 0x01, 0x00, 0x03, 0x00, 0xF8, 0, 0, 0, 0, 0, 0x22, 0});
    QTest::newRow("type 4 then key")
        << telinkMacro({wide(4, 0x11), pause(20), key(0x04, 1)})
        << bytes({0x11, 0x00, 0x01, 0x00, 0x28, 0x00, 0xF8, 0, 0, 0, 0, 0, 0, 0x11, 0x01, 0x00, 0x04});
    QTest::newRow("unknown event types are skipped")
        << telinkMacro({QVariantMap{{"Type", 9}}, key(0x05, 1)})
        << bytes({0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05});
}

void tst_TelinkMacros::encoding()
{
    QFETCH(QVariantMap, map);
    QFETCH(QByteArray, slot);
    QCOMPARE(telinkEncoded(map), slot);
}

void tst_TelinkMacros::roundTrip_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QVariantList>("events");
    QTest::addColumn<bool>("ignoreDelay");

    const QVariantList keys{key(0x04, 1), pause(100), key(0x04, 0), pause(50)};
    QTest::newRow("keys and pauses") << telinkMacro(keys) << keys << false;
    QTest::newRow("pause run adds up")
        << telinkMacro({key(0x04, 1), pause(100), pause(50), key(0x04, 0), pause(30)})
        << QVariantList{key(0x04, 1), pause(150), key(0x04, 0), pause(30)} << false;
    const QVariantList wheels{wide(4, 0x11), pause(20), wide(5, 0x22), pause(30), key(0x04, 1), pause(2)};
    QTest::newRow("wheel events") << telinkMacro(wheels) << wheels << false;
    const QVariantList moves{move(-1, 2), pause(10), move(-2048, 2047), pause(5), key(0xF1, 0, 1), pause(8)};
    QTest::newRow("moves and a button") << telinkMacro(moves) << moves << false;
    QTest::newRow("leading pause") << telinkMacro({pause(500), key(0x04, 1), pause(20)})
                                   << QVariantList{pause(500), key(0x04, 1), pause(20)} << false;
    QTest::newRow("IgnoreDelay") << telinkMacro({key(0x04, 1), pause(100), key(0x04, 0), pause(9)}, 1, 1, true)
                                 << QVariantList{key(0x04, 1), pause(2), key(0x04, 0), pause(2)} << true;
    QTest::newRow("no delay at all reads as IgnoreDelay")
        << telinkMacro({key(0x04, 1), key(0x04, 0)}) << QVariantList{key(0x04, 1), key(0x04, 0)} << true;
}

void tst_TelinkMacros::roundTrip()
{
    // Fault caught: a record the mouse keeps that reads back as another macro.
    QFETCH(QVariantMap, map);
    QFETCH(QVariantList, events);
    QFETCH(bool, ignoreDelay);
    const QVariantMap read = decoded(telinkEncoded(map), 4);
    QCOMPARE(read.value("ID"), QVariant(4));
    QCOMPARE(read.value("InfoList").toList(), events);
    QCOMPARE(read.value("IgnoreDelay"), QVariant(ignoreDelay));
    QCOMPARE(read.value("IgnoreDelay").userType(), int(QMetaType::Bool));
    QCOMPARE(read.value("PlayType"), QVariant(1));
    QCOMPARE(read.value("CycleNumber"), QVariant(1));
    // What the page gets back writes the same record again.
    QVariantMap again = read;
    again.insert("IgnoreDelay", map.value("IgnoreDelay"));
    QCOMPARE(telinkEncoded(again), telinkEncoded(map));
}

void tst_TelinkMacros::decodesEveryRecordWithEvents()
{
    // Fault caught: a one-key macro (length 7) read back empty, so that the next
    // save wrote it empty; likewise records whose words at 5 to 7 hold a zero.
    QCOMPARE(decoded(telinkEncoded(telinkMacro({key(0x04, 1)}))).value("InfoList").toList(),
             (QVariantList{key(0x04, 1)}));
    QCOMPARE(decoded(telinkEncoded(telinkMacro({key(0x04, 0), key(0x05, 0)}))).value("InfoList").toList(),
             (QVariantList{key(0x04, 0), key(0x05, 0)}));
    const QVariantMap toggle = decoded(telinkEncoded(telinkMacro({}, 2)));
    QCOMPARE(toggle.value("PlayType"), QVariant(2));
    QCOMPARE(toggle.value("CycleNumber"), QVariant(0));
    QCOMPARE(toggle.value("InfoList").toList(), QVariantList());
    QCOMPARE(toggle.value("IgnoreDelay"), QVariant(false));
}

void tst_TelinkMacros::fullMacroTakes171Pieces()
{
    for (const QString& connect : {QStringLiteral("wired"), QStringLiteral("wireless")}) {
        TelinkRig rig(QStringLiteral("LW760"), connect);
        OPEN_TELINK(rig);
        // 1364 keys of 3 bytes and the header fill the slot exactly.
        const QVariantMap full = telinkMacro(keyRun(1364), 1, 5, false, 11);
        QVERIFY(rig.mouse->setMacro(full));
        const QList<TelinkTransfer> writes = rig.writes();
        QCOMPARE(writes.size(), 171);
        for (int i = 0; i < 170; ++i) {
            QCOMPARE(writes.at(i).address, Slot0 + 11 * 4096 + 24 * quint32(i));
            QCOMPARE(writes.at(i).count, 24);
        }
        QCOMPARE(writes.at(170).address, Slot0 + 11 * 4096 + 4080);
        QCOMPARE(writes.at(170).count, 16);
        QCOMPARE(rig.mem(Slot0 + 11 * 4096, 4), bytes({0x00, 0x10, 0x05, 0x00}));

        rig.clear();
        const ResultMap read = rig.mouse->getMacro(11);
        const QList<TelinkTransfer> reads = rig.reads();
        QCOMPARE(reads.size(), 171);
        QCOMPARE(reads.at(0).count, 24);
        QCOMPARE(reads.at(169).address, Slot0 + 11 * 4096 + 24 * 169);
        QCOMPARE(reads.at(170).address, Slot0 + 11 * 4096 + 4080);
        QCOMPARE(reads.at(170).count, 16);
        QVERIFY(!read.contains("code"));
        QCOMPARE(read.value("ID"), QVariant(11));
        QCOMPARE(read.value("CycleNumber"), QVariant(5));
        QCOMPARE(read.value("InfoList").toList(), keyRun(1364));
    }
}

void tst_TelinkMacros::shortMacros_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QList<int>>("writeCounts");
    QTest::addColumn<QList<int>>("readCounts");
    QTest::newRow("empty list: one write of 4") << telinkMacro({}) << QList<int>{4} << QList<int>{24, 4};
    QTest::newRow("one key") << telinkMacro({key(0x04, 1)}) << QList<int>{7} << QList<int>{24, 7};
    QTest::newRow("24 bytes: one piece") << telinkMacro({wide(4, 0x11), wide(5, 0x22)}, 2)
                                         << QList<int>{24} << QList<int>{24};
    QTest::newRow("two pieces and the rest") << telinkMacro(keyRun(20), 3) << QList<int>{24, 24, 16}
                                             << QList<int>{24, 24, 16};
}

void tst_TelinkMacros::shortMacros()
{
    QFETCH(QVariantMap, map);
    QFETCH(QList<int>, writeCounts);
    QFETCH(QList<int>, readCounts);
    TelinkRig rig;
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setMacro(map));
    QList<int> counts;
    for (const TelinkTransfer& t : rig.writes())
        counts.append(t.count);
    QCOMPARE(counts, writeCounts);
    rig.clear();
    const QVariantMap read = rig.mouse->getMacro(0);
    counts.clear();
    for (const TelinkTransfer& t : rig.reads())
        counts.append(t.count);
    QCOMPARE(counts, readCounts);
    QCOMPARE(read.value("PlayType"), map.value("PlayType"));
    QCOMPARE(decoded(telinkEncoded(map)), read);
}

void tst_TelinkMacros::absentSlots_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("length 0") << bytes({0x00, 0x00, 0x01, 0x00});
    QTest::newRow("length 0xFFFF") << bytes({0xFF, 0xFF, 0xFF, 0xFF});
    QTest::newRow("length 4097") << bytes({0x01, 0x10, 0x01, 0x00});
}

void tst_TelinkMacros::absentSlots()
{
    QFETCH(QByteArray, header);
    TelinkRig rig;
    OPEN_TELINK(rig);
    rig.set(Slot0 + 3 * 4096, header);
    const ResultMap read = rig.mouse->getMacro(3);
    QCOMPARE(read.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(read.value("msg").toString(), QStringLiteral("获取的宏信息不存在！"));
    QCOMPARE(rig.reads().size(), 1);
}

void tst_TelinkMacros::slotList()
{
    TelinkRig rig;
    OPEN_TELINK(rig);
    rig.set(Slot0 + 2 * 4096, bytes({0x07, 0x00}));
    rig.set(Slot0 + 5 * 4096, bytes({0x00, 0x10}));
    rig.set(Slot0 + 7 * 4096, bytes({0xFF, 0xFF}));
    const ResultMap list = rig.mouse->getMacroInfo();
    QCOMPARE(list.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(list.value("msg").toString(), QStringLiteral("获取宏信息成功"));
    QCOMPARE(list.value("DataList").toList(),
             (QVariantList{QVariantMap{{"ID", 2}, {"Name", "Macro3"}},
                           QVariantMap{{"ID", 5}, {"Name", "Macro6"}}}));
    QCOMPARE(rig.reads().size(), 12);

    rig.clear();
    rig.sim->failExchange(6);
    const ResultMap failed = rig.mouse->getMacroInfo();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取宏信息失败！"));
    QCOMPARE(failed.value("DataList").toList(),
             (QVariantList{QVariantMap{{"ID", 2}, {"Name", "Macro3"}}}));

    // Over Bluetooth LE the slots are not read.
    TelinkRig ble(QStringLiteral("LW760"), QStringLiteral("ble"));
    OPEN_TELINK(ble);
    const ResultMap bleList = ble.mouse->getMacroInfo();
    QCOMPARE(bleList.value("code").toString(), QStringLiteral("1"));
    QVERIFY(bleList.value("DataList").toList().isEmpty());
    QCOMPARE(ble.frameCount(), 0);
}

void tst_TelinkMacros::deletion()
{
    TelinkRig rig;
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setMacro(telinkMacro(keyRun(10), 1, 1, false, 4)));
    rig.clear();
    QVERIFY(rig.mouse->deleteMacro(4));
    const QList<TelinkTransfer> writes = rig.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).address, Slot0 + 4 * 4096);
    QCOMPARE(writes.at(0).count, 4);
    QCOMPARE(writes.at(0).data, QByteArray(4, '\0'));
    QCOMPARE(rig.mouse->getMacro(4).value("msg").toString(), QStringLiteral("获取的宏信息不存在！"));

    rig.sim->failExchange(1);
    QVERIFY(!rig.mouse->deleteMacro(4));
}

void tst_TelinkMacros::namesAreNotStored()
{
    // Fault caught: a rename answered as done although the mouse keeps no names.
    TelinkRig rig;
    OPEN_TELINK(rig);
    QVERIFY(!rig.mouse->setMacroName(0, QStringLiteral("Combo")));
    QCOMPARE(rig.frameCount(), 0);
}

void tst_TelinkMacros::refusals()
{
    TelinkRig rig;
    OPEN_TELINK(rig);
    const QByteArray before = rig.mem(Slot0, 64);
    // Slot 12 would lie behind the last slot; 1365 keys do not fit in 4096 bytes.
    QVERIFY(!rig.mouse->setMacro(telinkMacro({key(4, 1)}, 1, 1, false, 12)));
    QVERIFY(!rig.mouse->setMacro(telinkMacro({key(4, 1)}, 1, 1, false, -1)));
    QVERIFY(!rig.mouse->setMacro(telinkMacro(keyRun(1365))));
    QCOMPARE(rig.mouse->getMacro(12).value("code").toString(), QStringLiteral("0"));
    QVERIFY(!rig.mouse->deleteMacro(12));
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(rig.mem(Slot0, 64), before);
}

void tst_TelinkMacros::writeFailures_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("first piece") << 1;
    QTest::newRow("second piece") << 2;
    QTest::newRow("last piece") << 3;
}

void tst_TelinkMacros::writeFailures()
{
    // A partly written macro stays as written; nothing after the failure is sent.
    QFETCH(int, failing);
    TelinkRig rig;
    OPEN_TELINK(rig);
    const QVariantMap map = telinkMacro(keyRun(20));
    const QByteArray record = telinkEncoded(map);
    rig.sim->failExchange(failing);
    QVERIFY(!rig.mouse->setMacro(map));
    QCOMPARE(rig.writes().size(), failing);
    const int written = 24 * (failing - 1);
    QCOMPARE(rig.mem(Slot0, written), record.left(written));
    QCOMPARE(rig.mem(Slot0 + quint32(written), record.size() - written),
             QByteArray(record.size() - written, '\0'));
}

void tst_TelinkMacros::readFailures_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("first piece") << 1;
    QTest::newRow("second piece") << 2;
    QTest::newRow("rest") << 3;
}

void tst_TelinkMacros::readFailures()
{
    QFETCH(int, failing);
    TelinkRig rig;
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setMacro(telinkMacro(keyRun(20))));
    const QByteArray stored = rig.mem(Slot0, 64);
    rig.clear();
    rig.sim->failExchange(failing);
    const ResultMap read = rig.mouse->getMacro(0);
    QCOMPARE(read.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(read.value("msg").toString(), QStringLiteral("获取宏的详细信息失败！"));
    QVERIFY(dataMap(read).isEmpty());
    QCOMPARE(rig.reads().size(), failing);
    QCOMPARE(rig.mem(Slot0, 64), stored);
}

void tst_TelinkMacros::unplugDuringAWrite()
{
    // Fault caught: a write into a vanished mouse reported as saved, or the
    // device object left half-closed after the disconnection.
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    QSignalSpy disconnected(rig.mouse.get(), &BaseDevice::emitDisconnect);
    rig.sim->unplugAtExchange(2);
    QVERIFY(!rig.mouse->setMacro(telinkMacro(keyRun(20))));
    QCOMPARE(rig.writes().size(), 2);
    QVERIFY(disconnected.count() == 1 || disconnected.wait(TestWait::Ms));
    QVERIFY(!rig.mouse->getMacro(0).value("code").toString().isEmpty());
    QPointer<MouseForTelink> watched(rig.mouse.get());
    rig.mouse.reset();
    QVERIFY(watched.isNull());
    QCOMPARE(rig.sim->openConnections(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_TelinkMacros)
#include "tst_TelinkMacros.moc"

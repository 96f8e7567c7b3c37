// Answers that the mouse gives late, or never, while the DPI table is written: the
// table write reports failure whenever one of its commands was not really
// answered, the light record behind the level byte never takes an answer's bytes,
// and the next table write and read work as on a mouse that never failed.

#include "MouseTestFixture.h"
#include "TestMain.h"
#include "UHid.h"

Q_DECLARE_METATYPE(SimDevice::AnswerFault)

namespace {

using Fault = SimDevice::AnswerFault;

// The level byte and the light record that shares its group (0x0898 to 0x089B).
constexpr quint32 LevelGroup = 0x0898;
const QByteArray LateLight = QByteArray::fromHex("0B0C0D");

QVariantMap lateTable(const QVariantList& x, const QVariantList& y, int current)
{
    return {{"DPIListX", x}, {"DPIListY", y}, {"CurDpiGear", current}, {"Size", x.size()}};
}

QByteArray levelBytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return out;
}

// The table the mouse holds after a good write of {400, 1600} at level 2.
QByteArray goodXBlock()
{
    return levelBytes({400, 1600, 800, 800, 800, 800, 800})
        + QByteArray::fromHex("010001") + LateLight;
}

} // namespace

class tst_MouseLateAnswers : public QObject
{
    Q_OBJECT
private slots:
    // Per command of the table write (the group read, the X block, the Y block)
    // and per fault of its answer.
    void tableWriteSurvivesAFaultyAnswer_data();
    void tableWriteSurvivesAFaultyAnswer();
    // An answer the mouse owed from an earlier, given-up read arrives before the
    // table write's first own answer.
    void lateAnswerOfAnEarlierReadIsNotTakenForTheTableWrite_data();
    void lateAnswerOfAnEarlierReadIsNotTakenForTheTableWrite();
};

void tst_MouseLateAnswers::tableWriteSurvivesAFaultyAnswer_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("index");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("busyAnswers");
    const char* commands[] = {"group read", "X block write", "Y block write"};
    for (const char* connectType : {"wired", "wireless"}) {
        for (int index = 0; index < 3; ++index) {
            const QByteArray name = QByteArray(connectType) + ", " + commands[index];
            QTest::newRow((name + ": no answer").constData())
                << connectType << index << Fault::Dropped << 0;
            QTest::newRow((name + ": answer after the time-out").constData())
                << connectType << index << Fault::Late << 0;
            QTest::newRow((name + ": busy past the retries, then done").constData())
                << connectType << index << Fault::Late << UHid::BusyRetries;
        }
    }
}

void tst_MouseLateAnswers::tableWriteSurvivesAFaultyAnswer()
{
    QFETCH(QString, connectType);
    QFETCH(int, index);
    QFETCH(Fault, fault);
    QFETCH(int, busyAnswers);

    MouseRig rig(connectType);
    OPEN_RIG(rig);
    rig.set(LevelGroup + 1, LateLight);
    rig.sim->scriptAnswerFault(index, fault, busyAnswers);
    QVERIFY(!rig.mouse->setDPIListInfo(lateTable({500, 1000, 3000}, {500, 1000, 3000}, 3)));
    QCOMPARE(rig.mem(LevelGroup + 1, 3), LateLight);
    QVERIFY(rig.mouse->dpiListInfo().isEmpty());

    // The next write and read see the mouse as it is.
    const QVariantMap good = lateTable({400, 1600}, {400, 1600}, 2);
    QVERIFY(rig.mouse->setDPIListInfo(good));
    QCOMPARE(rig.mem(0x0888, 20), goodXBlock());
    QCOMPARE(rig.mem(0x08C8, 14), levelBytes({400, 1600, 800, 800, 800, 800, 800}));
    const ResultMap read = rig.mouse->getDPIListInfo();
    QCOMPARE(read.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(dataMap(read), good);
}

void tst_MouseLateAnswers::lateAnswerOfAnEarlierReadIsNotTakenForTheTableWrite_data()
{
    QTest::addColumn<int>("busyAnswers");
    QTest::newRow("answer after the time-out") << 0;
    QTest::newRow("busy past the retries, then done") << int(UHid::BusyRetries);
}

void tst_MouseLateAnswers::lateAnswerOfAnEarlierReadIsNotTakenForTheTableWrite()
{
    QFETCH(int, busyAnswers);
    MouseRig rig;
    OPEN_RIG(rig);
    rig.set(LevelGroup + 1, LateLight);
    // The table read is given up; its answer (the X block, status done) comes
    // after all.
    rig.sim->scriptAnswerFault(0, Fault::Late, busyAnswers);
    QCOMPARE(rig.mouse->getDPIListInfo().value("code").toString(), QStringLiteral("0"));

    const QVariantMap good = lateTable({400, 1600}, {400, 1600}, 2);
    QVERIFY(rig.mouse->setDPIListInfo(good));
    QCOMPARE(rig.mem(0x0888, 20), goodXBlock());
    QCOMPARE(dataMap(rig.mouse->getDPIListInfo()), good);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseLateAnswers)
#include "tst_MouseLateAnswers.moc"

// The Telink mice as devices: construction, the firmware versions of the mouse
// and of its receiver, the fixed configuration and sleep-time answers, and the
// multi-device switching (host arrangement in link bytes, RF buffer, current
// host, host switch) through the real transport.

#include "TelinkTestFixture.h"
#include "TestMain.h"

#include <QMutex>

namespace {

// What the device library wrote to the debug log while it lives.
class LogCapture
{
public:
    // Clears the shared lines before the handler goes in, so text() holds just what came during
    // this object's life. One capture at a time: a second would empty the lines of the first.
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts back the handler found at construction. Until then messages are collected here and not
    // passed on to it.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString text() const
    {
        QMutexLocker lock(&mutex());
        return lines().join('\n');
    }

private:
    // A Qt message handler is a plain function without an object, so the lock and the lines are
    // static and reached through functions.
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    // Messages can come from any thread, hence the lock. The type is ignored, so warnings are
    // collected as well as debug output.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

// Takes the eight link bytes out of a frame. Both transports put three bytes in front of them, so
// one offset serves and the flag changes nothing.
QByteArray linkFrameBytes(const QByteArray& frame, bool ble)
{
    // Over USB [report id][prefix][AF], over LE [08][A6][AF]: the links follow.
    Q_UNUSED(ble)
    return frame.mid(3, 8);
}

} // namespace

class tst_TelinkDevice : public QObject
{
    Q_OBJECT

private slots:
    void constructionSendsNothing();
    void versions_data();
    void versions();
    void fixedConfigurationAnswers();

    void arrangementIsWrittenAsLinkBytes_data();
    void arrangementIsWrittenAsLinkBytes();
    void arrangementIsReadFromLinkBytes_data();
    void arrangementIsReadFromLinkBytes();
    void refusedLinkExchanges();
    void rfBuffer();
    void currentHostAndSwitch();
    void hostSecretsStayOutOfTheLog();
};

// The rig is not opened here, so any report found would come from making the object. The class
// name is compared exactly, and the cast shows that this class is still a MouseForTelink.
void tst_TelinkDevice::constructionSendsNothing()
{
    TelinkRig rig(QStringLiteral("LW760AI"), QStringLiteral("wireless"));
    QCOMPARE(rig.sim->writtenReports().size(), 0);
    QCOMPARE(QString(rig.mouse->metaObject()->className()), QStringLiteral("MouseForTelinkAi"));
    QVERIFY(qobject_cast<MouseForTelink*>(rig.mouse.get()));
}

// Status 1 is success and 2 a timeout. Other values, 3 and 0 in these rows, count as a refusal.
// The version shows all four bytes as decimal numbers.
void tst_TelinkDevice::versions_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("version");
    QTest::newRow("mouse") << "wired" << false << 1 << "1" << "获版本信息成功！" << "V2.1.0.7";
    QTest::newRow("mouse over LE") << "ble" << false << 1 << "1" << "获版本信息成功！" << "V2.1.0.7";
    QTest::newRow("mouse busy") << "wired" << false << 2 << "0" << "获版本信息超时！" << "";
    QTest::newRow("mouse refuses") << "wired" << false << 3 << "0" << "获版本信息失败！" << "";
    QTest::newRow("receiver") << "wireless" << true << 1 << "1" << "获取dongle版本信息成功！"
                              << "V1.0.2.3";
    QTest::newRow("receiver busy") << "wireless" << true << 2 << "0" << "获取dongle版本信息超时！" << "";
    QTest::newRow("receiver refuses") << "wireless" << true << 0 << "0" << "获取dongle版本信息失败！"
                                      << "";
}

// One body serves mouse and receiver, which have separate queries and separate messages.
void tst_TelinkDevice::versions()
{
    QFETCH(QString, connect);
    QFETCH(bool, receiver);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QString, version);
    TelinkRig rig(QStringLiteral("LW760"), connect);
    OPEN_TELINK(rig);
    rig.sim->setQueryStatus(receiver ? SimTelinkMouse::Query::ReceiverVersion
                                     : SimTelinkMouse::Query::Version,
                            quint8(status));
    const ResultMap result = receiver ? rig.mouse->getDgFWVersion() : rig.mouse->getFWVersion();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("msg").toString(), msg);
    // On a timeout or a refusal the version must be empty, so no bytes of a bad answer are shown
    // as a number.
    QCOMPARE(dataMap(result).value("Version").toString(), version);
    // One frame in each case: a busy or refusing device is not asked again.
    QCOMPARE(rig.frameCount(), 1);
}

// Reading calls succeed with fixed values and changing calls return false, so a caller can show
// the one configuration without special cases for this mouse.
void tst_TelinkDevice::fixedConfigurationAnswers()
{
    // The one configuration and the missing sleep time are answered without a
    // word to the mouse; a sleep time is not taken as set.
    TelinkRig rig;
    OPEN_TELINK(rig);
    const QVariantMap factory{{"ID", 0}, {"Name", "Factory Config"}};
    QCOMPARE(dataMap(rig.mouse->getCurConfig()), (QVariantMap{{"ConfigID", 0}}));
    QCOMPARE(rig.mouse->getCurConfig().value("msg").toString(), QStringLiteral("获取当前配置成功！"));
    QCOMPARE(dataMap(rig.mouse->getDefaultConfig()), factory);
    const ResultMap info = rig.mouse->getConfigInfo();
    QCOMPARE(info.value("msg").toString(), QStringLiteral("获取配置信息成功！"));
    QCOMPARE(info.value("DataList").toList(), QVariantList{factory});
    // The id is not checked: a negative one and one that is too high both give the fixed name.
    QCOMPARE(rig.mouse->getConfigName(-3), QStringLiteral("Factory Config"));
    QCOMPARE(rig.mouse->getConfigName(5), QStringLiteral("Factory Config"));
    QVERIFY(!rig.mouse->setCurConfig(1));
    // Refused even for 0, the one configuration there is.
    QVERIFY(!rig.mouse->setDefaultConfig(0));
    QVERIFY(!rig.mouse->addConfigInfo({}));
    QVERIFY(!rig.mouse->setConfigName(0, QStringLiteral("Work")));
    QVERIFY(!rig.mouse->deleteConfigInfo(0));
    QVERIFY(!rig.mouse->setSleepTime(5));
    const ResultMap sleep = rig.mouse->getSleepTime();
    QCOMPARE(sleep.value("msg").toString(), QStringLiteral("获取休眠信息成功！"));
    QCOMPARE(dataMap(sleep), (QVariantMap{{"SleepTime", 0}}));
    QCOMPARE(rig.frameCount(), 0);
}

// A link byte is 0x80, plus the following host times 8, plus the host itself. For 2, 0, 5 the
// links are 2 to 0, 0x80 + 0 + 2 = 82, and 0 to 5, 0x80 + 40 + 0 = A8. An arrangement of n
// different hosts has n - 1 links.
void tst_TelinkDevice::arrangementIsWrittenAsLinkBytes_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QVector<int>>("order");
    QTest::addColumn<QByteArray>("links");
    QTest::newRow("2, 0, 5") << "wireless" << QVector<int>{2, 0, 5} << bytes({0x82, 0xA8});
    QTest::newRow("2, 0, 5 over LE") << "ble" << QVector<int>{2, 0, 5} << bytes({0x82, 0xA8});
    // Coded by the rule this pair would give 89, but a host linked to itself is written as 00, the
    // value for no link.
    QTest::newRow("a host and itself: no link") << "wireless" << QVector<int>{1, 1} << bytes({0x00});
    QTest::newRow("one host: no link") << "wireless" << QVector<int>{3} << QByteArray();
    QTest::newRow("eight hosts") << "wireless" << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}
                                 << bytes({0x88, 0x91, 0x9A, 0xA3, 0xAC, 0xB5, 0xBE});
}

// Checks the bytes both in the frame and in the mouse's store, then reads them back.
void tst_TelinkDevice::arrangementIsWrittenAsLinkBytes()
{
    QFETCH(QString, connect);
    QFETCH(QVector<int>, order);
    QFETCH(QByteArray, links);
    TelinkRig rig(QStringLiteral("LW760"), connect);
    OPEN_TELINK(rig);
    QVERIFY(rig.mouse->setDeviceArray(order));
    const QList<QByteArray> frames = rig.frames();
    // One frame is sent even if there is no link to store, which clears the links the mouse held
    // before.
    QCOMPARE(frames.size(), 1);
    // The links are filled up with zeros to eight bytes, so a shorter arrangement leaves nothing
    // behind from a longer one.
    const QByteArray expected = links.leftJustified(8, '\0');
    QCOMPARE(linkFrameBytes(frames.at(0), rig.isBle()), expected);
    QCOMPARE(rig.sim->linkBytes(), expected);
    if (rig.isBle())
        QCOMPARE(frames.at(0).left(3), bytes({0x08, 0xA6, 0xAF}));
    // What was written reads back as the arrangement.
    if (order.size() > 1 && order.at(0) != order.at(1))
        QCOMPARE(rig.mouse->getDeviceArray(), order);
}

// Rows for reading, including bytes that setDeviceArray is not shown to write.
void tst_TelinkDevice::arrangementIsReadFromLinkBytes_data()
{
    QTest::addColumn<QByteArray>("links");
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("82 A8") << bytes({0x82, 0xA8}) << QVector<int>{2, 0, 5};
    // The order follows from the links and not from their places: nothing leads to host 2, so it
    // comes first, then 0, then 5.
    QTest::newRow("links in another order") << bytes({0xA8, 0x82}) << QVector<int>{2, 0, 5};
    QTest::newRow("82: 2 then 0") << bytes({0x82}) << QVector<int>{2, 0};
    // With the top bit clear the link runs the other way: 82 is 2 to 0, while 02 is 0 to 2.
    QTest::newRow("02: 0 then 2") << bytes({0x02}) << QVector<int>{0, 2};
    QTest::newRow("00 and FF are skipped") << bytes({0x00, 0xFF, 0x82, 0xFF}) << QVector<int>{2, 0};
    QTest::newRow("no link: nothing") << bytes({0x00, 0xFF}) << QVector<int>();
    QTest::newRow("a link of a host with itself") << bytes({0x9B}) << QVector<int>{3};
    // 82 is 2 to 0 and 90 is 0 to 2, so no host is without a link leading to it. The walk must
    // still find a start and come to an end.
    QTest::newRow("a cycle names each host once") << bytes({0x82, 0x90}) << QVector<int>{0, 2};
    QTest::newRow("eight hosts") << bytes({0x88, 0x91, 0x9A, 0xA3, 0xAC, 0xB5, 0xBE})
                                 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

void tst_TelinkDevice::arrangementIsReadFromLinkBytes()
{
    QFETCH(QByteArray, links);
    QFETCH(QVector<int>, order);
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    rig.sim->setLinkBytes(links);
    QCOMPARE(rig.mouse->getDeviceArray(), order);
    QCOMPARE(rig.frameCount(), 1);
}

void tst_TelinkDevice::refusedLinkExchanges()
{
    // Fault caught: the bytes of a refusal read as an arrangement, or a refused
    // write reported as stored.
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    rig.sim->setLinkBytes(bytes({0x82, 0xA8}));
    // The mouse holds valid links at this moment, so reading them in spite of the refusal would
    // give 2, 0, 5 and not the empty list.
    rig.sim->setQueryStatus(SimTelinkMouse::Query::GetLinks, 0);
    QCOMPARE(rig.mouse->getDeviceArray(), QVector<int>());
    rig.sim->setQueryStatus(SimTelinkMouse::Query::SetLinks, 0);
    QVector<int> order{1, 2};
    QVERIFY(!rig.mouse->setDeviceArray(order));
    // The old links must still be there, since the refused write carried a different arrangement.
    QCOMPARE(rig.sim->linkBytes(), bytes({0x82, 0xA8}).leftJustified(8, '\0'));

    // More hosts than the mouse has links for are refused before anything is sent.
    rig.clear();
    // Ten hosts would need nine links, and a frame has room for eight.
    QVector<int> tooMany{0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
    QVERIFY(!rig.mouse->setDeviceArray(tooMany));
    QCOMPARE(rig.frameCount(), 0);
}

// The buffer is asked for in bytes and returned as words of four bytes, so 32 bytes give eight
// words.
void tst_TelinkDevice::rfBuffer()
{
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    const QVector<int> words = rig.mouse->getDeviceRFBuffer(32);
    QCOMPARE(words, (QVector<int>{0x11223344, 0x55667788, 0, 0, 0, 0, 0, 0}));
    QList<QPair<quint32, int>> reads;
    for (const TelinkTransfer& t : rig.reads())
        reads.append({t.address, t.count});
    // A read takes at most 24 bytes here, so 32 are fetched as 24 from 52 and the remaining 8 from
    // 52 + 24 = 76.
    QCOMPARE(reads, (QList<QPair<quint32, int>>{{52, 24}, {76, 8}}));

    rig.clear();
    QCOMPARE(rig.mouse->getDeviceRFBuffer(0), QVector<int>());
    QCOMPARE(rig.frameCount(), 0);
    // Whichever of the two reads fails, the result is empty. The 24 bytes of a good first read
    // must not be returned as if they were the whole buffer.
    for (int failing : {1, 2}) {
        rig.sim->failExchange(failing);
        QCOMPARE(rig.mouse->getDeviceRFBuffer(32), QVector<int>());
    }
}

// The current host is the byte at 35, read afresh for each question, so it follows a switch
// without any cache to update.
void tst_TelinkDevice::currentHostAndSwitch()
{
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    QCOMPARE(rig.mouse->getDeviceID(), 0);
    QCOMPARE(rig.reads().at(0).address, 35u);
    QCOMPARE(rig.reads().at(0).count, 24);

    QVERIFY(rig.mouse->changeDeviceIndex(3));
    const QList<SimTelinkMouse::HostSwitch> switches = rig.sim->hostSwitches();
    QCOMPARE(switches.size(), 1);
    QCOMPARE(switches.at(0).a, quint16(0));
    QCOMPARE(switches.at(0).b, quint16(0));
    QCOMPARE(switches.at(0).index, quint8(3));
    // The new value comes from the mouse after the switch.
    QCOMPARE(rig.mouse->getDeviceID(), 3);

    rig.set(35, bytes({0xFF}));
    // A stored FF is returned as the unsigned 255 and stays distinct from -1, which stands for a
    // failed read.
    QCOMPARE(rig.mouse->getDeviceID(), 255);
    rig.sim->failExchange(1);
    QCOMPARE(rig.mouse->getDeviceID(), -1);

    // A mouse that is gone cannot switch.
    rig.sim->unplugAtExchange(1);
    QVERIFY(!rig.mouse->changeDeviceIndex(1));
}

void tst_TelinkDevice::hostSecretsStayOutOfTheLog()
{
    // The RF buffer holds the radio addresses of the paired receivers.
    TelinkRig rig(QStringLiteral("LW760"), QStringLiteral("wireless"));
    OPEN_TELINK(rig);
    rig.sim->setLinkBytes(bytes({0x82, 0xA8}));
    // Made after the opening, so just the two calls below are searched.
    LogCapture log;
    // The sizes prove that both calls really fetched their data. After a failed exchange the log
    // could lack these values for the wrong reason.
    QCOMPARE(rig.mouse->getDeviceRFBuffer(32).size(), 8);
    QCOMPARE(rig.mouse->getDeviceArray().size(), 3);
    const QString text = log.text();
    // The same data in the forms a log line might use: 287454020 is 0x11223344 in decimal, then
    // come the bytes in reverse order with a separator, and the last is a link byte. The search
    // ignores case, so hexadecimal letters match either way.
    for (const char* secret : {"11223344", "287454020", "44-33-22-11", "44:33", "0x82"}) {
        QVERIFY2(!text.contains(QLatin1String(secret), Qt::CaseInsensitive),
                 qPrintable(text));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_TelinkDevice)
#include "tst_TelinkDevice.moc"

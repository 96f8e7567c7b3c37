#include "FakeClock.h"
#include "SerialPortManager.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr quint16 BootVid = 0x1915;
constexpr quint16 BootPid = 0x521F;
constexpr int TestTimeoutMs = 50;

// A pseudo-terminal pair. The channel opens the slave end as its serial port; the
// test reads and writes the master end in place of the device.
struct Pty
{
    int master = -1;
    int slave = -1;
    QString path;

    Pty()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return master >= 0 && !path.isEmpty(); }

    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    // What the device answers.
    void write(const QByteArray& bytes) const
    {
        const ssize_t n = ::write(master, bytes.constData(), size_t(bytes.size()));
        QCOMPARE(n, ssize_t(bytes.size()));
    }

    // What the channel sent, waiting up to timeoutMs for count bytes; the channel
    // writes from its event loop, so the wait keeps events running. A count of 0
    // takes what is there now.
    QByteArray read(int count, int timeoutMs = TestWait::Ms) const
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (true) {
            char chunk[256];
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n > 0)
                got.append(chunk, int(n));
            if (got.size() >= count || timer.elapsed() > timeoutMs)
                return got;
            if (n <= 0)
                QTest::qWait(5);
        }
    }
};

bool openOn(SerialPortManager& channel, const Pty& pty)
{
    return channel.openPort(pty.path, SerialPortManager::TargetBaudRate, QSerialPort::Data8,
                            QSerialPort::NoParity, QSerialPort::OneStop);
}

QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class tst_SerialPortManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void exchangeEndsAtFirstFrameEnd_data();
    void exchangeEndsAtFirstFrameEnd();
    void bytesAfterExchangeRaiseResponseAgain();
    void timeoutText_data();
    void timeoutText();
    void incompleteResponse_data();
    void incompleteResponse();
    void sendDataSwitchesToEventMode();
    void notOpenTexts_data();
    void notOpenTexts();
    void portErrorClosesPort();
    void findTargetPortNeedsExactlyOneMatch_data();
    void findTargetPortNeedsExactlyOneMatch();
    void openFailureTriesFiveTimes();

private:
    FakeClock m_clock;
};

void tst_SerialPortManager::initTestCase()
{
    Clock::install(&m_clock);
}

void tst_SerialPortManager::cleanupTestCase()
{
    Clock::install(nullptr);
}

void tst_SerialPortManager::init()
{
    m_clock.resetWaits();
}

void tst_SerialPortManager::cleanup()
{
    SerialPortManager::installPortLister({});
}

// Catches an exchange that ends before the frame end, or that cuts the bytes
// which followed the frame end in the same read.
void tst_SerialPortManager::exchangeEndsAtFirstFrameEnd_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("one piece") << QList<QByteArray>{QByteArray("\x01\x02\xC0", 3)}
                               << QByteArray("\x01\x02\xC0", 3);
    QTest::newRow("three pieces")
        << QList<QByteArray>{QByteArray("\x01", 1), QByteArray("\x02\x03", 2),
                             QByteArray("\x04\xC0", 2)}
        << QByteArray("\x01\x02\x03\x04\xC0", 5);
    QTest::newRow("later frame in the last piece")
        << QList<QByteArray>{QByteArray("\x01", 1), QByteArray("\x02\xC0\xC0\x07", 4)}
        << QByteArray("\x01\x02\xC0\xC0\x07", 5);
}

void tst_SerialPortManager::exchangeEndsAtFirstFrameEnd()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);

    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    // The pieces come 20 ms apart, while the channel waits in its own event loop.
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i);
        const int masterFd = pty.master;
        QTimer::singleShot(20 * (i + 1), &channel, [masterFd, piece] {
            QCOMPARE(::write(masterFd, piece.constData(), size_t(piece.size())),
                     ssize_t(piece.size()));
        });
    }
    const QByteArray request("\xC0\x09\x01\xC0", 4);
    QByteArray response;
    QVERIFY(channel.sendAndWaitResponse(request, response, TestWait::Ms, true));
    QCOMPARE(response, expected);
    QCOMPARE(pty.read(request.size()), request);
    QCOMPARE(texts(errors), QStringList());
}

// Catches a response buffer that is not cleared by the next exchange, or bytes
// after an exchange that are lost instead of raising responseReceived.
void tst_SerialPortManager::bytesAfterExchangeRaiseResponseAgain()
{
    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy responses(&channel, &SerialPortManager::responseReceived);
    QSignalSpy data(&channel, &SerialPortManager::dataReceived);

    QTimer::singleShot(10, &channel, [&pty] { pty.write(QByteArray("\x01\xC0", 2)); });
    QByteArray response;
    QVERIFY(channel.sendAndWaitResponse(QByteArray("\x10", 1), response, TestWait::Ms, true));
    QCOMPARE(response, QByteArray("\x01\xC0", 2));
    QCOMPARE(responses.count(), 1);

    pty.write(QByteArray("\x33", 1));
    QTRY_COMPARE_WITH_TIMEOUT(responses.count(), 2, TestWait::Ms);
    QCOMPARE(responses.at(1).at(0).toByteArray(), QByteArray("\x01\xC0\x33", 3));
    QCOMPARE(data.count(), 0);

    QTimer::singleShot(10, &channel, [&pty] { pty.write(QByteArray("\x02\xC0", 2)); });
    QVERIFY(channel.sendAndWaitResponse(QByteArray("\x11", 1), response, TestWait::Ms, true));
    QCOMPARE(response, QByteArray("\x02\xC0", 2));
}

void tst_SerialPortManager::timeoutText_data()
{
    QTest::addColumn<int>("timeoutMs");
    QTest::newRow("50 ms") << TestTimeoutMs;
    QTest::newRow("75 ms") << 75;
}

// Catches a timeout text with a space before "ms" or without the time-out, and a
// timeout that overwrites the caller's response.
void tst_SerialPortManager::timeoutText()
{
    QFETCH(int, timeoutMs);

    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    // Bytes without a frame end do not end the wait.
    QTimer::singleShot(5, &channel, [&pty] { pty.write(QByteArray("\x01\x02", 2)); });
    QByteArray response("untouched");
    QVERIFY(!channel.sendAndWaitResponse(QByteArray("\x10", 1), response, timeoutMs, true));
    QCOMPARE(response, QByteArray("untouched"));
    QCOMPARE(texts(errors), QStringList{QStringLiteral("Response timeout after %1ms").arg(timeoutMs)});
}

void tst_SerialPortManager::incompleteResponse_data()
{
    QTest::addColumn<bool>("requireFrameEnd");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("expectedResponse");
    QTest::addColumn<QStringList>("expectedErrors");

    QTest::newRow("frame end required") << true << false << QByteArray("untouched")
                                        << QStringList{QStringLiteral("Incomplete response received")};
    QTest::newRow("frame end not required") << false << true << QByteArray("\x01\x02", 2)
                                            << QStringList();
}

// The port raises responseReceived only once the buffer holds 0xC0, so the wait
// can end without a frame end only when somebody else raises the signal (it is
// public); the test does that once the channel has taken two bytes without a
// frame end.
void tst_SerialPortManager::incompleteResponse()
{
    QFETCH(bool, requireFrameEnd);
    QFETCH(bool, result);
    QFETCH(QByteArray, expectedResponse);
    QFETCH(QStringList, expectedErrors);

    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    QTimer::singleShot(5, &channel, [&pty] { pty.write(QByteArray("\x01\x02", 2)); });
    // The channel's own handler of the port's readyRead was connected first: it
    // has taken the bytes when this one runs.
    auto* port = channel.findChild<QSerialPort*>();
    QVERIFY(port);
    connect(port, &QSerialPort::readyRead, &channel,
            [&channel] { emit channel.responseReceived(QByteArray()); });
    QByteArray response("untouched");
    QCOMPARE(channel.sendAndWaitResponse(QByteArray("\x10", 1), response, TestWait::Ms,
                                         requireFrameEnd),
             result);
    QCOMPARE(response, expectedResponse);
    QCOMPARE(texts(errors), expectedErrors);
}

// Catches a channel that stays in response mode after sendData and swallows the
// device's unsolicited bytes into the response buffer.
void tst_SerialPortManager::sendDataSwitchesToEventMode()
{
    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy data(&channel, &SerialPortManager::dataReceived);
    QSignalSpy responses(&channel, &SerialPortManager::responseReceived);
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    QTimer::singleShot(10, &channel, [&pty] { pty.write(QByteArray("\x01\xC0", 2)); });
    QByteArray response;
    QVERIFY(channel.sendAndWaitResponse(QByteArray("\x10", 1), response, TestWait::Ms, true));
    QCOMPARE(pty.read(1), QByteArray("\x10", 1));
    QCOMPARE(responses.count(), 1);

    const QByteArray sent("\xC0\x05\x06\xC0", 4);
    channel.sendData(sent);
    QCOMPARE(pty.read(sent.size()), sent);

    pty.write(QByteArray("\x21\x22\xC0", 3));
    QTRY_COMPARE_WITH_TIMEOUT(data.count(), 1, TestWait::Ms);
    QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("\x21\x22\xC0", 3));
    QCOMPARE(responses.count(), 1);
    QCOMPARE(texts(errors), QStringList());
}

void tst_SerialPortManager::notOpenTexts_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::newRow("never opened") << false;
    QTest::newRow("closed by closePort") << true;
}

// Catches a send on a closed port that writes anyway or fails silently.
void tst_SerialPortManager::notOpenTexts()
{
    QFETCH(bool, openFirst);

    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    if (openFirst) {
        QVERIFY(openOn(channel, pty));
        channel.closePort();
    }
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    channel.sendData(QByteArray("\x01", 1));
    QByteArray response("untouched");
    QVERIFY(!channel.sendAndWaitResponse(QByteArray("\x02", 1), response, TestTimeoutMs, true));
    QCOMPARE(response, QByteArray("untouched"));
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("串口未打开"),
                                         QStringLiteral("Serial port is not open")}));
    // Both calls have returned: sendData waits until its bytes are written.
    QCOMPARE(pty.read(0), QByteArray());
    channel.closePort(); // closing a closed port does nothing
}

// The device vanishes: the port reports an error, and the channel must close the
// port at once instead of writing into a dead line.
void tst_SerialPortManager::portErrorClosesPort()
{
    Pty pty;
    QVERIFY(pty.isValid());
    SerialPortManager channel;
    QVERIFY(openOn(channel, pty));
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);

    pty.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), TestWait::Ms);
    QVERIFY2(errors.at(0).at(0).toString().startsWith(QStringLiteral("串口错误: ")),
             qPrintable(errors.at(0).at(0).toString()));

    errors.clear();
    channel.sendData(QByteArray("\x01", 1));
    QByteArray response;
    QVERIFY(!channel.sendAndWaitResponse(QByteArray("\x02", 1), response, TestTimeoutMs, true));
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("串口未打开"),
                                         QStringLiteral("Serial port is not open")}));
}

void tst_SerialPortManager::findTargetPortNeedsExactlyOneMatch_data()
{
    // Each entry names one of the two pseudo-terminals (0 or 1) with its ids.
    struct Row
    {
        int pty;
        bool hasIds;
        quint16 vid;
        quint16 pid;
    };
    QTest::addColumn<QVariantList>("entries"); // [pty, hasIds, vid, pid] per entry
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("opened"); // the pseudo-terminal opened, -1 for none
    QTest::addColumn<QString>("log");

    auto entries = [](std::initializer_list<Row> rows) {
        QVariantList list;
        for (const Row& r : rows)
            list << QVariant(QVariantList{r.pty, r.hasIds, int(r.vid), int(r.pid)});
        return list;
    };
    const QString none = QStringLiteral("^\\*\\*\\*\\*升级过程中未找到目标设备\\*\\*\\*\\*$");
    const QString several = QStringLiteral("多个目标设备");
    const QString found = QStringLiteral("^找到目标设备： /dev/");

    QTest::newRow("no port") << entries({}) << false << -1 << none;
    QTest::newRow("other ids") << entries({{0, true, BootVid, 0x0001}, {1, true, 0x0001, BootPid}})
                               << false << -1 << none;
    QTest::newRow("ids not known") << entries({{0, false, BootVid, BootPid}}) << false << -1 << none;
    QTest::newRow("one match after another port")
        << entries({{0, true, 0x0001, 0x0002}, {1, true, BootVid, BootPid}}) << true << 1 << found;
    QTest::newRow("two matches") << entries({{0, true, BootVid, BootPid}, {1, true, BootVid, BootPid}})
                                 << false << -1 << several;
}

// Catches a channel that opens the first of several boot loaders (the upgrade could
// then flash the wrong device), or one that matches a port without USB ids.
void tst_SerialPortManager::findTargetPortNeedsExactlyOneMatch()
{
    QFETCH(QVariantList, entries);
    QFETCH(bool, result);
    QFETCH(int, opened);
    QFETCH(QString, log);

    std::vector<std::unique_ptr<Pty>> ptys;
    ptys.push_back(std::make_unique<Pty>());
    ptys.push_back(std::make_unique<Pty>());
    QVERIFY(ptys[0]->isValid() && ptys[1]->isValid());

    QList<SerialPortEntry> ports;
    for (const QVariant& v : entries) {
        const QVariantList e = v.toList();
        SerialPortEntry entry;
        entry.portName = ptys[size_t(e.at(0).toInt())]->path;
        entry.hasIds = e.at(1).toBool();
        entry.vid = quint16(e.at(2).toInt());
        entry.pid = quint16(e.at(3).toInt());
        ports << entry;
    }
    SerialPortManager::installPortLister([ports] { return ports; });

    SerialPortManager channel;
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
    QCOMPARE(channel.findTargetPort(BootVid, BootPid), result);
    QCOMPARE(texts(errors), QStringList());

    // Only the opened port carries what the channel sends.
    channel.sendData(QByteArray("\x5A", 1));
    for (int i = 0; i < 2; ++i) {
        const QByteArray expected = i == opened ? QByteArray("\x5A", 1) : QByteArray();
        QCOMPARE(ptys[size_t(i)]->read(expected.size()), expected);
    }
    QCOMPARE(texts(errors),
             opened < 0 ? QStringList{QStringLiteral("串口未打开")} : QStringList());
}

// Catches retries that sleep for real (the pauses must go through the clock), a
// wrong number of attempts, or a missing error per attempt.
void tst_SerialPortManager::openFailureTriesFiveTimes()
{
    SerialPortManager channel;
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);
    for (int attempt = 1; attempt <= SerialPortManager::OpenAttempts; ++attempt) {
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^串口打开失败:.* 尝试次数:%1$").arg(attempt)));
    }

    QElapsedTimer wall;
    wall.start();
    QVERIFY(!channel.openPort(QStringLiteral("/nonexistent/ttyZorvi0"), 115200, QSerialPort::Data8,
                              QSerialPort::NoParity, QSerialPort::OneStop));
    QVERIFY2(wall.elapsed() < 500, "the pauses between attempts slept for real");

    QCOMPARE(m_clock.waitCount(), 5);
    QCOMPARE(m_clock.waitedUs(), qint64(5 * 200 * 1000));

    // The port reports each failed open as an error too: "串口错误: " text first,
    // then the bare text from openPort, on every attempt.
    const QStringList got = texts(errors);
    QCOMPARE(got.size(), 10);
    for (int i = 0; i < 10; i += 2) {
        QVERIFY2(got.at(i).startsWith(QStringLiteral("串口错误: ")), qPrintable(got.at(i)));
        QCOMPARE(QStringLiteral("串口错误: ") + got.at(i + 1), got.at(i));
        QVERIFY(!got.at(i + 1).isEmpty());
    }
}

KBAY_TEST_GUILESS_MAIN(tst_SerialPortManager)
#include "tst_SerialPortManager.moc"

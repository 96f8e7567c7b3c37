/*
 * Exercises InstancePeer and LinuxInstanceLock by playing several program starts inside one test
 * process. Every peer takes its socket folder from a fresh temporary directory, so peers of one
 * test meet there and tests do not meet each other. A first peer must call isSecondInstance()
 * before anything can reach it, because that call makes the claim and starts the listening.
 * Messages then arrive either through a second peer on a worker thread or as hand-made frames on a
 * raw local socket, and a signal spy counts what was delivered. Deadline tests swap in a fake
 * clock, which cleanup() takes out again.
 */
#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakeInstanceLock.h"
#include "InstancePeer.h"
#include "LinuxInstanceLock.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

// One instance per user: the first start claims the lock and serves the socket,
// a later start delivers its message; no peer may hold up the first instance.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checksum_data();
    void checksum();
    void serverNames_data();
    void serverNames();
    void firstClaimsSecondSees();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void sendFromHolderSendsNothing();
    void silentPeerDoesNotBlock();
    void partialMessageDeliveredAtDeadline();
    void oversizedAnnouncementIsDropped();
    void brokenLockStartsAnyway();
    void staleSocketIsReplaced();
    void linuxLock();
    void linuxLockRefusesSymlink();

private:
    // Builds a peer without claiming anything: the claim waits for isSecondInstance(). Peers made
    // with the same id in one test compete for the same lock, while another id gives an
    // independent instance.
    std::unique_ptr<InstancePeer> makePeer(const QString& id = "K BAY")
    {
        return std::make_unique<InstancePeer>(nullptr, id, m_dir->path(), std::make_unique<FakeInstanceLock>());
    }
    // Sends from a thread of its own, as a second process would, while this
    // thread's event loop serves the first instance.
    bool sendFromOtherInstance(const QString& message, int timeout = TestWait::Ms)
    {
        // The thread's lambda captures this by reference, so it may only be read after the thread
        // has ended, which the loop and wait() below ensure.
        bool result = false;
        const QString folder = m_dir->path();
        QThread* sender = QThread::create([&] {
            // Created inside the thread, so that the peer and the socket objects it makes belong
            // to the thread that uses them.
            InstancePeer second(nullptr, "K BAY", folder, std::make_unique<FakeInstanceLock>());
            result = second.sendMessage(message, timeout);
        });
        sender->start();
        // Blocking in wait() straight away would stop the event loop that serves the first
        // instance, and the sender could only run into its timeout. Each pass handles events for
        // at most about 10 ms before it looks at the thread again.
        while (!sender->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        sender->wait();
        delete sender;
        return result;
    }
    // Writes one frame as the peers exchange it: a four-byte big-endian length, then the text
    // bytes. The announced count is a separate argument, so a test can promise more than it sends,
    // such as 18 with only the 10 bytes of "Show first".
    static void writeFrame(QLocalSocket& socket, quint32 count, const QByteArray& bytes)
    {
        char header[4];
        qToBigEndian(count, header);
        socket.write(header, 4);
        socket.write(bytes);
        // Pushes the bytes out now, since the callers do not return to the event loop before their
        // next step.
        socket.flush();
    }
    // Moves the fake time and then fires the timers that have become due, so a deadline passes
    // without a real wait. It has an effect only while m_clock is installed.
    void advanceMs(int ms)
    {
        // Widened before the multiplication: as a 32-bit int, the product in microseconds would
        // overflow from 2,147,484 ms on.
        m_clock.advanceUs(qint64(ms) * 1000);
        ClockTimer::processDue();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives as long as the test object and is not set back between tests, so tests step it by
    // differences and do not rely on an absolute time.
    FakeClock m_clock;
};

void tst_SingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    FakeInstanceLock::setBroken(false);
}

// Runs after a failed check too, where the test function has returned early. The clock and the
// broken flag are shared beyond one test and would otherwise leak into the next one.
void tst_SingleInstance::cleanup()
{
    Clock::install(nullptr);
    FakeInstanceLock::setBroken(false);
    m_dir.reset();
}

void tst_SingleInstance::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");
    // Pins the exact checksum variant: 0x906E is what CRC-16/X-25 gives for these nine digits, and
    // other 16-bit CRCs give other values. Under the same variant an empty input ends at 0.
    QTest::newRow("check value") << QByteArray("123456789") << 0x906E;
    QTest::newRow("empty") << QByteArray() << 0x0000;
}

void tst_SingleInstance::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    QCOMPARE(int(InstancePeer::crc16(data)), crc);
}

void tst_SingleInstance::serverNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("game") << "K BAY" << "kbay-instance-KBAY-";
    // The readable part leaves out the space and stops after six characters: "KBAYOffice" is cut
    // to "KBAYOf", while "KBAY" is short enough to stay whole.
    QTest::newRow("office") << "K BAY Office" << "kbay-instance-KBAYOf-";
}

void tst_SingleInstance::serverNames()
{
    QFETCH(QString, id);
    QFETCH(QString, prefix);
    const QString name = InstancePeer::composeServerName(id);
    QVERIFY2(name.startsWith(prefix), qPrintable(name));
    // The rest of the name is the checksum of the complete id in hexadecimal, without padding
    // zeros. It keeps two ids apart even when their shortened prefixes are equal.
    QCOMPARE(name.mid(prefix.size()), QString::number(InstancePeer::crc16(id.toUtf8()), 16));
    QVERIFY(InstancePeer::composeServerName("K BAY") != InstancePeer::composeServerName("K BAY Office"));
}

void tst_SingleInstance::firstClaimsSecondSees()
{
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QVERIFY(first->isListening());
    QVERIFY(!first->isSecondInstance()); // asking again keeps the claim
    auto second = makePeer();
    QVERIFY(second->isSecondInstance());
    auto office = makePeer("K BAY Office");
    QVERIFY(!office->isSecondInstance()); // the other edition is its own instance
    QFileInfo socket(first->socketPath());
    QVERIFY(socket.exists());
    // Masks out all but the rights of other users and compares with none, so the socket may not be
    // open to them in either direction.
    QCOMPARE(socket.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
}

void tst_SingleInstance::messageRoundTrip_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("show first window") << "Show first window.";
    // An empty message must still produce one signal, so a length of zero is a complete frame and
    // not a missing one.
    QTest::newRow("empty") << "";
    // Six characters but 14 bytes in UTF-8, so a length counted in characters would cut the text
    // short.
    QTest::newRow("utf-8") << QString::fromUtf8("中文(简体)");
}

void tst_SingleInstance::messageRoundTrip()
{
    QFETCH(QString, message);
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QSignalSpy received(first.get(), &InstancePeer::messageReceived);
    QVERIFY(sendFromOtherInstance(message));
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), message);
}

void tst_SingleInstance::sendFromHolderSendsNothing()
{
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QSignalSpy received(first.get(), &InstancePeer::messageReceived);
    // The peer that holds the claim has nobody to send to and must report failure instead of
    // delivering the message to itself. The events processed next would bring such a self-delivery
    // to light.
    QVERIFY(!first->sendMessage("Show first window.", 1000));
    QCoreApplication::processEvents();
    QCOMPARE(received.count(), 0);
}

void tst_SingleInstance::silentPeerDoesNotBlock()
{
    // Installed before the peer exists, so that its receive deadline is measured on the fake clock
    // from the start.
    Clock::install(&m_clock);
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QSignalSpy received(first.get(), &InstancePeer::messageReceived);
    QLocalSocket silent;
    silent.connectToServer(first->socketPath());
    QVERIFY(silent.waitForConnected(TestWait::Ms));

    // The event loop keeps running while the peer says nothing.
    QElapsedTimer elapsed;
    elapsed.start();
    bool ticked = false;
    QTimer::singleShot(50, this, [&] { ticked = true; });
    // Real time, unlike the deadline: a blocking read in the first instance would hold this timer
    // back. The running loop also lets the peer accept the connection before the clock is moved.
    QTRY_VERIFY_WITH_TIMEOUT(ticked, TestWait::Ms);
    QVERIFY(elapsed.elapsed() < 1000);

    // Checks both sides of the limit: one millisecond before the deadline the connection stands,
    // and the next millisecond ends it.
    advanceMs(InstancePeer::receiveDeadlineMs - 1);
    QCoreApplication::processEvents();
    QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
    advanceMs(1);
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, TestWait::Ms);
    QCOMPARE(received.count(), 0);

    // The first instance still serves the next start.
    Clock::install(nullptr);
    QVERIFY(sendFromOtherInstance("Show first window."));
    QCOMPARE(received.count(), 1);
}

void tst_SingleInstance::partialMessageDeliveredAtDeadline()
{
    Clock::install(&m_clock);
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QSignalSpy received(first.get(), &InstancePeer::messageReceived);
    QLocalSocket peer;
    peer.connectToServer(first->socketPath());
    QVERIFY(peer.waitForConnected(TestWait::Ms));
    // Announces 18 bytes and sends 10, so the frame stays incomplete until the deadline decides.
    writeFrame(peer, 18, "Show first");
    // A whole message from a later start: the first instance reads it after the
    // part that arrived before it, which is still not delivered then.
    QVERIFY(sendFromOtherInstance("Later start"));
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), QString("Later start"));
    // Whatever text has arrived by then is delivered as it is, so the second signal carries "Show
    // first" and not the announced full length.
    advanceMs(InstancePeer::receiveDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, TestWait::Ms);
    QCOMPARE(received.at(1).first().toString(), QString("Show first"));
}

void tst_SingleInstance::oversizedAnnouncementIsDropped()
{
    auto first = makePeer();
    QVERIFY(!first->isSecondInstance());
    QSignalSpy received(first.get(), &InstancePeer::messageReceived);
    QLocalSocket peer;
    peer.connectToServer(first->socketPath());
    QVERIFY(peer.waitForConnected(TestWait::Ms));
    // Announces 4,294,967,280 bytes. Read as a signed 32-bit number that is -16, which would slip
    // under a plain upper limit, so the test guards the unsigned comparison as well. Unlike a
    // short frame, nothing of it is delivered.
    writeFrame(peer, 0xFFFFFFF0u, "x");
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, TestWait::Ms);
    QCOMPARE(received.count(), 0);
}

void tst_SingleInstance::brokenLockStartsAnyway()
{
    FakeInstanceLock::setBroken(true);
    auto first = makePeer();
    // Has to be registered before the call that logs. It also acts as a check, because the test
    // fails if the message does not come.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("instance lock not available, starting anyway"));
    QVERIFY(!first->isSecondInstance());
    QVERIFY(first->isListening());
}

void tst_SingleInstance::staleSocketIsReplaced()
{
    // A crashed run leaves its socket file behind while its lock is free again.
    auto next = makePeer();
    // The peer is made first only to learn its socket path. It has not claimed yet, so the file is
    // in the way when isSecondInstance() starts to listen.
    QFile stale(next->socketPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QVERIFY(!next->isSecondInstance());
    QVERIFY(next->isListening());
}

void tst_SingleInstance::linuxLock()
{
    const QString path = m_dir->filePath("kbay-lock");
    LinuxInstanceLock first;
    QCOMPARE(first.tryLock(path), InstanceLock::Result::Locked);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
    LinuxInstanceLock second;
    // Both locks live in one process, so the lock must belong to the opened file. A POSIX record
    // lock taken with fcntl belongs to the process and would let the second one through.
    QCOMPARE(second.tryLock(path), InstanceLock::Result::HeldElsewhere);
    first.unlock();
    // A refused attempt leaves the object usable: the same second lock succeeds once the first is
    // released.
    QCOMPARE(second.tryLock(path), InstanceLock::Result::Locked);
}

void tst_SingleInstance::linuxLockRefusesSymlink()
{
    const QString target = m_dir->filePath("victim");
    QFile victim(target);
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    const QString link = m_dir->filePath("kbay-lock");
    QVERIFY(QFile::link(target, link));
    LinuxInstanceLock lock;
    QString error;
    // A link at the lock's path must be refused and not followed, with a reason in the optional
    // error text. The file it points to keeps its four bytes, which shows that it was not
    // truncated either.
    QCOMPARE(lock.tryLock(link, &error), InstanceLock::Result::Failed);
    QVERIFY(!error.isEmpty());
    QVERIFY(victim.open(QIODevice::ReadOnly));
    QCOMPARE(victim.readAll(), QByteArray("keep"));
}

KBAY_TEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"

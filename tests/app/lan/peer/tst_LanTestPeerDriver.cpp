#include "LanTestPeer.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The driver of the foreign peer, against a socket that writes the packages'
// bytes by hand: the LAN tests rely on it to start the peer, send it commands
// and see its events.
class tst_LanTestPeerDriver : public QObject
{
    Q_OBJECT

private slots:
    // A message of kind 1 with target "ping" from the client's range comes back
    // as a reply under the same flag, without metadata; a driver or peer that
    // mixed up the ranges, the byte order or the echo would fail here.
    void messageIsAnsweredUnderItsFlag()
    {
        QTemporaryDir folder;
        LanTestPeer peer;
        QVERIFY2(peer.start({QStringLiteral("server"), QStringLiteral("--receive-dir"), folder.path()}),
                 qPrintable(peer.errorText()));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, peer.port());
        QVERIFY(socket.waitForConnected(60000));
        const QByteArray meta = R"({"appendData":{},"targetActionFlag":"ping"})";
        QCOMPARE(meta.size(), 0x2b);
        socket.write(QByteArray::fromHex("7d0105000000" "012b0000002b000000" "010500000005000000") + meta + "hello");

        const QJsonObject message = peer.waitFor(QStringLiteral("message"), {{QStringLiteral("flag"), 5}});
        QCOMPARE(message.value(QStringLiteral("target")).toString(), QStringLiteral("ping"));
        QCOMPARE(message.value(QStringLiteral("size")).toInt(), 5);
        const QByteArray reply = QByteArray::fromHex("7d0105000000" "01ffffffffffffffff" "010500000005000000") + "hello";
        QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= reply.size() || !socket.waitForReadyRead(100), 60000);
        QCOMPARE(socket.readAll(), reply);
    }

    // More than 64 KiB before a header closes the connection on the peer's side
    // too: the peer must not hold an endless stream of garbage either.
    void strayBytesCloseThePeersConnection()
    {
        QTemporaryDir folder;
        LanTestPeer peer;
        QVERIFY(peer.start({QStringLiteral("server"), QStringLiteral("--receive-dir"), folder.path()}));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, peer.port());
        QVERIFY(socket.waitForConnected(60000));
        socket.write(QByteArray(64 * 1024 + 1, '\0'));
        const QJsonObject closed = peer.waitFor(QStringLiteral("closed"), {{QStringLiteral("by"), QStringLiteral("local")}});
        QVERIFY(!closed.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState || !socket.waitForReadyRead(100), 60000);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_LanTestPeerDriver)
#include "tst_LanTestPeerDriver.moc"

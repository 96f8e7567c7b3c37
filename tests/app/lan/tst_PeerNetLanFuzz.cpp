/*
 * Sends one discovery node a seeded stream of broken and valid datagrams, then checks that it
 * still hears others and is heard. Each random choice in DatagramMaker draws from a single engine,
 * so a datagram depends on the seed and on the draws before it; an added or removed draw changes
 * what a known seed replays. The test passes each result to a raw peer, follows with one
 * recognizable valid datagram, and starts a second node that must discover the first. The table
 * bounds are checked last.
 */
#include "LanTestDiscovery.h"
#include "LanTestFuzzSeed.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <random>

using namespace LanTestDiscovery;

namespace {

constexpr int fuzzDatagramCount = 3000;

// Random datagrams and mutations of valid ones: flipped bytes, cut ends,
// values of the wrong type, huge address lists, long texts, oversized padding,
// many node marks, offline datagrams of known nodes.
class DatagramMaker
{
public:
    explicit DatagramMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray next()
    {
        switch (pick(8)) {
        case 0:
            return noise(pick(600));
        case 1:
            return flipped(valid());
        case 2:
            // The cut keeps 0 to 199 bytes, so an empty datagram can occur, and a length past the
            // end keeps the whole datagram.
            return valid().left(pick(200));
        case 3: {
            // Up to 399 addresses, far above the 32 per node that the test accepts at the end.
            QStringList many;
            for (int i = 0, count = pick(400); i < count; ++i)
                many.append(QStringLiteral("10.%1.%2.%3").arg(pick(256)).arg(pick(256)).arg(pick(256)));
            return datagramOf(mark(), 1 + pick(1000), many);
        }
        case 4: {
            QByteArray datagram = valid();
            // Position 1 is just after the opening brace, so the padding becomes the first member
            // and the trailing comma joins it to the rest.
            datagram.insert(1, "\"x\":\"" + QByteArray(pick(9000), 'x') + "\",");
            return datagram;
        }
        case 5: {
            QByteArray datagram = valid();
            static const char* const swaps[][2] = {{"\"ipList\":[", "\"ipList\":{\"a\":["},
                                                   {"\"dataPackageIndex\":", "\"dataPackageIndex\":\"x"},
                                                   {"\"nodeMarkSummary\":\"", "\"nodeMarkSummary\":[\""},
                                                   {"false", "null"}};
            // The bound must equal the number of rows in swaps; a text that is absent leaves the
            // datagram unchanged.
            const auto& swap = swaps[pick(4)];
            return datagram.replace(swap[0], swap[1]);
        }
        case 6:
            return datagramOf(mark(), 1 + pick(5), {QStringLiteral("127.0.0.5")}, QString(), true);
        default:
            return valid();
        }
    }

private:
    // Gives 0 to below - 1, and 0 for an empty range, which avoids a modulo by zero.
    int pick(int below) { return below <= 0 ? 0 : int(m_random() % unsigned(below)); }
    // 400 possible marks exceed the 256 table entries, yet repeat often enough that offline
    // datagrams can name nodes announced earlier.
    QString mark() { return QStringLiteral("fuzz-%1").arg(pick(400)); }
    QByteArray valid()
    {
        return datagramOf(mark(), 1 + pick(50), {QStringLiteral("127.0.0.5"), QStringLiteral("10.0.0.1")},
                          pick(2) ? LanTestTls::client()->identity().fingerprint() : QString());
    }
    QByteArray noise(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(pick(256));
        return bytes;
    }
    QByteArray flipped(QByteArray datagram)
    {
        // Overwrites one to four positions, which may coincide; the empty check keeps the index
        // valid.
        for (int i = 0, count = 1 + pick(4); i < count && !datagram.isEmpty(); ++i)
            datagram[pick(datagram.size())] = char(pick(256));
        return datagram;
    }

    std::mt19937 m_random;
};

} // namespace

// Random and mutated datagrams at a PeerNetLan, in its own network namespace:
// nothing crashes, the table stays within its bounds, and a well-behaved
// object is still heard afterwards. A fixed count per run; the seed is printed
// and KBAY_LAN_FUZZ_SEED repeats a run.
class tst_PeerNetLanFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LAN_TEST_SKIP_OUTSIDE_NAMESPACE(); }

    void randomDatagramsLeaveDiscoveryWorking()
    {
        const quint32 seed = LanTestFuzzSeed::seed();
        std::printf("tst_PeerNetLanFuzz: seed %u (set %s to repeat)\n", seed, LanTestFuzzSeed::variable);
        // Flushed before the first datagram, so the seed survives a crash.
        std::fflush(stdout);
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        Node node(QStringLiteral("127.0.0.2"), LanTestTls::server());
        QVERIFY(node.begin());
        RawPeer peer;
        DatagramMaker maker(seed);
        for (int i = 0; i < fuzzDatagramCount; ++i) {
            peer.send(maker.next());
            // True at i = 199, 399 and so on up to 2999, the last datagram.
            if (i % 200 == 199) {
                // Now and then a check step runs among them.
                node.lan->checkNow();
            }
        }
        peer.send(datagramOf(QStringLiteral("after-the-fuzz"), 1, {QStringLiteral("127.0.0.5")}));
        // A table already full of fuzz marks may have no room for this one, so 256 entries also
        // count as success.
        QTRY_VERIFY_WITH_TIMEOUT(node.knows(QStringLiteral("after-the-fuzz")) || node.lan->availableLanNodes().size() >= 256,
                                 waitMs);

        Node other(QStringLiteral("127.0.0.3"), LanTestTls::client());
        QVERIFY(other.begin());
        // Covers the other direction: the flooded node must still announce itself to a newcomer.
        QTRY_VERIFY_WITH_TIMEOUT(other.knows(node.lan->nodeMarkSummary()), waitMs);
        qInstallMessageHandler(previous);
        const QList<PeerNetLanNode> nodes = node.lan->availableLanNodes();
        QVERIFY(nodes.size() <= 256);
        for (const PeerNetLanNode& heard : nodes) {
            QVERIFY(!heard.nodeMarkSummary.isEmpty());
            QVERIFY(heard.ipList.size() >= 1 && heard.ipList.size() <= 32);
        }
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetLanFuzz)
#include "tst_PeerNetLanFuzz.moc"

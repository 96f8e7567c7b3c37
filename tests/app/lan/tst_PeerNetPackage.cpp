#include "LanTestPackages.h"
#include "PeerNetCompression.h"
#include "PeerNetPackage.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Package = QSharedPointer<PeerNetPackage>;

using LanTestPackages::header;

QByteArray validHeader(qint32 payloadTotal, qint32 payloadCurrent)
{
    return header(0x7D, 1, 9, 1, -1, -1, 1, payloadTotal, payloadCurrent);
}

// An incomplete chunk as a receiver holds it after reading.
Package chunk(qint32 randomFlag, qint32 metaTotal, qint32 metaCurrent, qint32 payloadTotal, qint32 payloadCurrent)
{
    auto package = Package::create();
    package->packageFlag = PeerNetPackage::DataTransport;
    package->randomFlag = randomFlag;
    package->metaDataTotalSize = metaTotal;
    package->metaDataCurrentSize = metaCurrent;
    package->payloadDataTotalSize = payloadTotal;
    package->payloadDataCurrentSize = payloadCurrent;
    package->metaData = QByteArray(std::max(metaCurrent, 0), 'm');
    // The join checks sizes before it touches bytes; huge sizes carry none.
    if (payloadCurrent <= 1 << 20)
        package->payloadData = QByteArray(std::max(payloadCurrent, 0), 'p');
    return package;
}

} // namespace

Q_DECLARE_METATYPE(Package)

// The package wire format: the header bytes, the readiness check a receiver runs
// on its buffer, the cutting of payloads into parts, compression and the joining
// of chunks.
class tst_PeerNetPackage : public QObject
{
    Q_OBJECT

private slots:
    // Goldens of the header layout (offsets, little-endian sizes, -1 for an
    // absent block): a shifted field or a wrong byte order would make every
    // peer of another build drop our packages.
    void headerGoldens_data()
    {
        QTest::addColumn<Package>("package");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray routedMeta = QByteArray::fromHex(
            "7b22617070656e6444617461223a7b7d2c22746172676574416374696f6e466c6167223a2274227d");
        const QByteArray emptyRoutingMeta = QByteArray::fromHex(
            "7b22617070656e6444617461223a7b7d2c22746172676574416374696f6e466c6167223a22227d");
        QTest::newRow("empty message")
            << PeerNetPackage::createPackagesFromPayloadData(QString(), QByteArray(), {}, 1, 1048576, false).first()
            << QByteArray::fromHex("7d01 01000000 01 ffffffff ffffffff 01 ffffffff ffffffff");
        QTest::newRow("data request") << PeerNetPackage::createDataRequestPackage(0x12345678)
                                      << QByteArray::fromHex("7d02 78563412 01 ffffffff ffffffff 01 ffffffff ffffffff");
        QTest::newRow("file data request")
            << PeerNetPackage::createFileDataRequestPackage(1000000000)
            << QByteArray::fromHex("7d04 00ca9a3b 01 ffffffff ffffffff 01 ffffffff ffffffff");
        QTest::newRow("payload without routing")
            << PeerNetPackage::createPackagesFromPayloadData(QString(), "abc", {}, 5, -1, false).first()
            << QByteArray::fromHex("7d01 05000000 01 ffffffff ffffffff 01 03000000 03000000 616263");
        QTest::newRow("target and payload")
            << PeerNetPackage::createPackagesFromPayloadData("t", "xy", {}, 2000000001, -1, false).first()
            << QByteArray::fromHex("7d01 01943577 01 28000000 28000000 01 02000000 02000000") + routedMeta + "xy";
        QTest::newRow("second chunk of a routed message")
            << PeerNetPackage::createPackagesFromPayloadData("t", "xyz", {}, 7, 2, false).at(1)
            << QByteArray::fromHex("7d01 07000000 01 28000000 00000000 01 03000000 01000000 7a");
        QTest::newRow("file chunk without file")
            << PeerNetPackage::createFileDataPackage(QString(), QFileInfo(), "hi", {}, 3, false)
            << QByteArray::fromHex("7d03 03000000 01 27000000 27000000 01 02000000 02000000") + emptyRoutingMeta + "hi";
    }
    void headerGoldens()
    {
        QFETCH(Package, package);
        QFETCH(QByteArray, expected);
        QCOMPARE(package->wireBytes().toHex(' '), expected.toHex(' '));
        // The golden reads back as the package it came from.
        QByteArray buffer = expected;
        QCOMPARE(PeerNetPackage::checkReceiveBuffer(buffer), 0);
        const Package read = PeerNetPackage::readPackage(buffer);
        QVERIFY(buffer.isEmpty());
        QCOMPARE(read->headerBytes(), package->headerBytes());
    }

    // The readiness check: a wrong count makes a receiver read a package before
    // its bytes are there, or wait forever for one that stands complete.
    void checkReceiveBuffer_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty buffer") << QByteArray() << 24;
        QTest::newRow("10 bytes") << QByteArray(10, 0x7D) << 14;
        QTest::newRow("header alone, sizes -1") << validHeader(-1, -1) << 0;
        QTest::newRow("header alone, sizes 0") << header(0x7D, 3, 1, 1, 0, 0, 1, 0, 0) << 0;
        QTest::newRow("first byte 0x7C") << header(0x7C, 1, 9, 1, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("kind 0") << header(0x7D, 0, 9, 1, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("kind 5") << header(0x7D, 5, 9, 1, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("randomFlag 0") << header(0x7D, 1, 0, 1, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("randomFlag negative") << header(0x7D, 1, -5, 1, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("metadata format 3") << header(0x7D, 1, 9, 3, -1, -1, 1, -1, -1) << -1;
        QTest::newRow("payload format 0") << header(0x7D, 1, 9, 1, -1, -1, 0, -1, -1) << -1;
        QTest::newRow("metadata total -2") << header(0x7D, 1, 9, 1, -2, -2, 1, -1, -1) << -1;
        QTest::newRow("metadata current above total") << header(0x7D, 1, 9, 1, 4, 5, 1, -1, -1) << -1;
        QTest::newRow("payload current -2") << header(0x7D, 1, 9, 1, -1, -1, 1, 5, -2) << -1;
        QTest::newRow("payload current above total") << validHeader(10, 1000) << -1;
        QTest::newRow("payload missing") << validHeader(5, 5) + "ab" << 3;
        QTest::newRow("metadata and payload missing") << header(0x7D, 1, 9, 1, 4, 4, 1, 6, 6) << 10;
        QTest::newRow("payload complete") << validHeader(5, 5) + "abcde" << 0;
        QTest::newRow("next package follows") << validHeader(5, 5) + "abcde" + validHeader(-1, -1) << 0;
        QTest::newRow("largest sizes") << header(0x7D, 1, 9, 1, 0x7FFFFFFF, 0x7FFFFFFF, 1, 0x7FFFFFFF, 0x7FFFFFFF)
                                       << 0x7FFFFFFF;
    }
    void checkReceiveBuffer()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(int, expected);
        QCOMPARE(PeerNetPackage::checkReceiveBuffer(buffer), expected);
    }

    // Cutting a payload into parts: an off-by-one at the part boundary loses
    // or repeats a byte, and a package wrongly marked complete would be
    // delivered as a whole message.
    void splits_data()
    {
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<qint64>("splitSize");
        QTest::addColumn<QList<int>>("partSizes");
        QTest::addColumn<bool>("firstComplete");
        const int split = 1048576;
        QTest::newRow("exactly one part") << split << qint64(split) << QList<int>{split} << true;
        QTest::newRow("two full parts") << 2 * split << qint64(split) << QList<int>{split, split} << false;
        QTest::newRow("one byte more") << split + 1 << qint64(split) << QList<int>{split, 1} << false;
        QTest::newRow("three parts") << 3 * split << qint64(split) << QList<int>{split, split, split} << false;
        QTest::newRow("no splitting") << 3 * split << qint64(-1) << QList<int>{3 * split} << true;
        QTest::newRow("small parts") << 10 << qint64(4) << QList<int>{4, 4, 2} << false;
    }
    void splits()
    {
        QFETCH(int, payloadSize);
        QFETCH(qint64, splitSize);
        QFETCH(QList<int>, partSizes);
        QFETCH(bool, firstComplete);
        QByteArray payload(payloadSize, Qt::Uninitialized);
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7);
        const QList<Package> packages =
            PeerNetPackage::createPackagesFromPayloadData("go", payload, {{"k", 1}}, 42, splitSize, false);
        QCOMPARE(packages.size(), partSizes.size());
        int offset = 0;
        for (int i = 0; i < packages.size(); ++i) {
            const Package& package = packages.at(i);
            QCOMPARE(package->payloadDataCurrentSize, partSizes.at(i));
            QCOMPARE(package->payloadDataTotalSize, payloadSize);
            QCOMPARE(package->payloadPartOffset, offset);
            QCOMPARE(package->payloadPartLength, partSizes.at(i));
            QCOMPARE(package->payloadData, payload.mid(offset, partSizes.at(i)));
            // The metadata travels once, in the first package.
            QCOMPARE(package->metaDataCurrentSize, i == 0 ? package->metaDataTotalSize : 0);
            QCOMPARE(package->isCompletePackage, i == 0 && firstComplete);
            offset += partSizes.at(i);
        }
        // A receiver joins the parts back into the payload.
        QByteArray stream = LanTestPackages::wire(packages);
        Package first = PeerNetPackage::readPackage(stream);
        while (!stream.isEmpty())
            QVERIFY(first->mixPackage(PeerNetPackage::readPackage(stream)));
        QVERIFY(first->isCompletePackage);
        QCOMPARE(first->payloadData, payload);
        QCOMPARE(first->targetActionFlag(), QStringLiteral("go"));
        QCOMPARE(first->appendData().value("k").toInt(), 1);
    }

    // An empty payload without routing is a bare header: a receiver must not
    // wait for bytes that never come.
    void emptyMessageIsTheHeaderAlone()
    {
        const QList<Package> packages =
            PeerNetPackage::createPackagesFromPayloadData(QString(), QByteArray(), {}, 3, 1048576, true);
        QCOMPARE(packages.size(), 1);
        QCOMPARE(packages.first()->wireBytes().size(), 24);
        QVERIFY(packages.first()->isCompletePackage);
    }

    // Compression: parts that compression shortens travel compressed and come
    // back whole; a part that it does not shorten goes plain, since a receiver
    // refuses a block longer than its total.
    void compression_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("splitSize");
        QTest::addColumn<int>("expectedFormat");
        QByteArray text;
        while (text.size() < 300000)
            text += "the quick brown fox jumps over the lazy dog ";
        QByteArray noise(300000, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("text, one part") << text << qint64(-1) << int(PeerNetPackage::Compressed);
        QTest::newRow("text, parts") << text << qint64(65536) << int(PeerNetPackage::Compressed);
        QTest::newRow("noise, one part") << noise << qint64(-1) << int(PeerNetPackage::Plain);
        QTest::newRow("noise, parts") << noise << qint64(65536) << int(PeerNetPackage::Plain);
        QTest::newRow("three bytes") << QByteArray("abc") << qint64(-1) << int(PeerNetPackage::Plain);
    }
    void compression()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, splitSize);
        QFETCH(int, expectedFormat);
        const QList<Package> packages =
            PeerNetPackage::createPackagesFromPayloadData("z", payload, {}, 11, splitSize, true);
        for (const Package& package : packages) {
            QCOMPARE(int(package->payloadDataFormat), expectedFormat);
            QVERIFY(package->payloadDataCurrentSize <= package->payloadPartLength);
        }
        QByteArray stream = LanTestPackages::wire(packages);
        QCOMPARE(PeerNetPackage::checkReceiveBuffer(stream), 0);
        Package first = PeerNetPackage::readPackage(stream);
        while (!stream.isEmpty()) {
            QCOMPARE(PeerNetPackage::checkReceiveBuffer(stream), 0);
            QVERIFY(first->mixPackage(PeerNetPackage::readPackage(stream)));
        }
        QVERIFY(first->isCompletePackage);
        QCOMPARE(first->payloadData, payload);
    }

    // A peer's compressed block inflates only to exactly its count and never
    // past the cap: a block that gives more or less than it claims, or claims
    // more than the message holds, is refused without allocating the claim.
    void inflateIsExactAndCapped_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("ok");
        const QByteArray data(100000, 'x');
        const QByteArray good = qCompress(data, 4);
        auto withCount = [&](quint32 count) {
            QByteArray block = good;
            block[0] = char(count >> 24);
            block[1] = char(count >> 16);
            block[2] = char(count >> 8);
            block[3] = char(count);
            return block;
        };
        QTest::newRow("honest") << good << qint64(data.size()) << true;
        QTest::newRow("count above the cap") << good << qint64(data.size() - 1) << false;
        QTest::newRow("count says more than the stream gives") << withCount(data.size() + 1) << qint64(1 << 30) << false;
        QTest::newRow("count says less than the stream gives") << withCount(data.size() - 1) << qint64(1 << 30) << false;
        QTest::newRow("count of 2 GiB") << withCount(0x80000000u) << qint64(1) << false;
        QTest::newRow("truncated stream") << good.left(good.size() / 2) << qint64(data.size()) << false;
        QTest::newRow("bytes after the stream") << good + "junk" << qint64(data.size()) << false;
        QTest::newRow("not zlib") << QByteArray::fromHex("000000ff") + QByteArray(64, 'q') << qint64(1000) << false;
        QTest::newRow("shorter than a count") << QByteArray("ab") << qint64(1000) << false;
        QTest::newRow("empty part") << qCompress(QByteArray(), 4) << qint64(0) << true;
    }
    void inflateIsExactAndCapped()
    {
        QFETCH(QByteArray, block);
        QFETCH(qint64, cap);
        QFETCH(bool, ok);
        QByteArray out("previous");
        QCOMPARE(PeerNetCompression::inflate(block, cap, out), ok);
        if (ok)
            QCOMPARE(out, qUncompress(block));
        else
            QVERIFY(out.isEmpty());
    }

    // The joining rules, in their order: the first failing check names the
    // fault, and both packages are abandoned. A wrong order would report the
    // wrong cause; a join that went through would corrupt the message.
    void mixPackageOrder_data()
    {
        QTest::addColumn<Package>("current");
        QTest::addColumn<Package>("other");
        QTest::addColumn<QString>("why");
        auto complete = [](Package package) {
            package->isCompletePackage = true;
            return package;
        };
        auto abandoned = [](Package package) {
            package->isAbandonPackage = true;
            return package;
        };
        QTest::newRow("current complete") << complete(chunk(5, -1, -1, 10, 4)) << complete(chunk(6, 1, 1, 10, 4))
                                          << "current package is complete";
        QTest::newRow("other complete") << abandoned(chunk(5, -1, -1, 10, 4)) << complete(chunk(6, -1, -1, 10, 4))
                                        << "mix package is complete";
        QTest::newRow("current abandoned") << abandoned(chunk(5, -1, -1, 10, 4)) << abandoned(chunk(6, -1, -1, 10, 4))
                                           << "current package is abandon package";
        QTest::newRow("other abandoned") << chunk(5, -1, -1, 10, 4) << abandoned(chunk(6, -1, -1, 10, 4))
                                         << "mix package is abandon package";
        QTest::newRow("randomFlag") << chunk(5, 3, 3, 10, 4) << chunk(6, 4, 0, 11, 4) << "randomFlag not same";
        QTest::newRow("metadata total") << chunk(5, 3, 3, 10, 4) << chunk(5, 4, 0, 11, 4)
                                        << "metaDataTotalSize not same";
        QTest::newRow("metadata overmuch") << chunk(5, 3, 3, 10, 4) << chunk(5, 3, 1, 11, 4)
                                           << "metaDataCurrentSize overmuch";
        QTest::newRow("payload total") << chunk(5, 3, 3, 10, 4) << chunk(5, 3, 0, 11, 4)
                                       << "payloadDataTotalSize not same";
        QTest::newRow("payload overmuch") << chunk(5, 3, 3, 10, 4) << chunk(5, 3, 0, 10, 7)
                                          << "payloadDataCurrentSize overmuch";
        // Sizes near the 32-bit limit must not wrap around and pass.
        QTest::newRow("payload overmuch in 32 bits") << chunk(5, -1, -1, 0x7FFFFFFF, 0x7FFFFFF0)
                                                     << chunk(5, -1, -1, 0x7FFFFFFF, 0x7FFFFFF0)
                                                     << "payloadDataCurrentSize overmuch";
        QTest::newRow("nothing to join") << chunk(5, 0, -1, -1, -1) << chunk(5, 0, -1, -1, -1) << "data error";
    }
    void mixPackageOrder()
    {
        QFETCH(Package, current);
        QFETCH(Package, other);
        QFETCH(QString, why);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("PeerNetPackage::mixPackage: " + why));
        QVERIFY(!current->mixPackage(other));
        QVERIFY(current->isAbandonPackage);
        QVERIFY(other->isAbandonPackage);
    }

    // A chunk of another message abandons both; a third chunk for the
    // abandoned message is refused too, so no half message is ever delivered.
    void abandonedMessageJoinsNothingMore()
    {
        Package first = chunk(5, -1, -1, 12, 4);
        QTest::ignoreMessage(QtWarningMsg, "PeerNetPackage::mixPackage: randomFlag not same");
        QVERIFY(!first->mixPackage(chunk(6, -1, -1, 12, 4)));
        QTest::ignoreMessage(QtWarningMsg, "PeerNetPackage::mixPackage: current package is abandon package");
        QVERIFY(!first->mixPackage(chunk(5, -1, -1, 12, 4)));
        QVERIFY(!first->isCompletePackage);
    }

    // The accessors give their defaults when the metadata lacks a key: a reply
    // without routing has no metadata, and its target must read empty.
    void accessorsDefaultWithoutMetadata()
    {
        QByteArray stream = LanTestPackages::wire(PeerNetPackage::createPackagesFromPayloadData(QString(), "reply", {}, 8, -1, false));
        const Package reply = PeerNetPackage::readPackage(stream);
        QVERIFY(reply->isCompletePackage);
        QCOMPARE(reply->targetActionFlag(), QString());
        QVERIFY(reply->appendData().isEmpty());
        QCOMPARE(reply->fileSize(), qint64(-1));
        QCOMPARE(reply->filePermissions(), 0);
        QVERIFY(!reply->fileLastModifiedTime().isValid());
        QCOMPARE(reply->payloadData, QByteArray("reply"));
    }

    // Metadata that is not a JSON object leaves the map empty rather than
    // failing the package.
    void metadataThatIsNotAnObject()
    {
        const QByteArray meta = "[1,2]";
        QByteArray stream = header(0x7D, 1, 4, 1, meta.size(), meta.size(), 1, -1, -1) + meta;
        const Package package = PeerNetPackage::readPackage(stream);
        QVERIFY(package->isCompletePackage);
        QVERIFY(package->metaDataMap.isEmpty());
        QCOMPARE(package->targetActionFlag(), QString());
    }

    // The first chunk of a file describes it: its bare name (no folder), size,
    // permissions and times; a receiver restores the file from these.
    void fileChunkDescribesTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        file.close();
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();

        const Package sent = PeerNetPackage::createFileDataPackage("save", QFileInfo(file.fileName()), "01234", {}, 77,
            false);
        QByteArray stream = sent->wireBytes();
        const Package received = PeerNetPackage::readPackage(stream);
        QVERIFY(received->isCompletePackage);
        QCOMPARE(received->packageFlag, qint8(PeerNetPackage::FileDataTransport));
        QCOMPARE(received->fileName(), QStringLiteral("notes.txt"));
        QCOMPARE(received->fileSize(), qint64(10));
        QCOMPARE(received->filePermissions(), int(QFileInfo(file.fileName()).permissions()));
        QCOMPARE(received->fileLastModifiedTime(), modified);
        QVERIFY(received->fileLastReadTime().isValid());
        QCOMPARE(received->targetActionFlag(), QStringLiteral("save"));
        QCOMPARE(received->payloadData, QByteArray("01234"));
        QCOMPARE(received->payloadDataTotalSize, 5);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetPackage)
#include "tst_PeerNetPackage.moc"

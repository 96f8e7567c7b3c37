// The management messages, their serial lines and the MCUboot image checks of
// the SMP upgrader, against the bytes the boot loader speaks.

#include "FirmwareUpgradeNordicL15.h"
#include "McubootImage.h"
#include "SmpImageBuilder.h"
#include "SmpLineReader.h"
#include "SmpMessage.h"
#include "SmpSerialFrames.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QtTest>

#include "TestMain.h"

namespace {

QByteArray smpTestMessage(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 1);
    return bytes;
}

QByteArray smpAnswer(quint8 seq, const QCborMap& body)
{
    SmpMessage message;
    message.startMessage(SmpMessage::WriteResponse, 1, 1, 1);
    message.endMessageWithBody(body.toCborValue().toCbor());
    message.setSequence(seq);
    return message.contents();
}

} // namespace

class tst_SmpMessages : public QObject
{
    Q_OBJECT
private slots:
    void emptyMaps_data();
    void emptyMaps();
    void writeHeader();
    void completeness();
    void errorNames_data();
    void errorNames();
    void crcVector();
    void imageStateLine();
    void lineCounts_data();
    void lineCounts();
    void splitAtEveryByte();
    void garbageLimit();
    void endlessLineIsBounded();
    void continuationWithoutPacket();
    void corruptedLineDropped();
    void errorTable_data();
    void errorTable();
    void mcubootImages_data();
    void mcubootImages();
};

// Catches a header written with the wrong length or a map head of the wrong kind.
void tst_SmpMessages::emptyMaps_data()
{
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("map of 0 pairs") << true << QByteArray::fromHex("000000010000000" "0a0");
    QTest::newRow("indefinite map") << false << QByteArray::fromHex("00000002000000" "00bfff");
}

void tst_SmpMessages::emptyMaps()
{
    QFETCH(bool, counted);
    QFETCH(QByteArray, expected);
    SmpMessage message;
    if (counted)
        message.startMessage(0, 0, 0, 0, 0);
    else
        message.startMessage(0, 0, 0, 0);
    message.endMessage();
    QCOMPARE(message.contents().toHex(), expected.toHex());
}

// Catches the version bit or the group and id written in the wrong place.
void tst_SmpMessages::writeHeader()
{
    SmpMessage message;
    message.startMessage(2, 1, 1, 1, 0);
    message.endMessage();
    QCOMPARE(message.contents().left(2).toHex(), QByteArray("0a00"));
    QCOMPARE(message.contents().mid(4, 4).toHex(), QByteArray("00010001"));
    QCOMPARE(int(message.version()), 1);
    message.setVersion(0);
    QCOMPARE(quint8(message.contents().at(0)), quint8(0x02));

    SmpMessage untouched;
    untouched.endMessage();
    QCOMPARE(untouched.size(), 0);
}

// Catches a message taken before its body is all there.
void tst_SmpMessages::completeness()
{
    SmpMessage message;
    message.appendRaw(QByteArray::fromHex("000000020000000000"));
    QVERIFY(!message.isComplete());
    message.appendRaw(QByteArray(1, '\0'));
    QVERIFY(message.isComplete());

    SmpMessage shortOne;
    shortOne.appendRaw(QByteArray(5, '\1'));
    QCOMPARE(shortOne.dataSize(), 0);
    QVERIFY(shortOne.headerData() == nullptr);
}

void tst_SmpMessages::errorNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("code 12") << 1 << 12 << "UNSUPPORTED_TOO_OLD"
                             << "Requested SMP MCUmgr protocol version is not supported (too old)";
    QTest::newRow("code 0") << 1 << 0 << "EOK" << "No error";
    QTest::newRow("code 14") << 1 << 14 << "" << "";
    QTest::newRow("group code 1") << 2 << 1 << "EUNKNOWN" << "Unknown error";
    QTest::newRow("group code 5") << 2 << 5 << "" << "";
    QTest::newRow("negative") << 1 << -1 << ""
                              << "Provided error code is not a valid MCUmgr error code value";
    QTest::newRow("no kind") << 0 << 3 << "" << "";
}

// Catches a wrong row of the error table or a group code named from it.
void tst_SmpMessages::errorNames()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, text);
    SmpError error;
    error.kind = kind;
    error.returnCode = code;
    QCOMPARE(smpErrorName(error), name);
    QCOMPARE(smpErrorText(error), text);
    QCOMPARE(int(smpResponseOp(true)), 3);
    QCOMPARE(int(smpResponseOp(false)), 1);
}

// Catches a reflected or seeded CRC.
void tst_SmpMessages::crcVector()
{
    QCOMPARE(SmpSerialFrames::crc16("123456789"), quint16(0x31C3));
}

// Catches any difference from the boot loader's framing of the first request.
void tst_SmpMessages::imageStateLine()
{
    SmpMessage message;
    message.startMessage(0, 1, 1, 0, 0);
    message.endMessage();
    QCOMPARE(message.contents().toHex(), QByteArray("080000010001000" "0a0"));
    const QList<QByteArray> lines = SmpSerialFrames::lines(message.contents());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), QByteArray("\x06\x09" "AAsIAAABAAEAAKCvAQ==\n"));
    QCOMPARE(lines.first().size(), 23);
}

void tst_SmpMessages::lineCounts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("textLengths");
    QTest::newRow("89: CRC in the line") << 89 << QList<int>{124};
    QTest::newRow("90: CRC alone") << 90 << QList<int>{124, 4};
    QTest::newRow("91: CRC alone") << 91 << QList<int>{124, 4};
    QTest::newRow("173: two lines") << 173 << QList<int>{124, 112};
}

// Catches a line longer than the boot loader's 127 bytes or a lost CRC.
void tst_SmpMessages::lineCounts()
{
    QFETCH(int, size);
    QFETCH(QList<int>, textLengths);
    const QByteArray message = smpTestMessage(size);
    const QList<QByteArray> lines = SmpSerialFrames::lines(message);
    QCOMPARE(lines.size(), textLengths.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines.at(i).left(2), QByteArray(i == 0 ? "\x06\x09" : "\x04\x14"));
        QCOMPARE(lines.at(i).size() - 3, textLengths.at(i));
        QVERIFY(lines.at(i).size() <= SmpSerialFrames::MaxLineSize);
    }
    SmpLineReader reader;
    QByteArray all;
    for (const QByteArray& line : lines)
        all += line;
    QCOMPARE(reader.take(all), QList<QByteArray>{message});
}

// Catches a response lost when a read ends inside a marker or a line.
void tst_SmpMessages::splitAtEveryByte()
{
    QCborMap body;
    body.insert(QLatin1String("off"), 107);
    const QByteArray first = smpAnswer(3, body);
    const QByteArray second = smpTestMessage(150);
    QByteArray stream;
    for (const QByteArray& line : SmpSerialFrames::lines(first) + SmpSerialFrames::lines(second))
        stream += line;
    for (int cut = 0; cut <= stream.size(); ++cut) {
        SmpLineReader reader;
        QList<QByteArray> got = reader.take(stream.left(cut));
        got += reader.take(stream.mid(cut));
        QCOMPARE(got, (QList<QByteArray>{first, second}));
    }
}

// Catches a buffer that grows without end on noise, or clears too soon.
void tst_SmpMessages::garbageLimit()
{
    SmpLineReader ten;
    ten.take(QByteArray(10, 'x'));
    QCOMPARE(ten.bufferedBytes(), 10);
    SmpLineReader eleven;
    eleven.take(QByteArray(11, 'x'));
    QCOMPARE(eleven.bufferedBytes(), 0);
}

// Catches a reader that keeps and rescans without end the bytes behind a
// first-line marker whose line never ends: the buffer stays within a line,
// and a good line behind the endless one is still read.
void tst_SmpMessages::endlessLineIsBounded()
{
    SmpLineReader reader;
    reader.take(QByteArray("\x06\x09"));
    for (int i = 0; i < 40000; ++i) {
        QVERIFY(reader.take(QByteArray(16, 'A')).isEmpty());
        QVERIFY(reader.bufferedBytes() <= SmpSerialFrames::MaxLineSize + 16);
    }
    QVERIFY(reader.droppedLines() > 0);
    const QByteArray message = smpTestMessage(20);
    QCOMPARE(reader.take(SmpSerialFrames::lines(message).first()), QList<QByteArray>{message});
}

// Catches a stray continuation line that blocks every line behind it.
void tst_SmpMessages::continuationWithoutPacket()
{
    const QByteArray message = smpTestMessage(20);
    SmpLineReader reader;
    const QList<QByteArray> got =
        reader.take(QByteArray("\x04\x14" "AAAA\n") + SmpSerialFrames::lines(message).first());
    QCOMPARE(got, QList<QByteArray>{message});
    QCOMPARE(reader.bufferedBytes(), 0);
    QCOMPARE(reader.droppedLines(), 1);
}

// Catches a packet taken despite a failed CRC.
void tst_SmpMessages::corruptedLineDropped()
{
    QByteArray line = SmpSerialFrames::lines(smpTestMessage(20)).first();
    line[5] = line.at(5) == 'A' ? 'B' : 'A';
    SmpLineReader reader;
    QVERIFY(reader.take(line).isEmpty());
    QCOMPARE(reader.droppedLines(), 1);
}

void tst_SmpMessages::errorTable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("group");
    QCborMap rc0;
    rc0.insert(QLatin1String("rc"), 0);
    QCborMap rc5;
    rc5.insert(QLatin1String("rc"), 5);
    QCborMap inner;
    inner.insert(QLatin1String("group"), 1);
    inner.insert(QLatin1String("rc"), 2);
    QCborMap err;
    err.insert(QLatin1String("err"), inner);
    QTest::newRow("rc 0") << rc0.toCborValue().toCbor() << 1 << 0 << 0 << 0;
    QTest::newRow("empty") << QCborMap().toCborValue().toCbor() << 1 << 0 << 0 << 0;
    QTest::newRow("rc 5") << rc5.toCborValue().toCbor() << 1 << 1 << 5 << 0;
    QTest::newRow("group error, version 1") << err.toCborValue().toCbor() << 1 << 2 << 2 << 1;
    QTest::newRow("group error, version 0") << err.toCborValue().toCbor() << 0 << 0 << 2 << 1;
}

// Catches an error answer taken for success, or the reverse.
void tst_SmpMessages::errorTable()
{
    QFETCH(QByteArray, body);
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(int, group);
    QCborStreamReader reader(body);
    SmpError error;
    QVERIFY(FirmwareUpgradeNordicL15::parseErrorResponse(reader, quint8(version), 0, QString(),
                                                         &error));
    QCOMPARE(error.kind, kind);
    if (kind != 0) {
        QCOMPARE(error.returnCode, code);
        QCOMPARE(int(error.group), group);
    }
    QCborStreamReader broken(QByteArray::fromHex("a1627263"));
    SmpError none;
    QVERIFY(!FirmwareUpgradeNordicL15::parseErrorResponse(broken, 1, 0, QString(), &none));
}

void tst_SmpMessages::mcubootImages_data()
{
    using namespace SmpImageBuilder;
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("hashFound");
    QTest::addColumn<bool>("valid");
    QTest::newRow("little-endian") << SmpImageBuilder::image(1000, Order::Little) << true << true;
    QTest::newRow("big-endian") << SmpImageBuilder::image(1000, Order::Big) << true << true;
    QTest::newRow("two hash entries") << SmpImageBuilder::image(1000, Order::Little, 2) << false << false;
    QTest::newRow("hash of another image") << SmpImageBuilder::image(1000, Order::Big, 1, true) << true << false;
    QTest::newRow("no magic") << QByteArray(1000, '\x12') << false << false;
    QTest::newRow("three bytes") << QByteArray(3, '\x96') << false << false;
}

// Catches an image sent that the boot loader would refuse after the upload.
void tst_SmpMessages::mcubootImages()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, hashFound);
    QFETCH(bool, valid);
    QByteArray hash;
    QCOMPARE(McubootImage::extractHash(image, &hash), hashFound);
    if (hashFound)
        QCOMPARE(hash.size(), 32);
    QString why;
    QByteArray checked;
    QCOMPARE(McubootImage::check(image, &checked, &why), valid);
}

KBAY_TEST_GUILESS_MAIN(tst_SmpMessages)
#include "tst_SmpMessages.moc"

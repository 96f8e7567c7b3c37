// The framing of the nRF52 serial update: SLIP both ways, the CRC-32 of the
// transfer, the request frames and the fields read from the boot loader's
// answers, against the protocol's own vectors.
#include "FirmwareUpgradeNordic52.h"
#include "TestMain.h"

#include <QtTest>

namespace {

QByteArray dfuHex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class tst_SerialDfuFrames : public QObject
{
    Q_OBJECT

private slots:
    void slipEncode_data();
    void slipEncode();
    void slipDecode_data();
    void slipDecode();
    void crc32_data();
    void crc32();
    void crc32Continues();
    void requestFrames_data();
    void requestFrames();
    void answerFields_data();
    void answerFields();
};

// Catches END or ESC sent unescaped in a frame's content (the boot loader
// would cut the frame there) and a frame without its closing END.
void tst_SerialDfuFrames::slipEncode_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("END and ESC escaped") << dfuHex("01 C0 DB 02") << dfuHex("01 DB DC DB DD 02 C0");
    QTest::newRow("empty") << QByteArray() << dfuHex("C0");
    QTest::newRow("plain bytes") << dfuHex("07") << dfuHex("07 C0");
    QTest::newRow("escape bytes themselves") << dfuHex("DC DD") << dfuHex("DC DD C0");
}

void tst_SerialDfuFrames::slipEncode()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, frame);
    QCOMPARE(FirmwareUpgradeNordic52::slipEncode(content), frame);
}

// Catches a decoder that keeps the closing END, drops a byte before it, or
// reads escapes wrongly.
void tst_SerialDfuFrames::slipDecode_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("escapes") << dfuHex("01 DB DC DB DD 02 C0") << dfuHex("01 C0 DB 02");
    QTest::newRow("single byte") << dfuHex("C0") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one byte and END") << dfuHex("AA C0") << dfuHex("AA");
    QTest::newRow("pair ending at the last byte") << dfuHex("01 DB DC") << dfuHex("01 C0");
    QTest::newRow("MTU answer") << dfuHex("60 07 01 83 00 C0") << dfuHex("60 07 01 83 00");
}

void tst_SerialDfuFrames::slipDecode()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, content);
    QCOMPARE(FirmwareUpgradeNordic52::slipDecode(frame), content);
}

// Catches a CRC of another polynomial, without the inversions, or a table
// built wrongly: the boot loader's checksum would never match.
void tst_SerialDfuFrames::crc32_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("check value") << QByteArray("123456789") << quint32(0xCBF43926);
    QTest::newRow("empty keeps 0") << QByteArray() << quint32(0);
    QTest::newRow("one zero byte") << dfuHex("00") << quint32(0xD202EF8D);
    QTest::newRow("quick fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                               << quint32(0x414FA339);
}

void tst_SerialDfuFrames::crc32()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, crc);
    QCOMPARE(FirmwareUpgradeNordic52::calculateCrc32(data, 0), crc);
}

// Catches a running CRC that restarts per object: the boot loader's CRC runs
// over the whole image.
void tst_SerialDfuFrames::crc32Continues()
{
    const quint32 first = FirmwareUpgradeNordic52::calculateCrc32("12345", 0);
    QCOMPARE(FirmwareUpgradeNordic52::calculateCrc32("6789", first), quint32(0xCBF43926));
    QCOMPARE(FirmwareUpgradeNordic52::calculateCrc32(QByteArray(), first), first);
}

// Catches parameters in the wrong order or byte order, and a size byte 0xC0
// sent unescaped (the Create of 192 bytes would end early).
void tst_SerialDfuFrames::requestFrames_data()
{
    QTest::addColumn<quint8>("opcode");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("Set PRN 0") << quint8(0x02) << dfuHex("00 00") << dfuHex("02 00 00 C0");
    QTest::newRow("Get MTU") << quint8(0x07) << QByteArray() << dfuHex("07 C0");
    QTest::newRow("Select command") << quint8(0x06) << dfuHex("01") << dfuHex("06 01 C0");
    QTest::newRow("Select data") << quint8(0x06) << dfuHex("02") << dfuHex("06 02 C0");
    QTest::newRow("Calculate checksum") << quint8(0x03) << QByteArray() << dfuHex("03 C0");
    QTest::newRow("Execute") << quint8(0x04) << QByteArray() << dfuHex("04 C0");
    QTest::newRow("Create of 192 bytes") << quint8(0x01) << dfuHex("02 C0 00 00 00")
                                         << dfuHex("01 02 DB DC 00 00 00 C0");
    QTest::newRow("Create of 4096 bytes") << quint8(0x01) << dfuHex("02 00 10 00 00")
                                          << dfuHex("01 02 00 10 00 00 C0");
}

void tst_SerialDfuFrames::requestFrames()
{
    QFETCH(quint8, opcode);
    QFETCH(QByteArray, parameters);
    QFETCH(QByteArray, frame);
    QCOMPARE(FirmwareUpgradeNordic52::requestFrame(opcode, parameters), frame);
}

// Catches a sign-extended MTU byte (0x83 read as 0xFF83), the high half of the
// 32-bit object size taken, and a short answer read past its end.
void tst_SerialDfuFrames::answerFields_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("value");
    QTest::newRow("MTU 131") << dfuHex("60 07 01 83 00 C0") << 3 << 2 << quint32(131);
    QTest::newRow("Select size low 16 bits")
        << dfuHex("60 06 01 00 10 01 00 00 00 00 00 00 00 00 00 C0") << 3 << 2 << quint32(0x1000);
    QTest::newRow("high byte missing") << dfuHex("60 07 01 83 C0") << 3 << 2 << quint32(0x83);
    QTest::newRow("both bytes missing") << dfuHex("60 07 01 C0") << 3 << 2 << quint32(0);
    QTest::newRow("empty answer") << QByteArray() << 3 << 2 << quint32(0);
    QTest::newRow("escaped CRC byte") << dfuHex("60 03 01 10 00 00 00 DB DC 01 02 03 C0") << 7 << 4
                                      << quint32(0x030201C0);
}

void tst_SerialDfuFrames::answerFields()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(quint32, value);
    const QByteArray content = FirmwareUpgradeNordic52::slipDecode(answer);
    QCOMPARE(FirmwareUpgradeNordic52::fieldOf(content, offset, size), value);
}

KBAY_TEST_GUILESS_MAIN(tst_SerialDfuFrames)
#include "tst_SerialDfuFrames.moc"

// The headset's OTA channel byte for byte: reads normalised to the 64-byte
// report, the frame checks, packets cut into 59-byte pieces, the packets the
// host sends, TLV lists cut off where an entry runs past the end, and the
// texts of versions, statuses and device kinds.

#include "FotImage.h"
#include "SolvaneOtaPacket.h"
#include "SolvaneOtaReport.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

QByteArray solvaneCodecBytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A 65-byte read: the given bytes, then zeros.
QByteArray solvaneCodecRead(const char* hex)
{
    const QByteArray bytes = solvaneCodecBytes(hex);
    return bytes + QByteArray(SolvaneOtaReport::ReadSize - bytes.size(), '\0');
}

} // namespace

using CheckResult = SolvaneOtaReport::Check;
Q_DECLARE_METATYPE(SolvaneOtaReport::Check)

class tst_SolvaneOtaCodec : public QObject
{
    Q_OBJECT

private slots:
    void readNormalising_data();
    void readNormalising();
    void frameCheck_data();
    void frameCheck();
    void packetPieces_data();
    void packetPieces();
    void hostPackets_data();
    void hostPackets();
    void tlvCutOff_data();
    void tlvCutOff();
    void texts_data();
    void texts();
    void fotImage_data();
    void fotImage();
};

void tst_SolvaneOtaCodec::readNormalising_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("report");
    // Catches a report id taken as data, a missing id not put back, and a
    // zero byte ahead of the id kept.
    const QByteArray reply = solvaneCodecBytes("ab474d8903900000") + QByteArray(56, '\0');
    QTest::newRow("starts with the id") << solvaneCodecRead("ab474d8903900000") << reply;
    QTest::newRow("id missing") << solvaneCodecRead("474d8903900000") << reply;
    QTest::newRow("zero ahead of the id") << solvaneCodecRead("00ab474d8903900000") << reply;
    QTest::newRow("another report") << solvaneCodecRead("0102474d") << QByteArray();
}

void tst_SolvaneOtaCodec::readNormalising()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, report);
    const QByteArray normalised = SolvaneOtaReport::normalise(read);
    QCOMPARE(normalised, report);
    if (!report.isEmpty())
        QCOMPARE(normalised.size(), SolvaneOtaReport::Size);
}

void tst_SolvaneOtaCodec::frameCheck_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<CheckResult>("check");
    QTest::addColumn<QByteArray>("body");
    QByteArray longest = SolvaneOtaReport::build(0x89, QByteArray(59, '\x07'));
    QByteArray tooLong = longest;
    tooLong[4] = char(60);
    // Catches a length check off by one either way and a tag not checked.
    QTest::newRow("length 59 fits") << longest << CheckResult::Framed << QByteArray(59, '\x07');
    QTest::newRow("length 60 does not") << tooLong << CheckResult::BadLength << QByteArray();
    QTest::newRow("wrong tag") << solvaneCodecRead("ab474e890100").left(64) << CheckResult::BadTag << QByteArray();
    QTest::newRow("four bytes") << solvaneCodecBytes("ab474d89") << CheckResult::NotOta << QByteArray();
    QTest::newRow("no id") << solvaneCodecRead("47474d890100").left(64) << CheckResult::NotOta << QByteArray();
}

void tst_SolvaneOtaCodec::frameCheck()
{
    QFETCH(QByteArray, report);
    QFETCH(CheckResult, check);
    QFETCH(QByteArray, body);
    QCOMPARE(SolvaneOtaReport::check(report), check);
    if (check == CheckResult::Framed)
        QCOMPARE(SolvaneOtaReport::body(report), body);
}

void tst_SolvaneOtaCodec::packetPieces_data()
{
    QTest::addColumn<int>("packetBytes");
    QTest::addColumn<QList<int>>("pieces");
    // Catches a piece longer than 59 bytes, a last piece lost and an empty
    // packet that still writes a report.
    QTest::newRow("empty") << 0 << QList<int>{};
    QTest::newRow("59 bytes") << 59 << QList<int>{59};
    QTest::newRow("60 bytes") << 60 << QList<int>{59, 1};
    QTest::newRow("240 bytes") << 240 << QList<int>{59, 59, 59, 59, 4};
}

void tst_SolvaneOtaCodec::packetPieces()
{
    QFETCH(int, packetBytes);
    QFETCH(QList<int>, pieces);
    QByteArray packet;
    for (int i = 0; i < packetBytes; ++i)
        packet.append(char(i));
    const QList<QByteArray> reports = SolvaneOtaReport::pieces(packet);
    QCOMPARE(reports.size(), pieces.size());
    QByteArray joined;
    for (int i = 0; i < reports.size(); ++i) {
        const QByteArray& report = reports.at(i);
        QCOMPARE(report.size(), 64);
        QCOMPARE(report.left(5), solvaneCodecBytes("ab474d09") + char(pieces.at(i)));
        QCOMPARE(report.mid(5 + pieces.at(i)), QByteArray(59 - pieces.at(i), '\0'));
        joined += report.mid(5, pieces.at(i));
    }
    QCOMPARE(joined, packet);
}

void tst_SolvaneOtaCodec::hostPackets_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("golden");
    // Catches a field out of place, a value in the wrong byte order and a
    // sequence number where none belongs.
    QTest::newRow("device information query")
        << SolvaneOtaPacket::deviceInfoQuery(0x07) << solvaneCodecBytes("9207010003000400 0600");
    QTest::newRow("version query") << SolvaneOtaPacket::versionQuery(0xFF) << solvaneCodecBytes("91ff01");
    QTest::newRow("parameter query")
        << SolvaneOtaPacket::parameterQuery(3, 0x51234, solvaneCodecBytes("d41d8cd9"), solvaneCodecBytes("0f1e2d3c"))
        << solvaneCodecBytes("9103023412d41d8cd90f1e2d3c");
    QTest::newRow("block start")
        << SolvaneOtaPacket::blockStart(9, 0x1000, 0x710, solvaneCodecBytes("aabb"))
        << solvaneCodecBytes("a009001000001007 0000aabb");
    QTest::newRow("block data") << SolvaneOtaPacket::blockData(0, solvaneCodecBytes("0102")) << solvaneCodecBytes("20000102");
    QTest::newRow("identification as given")
        << SolvaneOtaPacket::identification(solvaneCodecBytes("01020304050607")) << solvaneCodecBytes("01020304050607");
}

void tst_SolvaneOtaCodec::hostPackets()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, golden);
    QCOMPARE(packet.toHex(' '), golden.toHex(' '));
}

void tst_SolvaneOtaCodec::tlvCutOff_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<int>>("types");
    // Catches a walk that reads past the list or drops the entries ahead of
    // the one cut off.
    QTest::newRow("two whole entries") << solvaneCodecBytes("0102341203010a") << QList<int>{1, 3};
    QTest::newRow("last runs past the end") << solvaneCodecBytes("01023412020b0000") << QList<int>{1};
    QTest::newRow("one byte left") << solvaneCodecBytes("0102341206") << QList<int>{1};
    QTest::newRow("empty value") << solvaneCodecBytes("0400") << QList<int>{4};
}

void tst_SolvaneOtaCodec::tlvCutOff()
{
    QFETCH(QByteArray, list);
    QFETCH(QList<int>, types);
    QList<int> found;
    for (const auto& entry : SolvaneOtaReport::tlvEntries(list))
        found.append(entry.first);
    QCOMPARE(found, types);
}

void tst_SolvaneOtaCodec::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Catches digits taken in the wrong order, a sign carried into them, a
    // status code written without its leading zero or in lower case, and a
    // kind name shifted by one.
    QTest::newRow("version 0x1234") << SolvaneOtaReport::versionText(0x1234) << "1.2.3.4";
    QTest::newRow("version -1") << SolvaneOtaReport::versionText(-1) << "15.15.15.15";
    QTest::newRow("status 0x2A") << SolvaneOtaReport::statusError(0x2A)
                                 << QString::fromUtf8("设备返回未知状态: 0x2A");
    QTest::newRow("status 0x05") << SolvaneOtaReport::statusError(0x05)
                                 << QString::fromUtf8("设备返回未知状态: 0x05");
    QTest::newRow("status 0x01") << SolvaneOtaReport::statusError(0x01)
                                 << QString::fromUtf8("要升级的固件和当前固件一致");
    QTest::newRow("status 0x0B") << SolvaneOtaReport::statusError(0x0B) << QString::fromUtf8("CRC 校验错误");
    QTest::newRow("status 0x80") << SolvaneOtaReport::statusError(0x80) << QString::fromUtf8("TWS 连接已断开");
    QTest::newRow("status 0x40 is no failure") << SolvaneOtaReport::statusError(0x40) << QString();
    QTest::newRow("status 0xFF is no failure") << SolvaneOtaReport::statusError(0xFF) << QString();
    QTest::newRow("kind 3") << SolvaneOtaReport::deviceKindName(3) << QString::fromUtf8("立体耳机版本号");
    QTest::newRow("kind 4") << SolvaneOtaReport::deviceKindName(4) << QString::fromUtf8("Dongle版本号");
    QTest::newRow("kind 9") << SolvaneOtaReport::deviceKindName(9) << QString::fromUtf8("未知设备类型");
    QTest::newRow("hex text") << SolvaneOtaReport::toHexText(solvaneCodecBytes("ab474d")) << "AB 47 4D";
}

void tst_SolvaneOtaCodec::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_SolvaneOtaCodec::fotImage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("valid");
    // Catches a GUID read from the wrong place and a file too short for it
    // taken.
    QTest::newRow("51 bytes") << 51 << false;
    QTest::newRow("52 bytes") << 52 << true;
}

void tst_SolvaneOtaCodec::fotImage()
{
    QFETCH(int, size);
    QFETCH(bool, valid);
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i));
    const FotImage image(bytes);
    QCOMPARE(image.isValid(), valid);
    QCOMPARE(image.guid(), valid ? bytes.mid(36, 16) : QByteArray());
    QCOMPARE(image.digestPrefix(), QCryptographicHash::hash(bytes, QCryptographicHash::Md5).left(4));
}

KBAY_TEST_MAIN(tst_SolvaneOtaCodec)
#include "tst_SolvaneOtaCodec.moc"

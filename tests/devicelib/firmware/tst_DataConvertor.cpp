// The conversions of the NearLink update path: the CRC-16/XMODEM that seals
// every burner frame and checks the package head (a wrong table or a reflected
// step would make every frame refused), the CRC-32 byte step, the number texts
// of the package table and the spaced hexadecimal text the burner keeps its
// frames in.

#include "DataConvertor.h"
#include "TestBytes.h"
#include "TestMain.h"

#include <vector>

class tst_DataConvertor : public QObject
{
    Q_OBJECT

private slots:
    // A wrong polynomial, start value or reflection changes the check value.
    void crc16_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0x31C3;
        QTest::newRow("no bytes") << QByteArray() << 0;
        QTest::newRow("finish frame head") << bytes({0xC8, 0xD7, 0xE6, 0xF5, 0x0C, 0x00, 0x87, 0x78, 0x00, 0x00})
                                           << 0x8EC9;
    }
    void crc16()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        const auto* raw = reinterpret_cast<const unsigned char*>(data.constData());
        QCOMPARE(int(DataConvertor::Crc16(raw, unsigned(data.size()))), crc);
        QCOMPARE(int(DataConvertor::Crc16(nullptr, 9)), 0);
    }

    // Any length and any start in memory gives the bit-by-bit definition's
    // value: a slip in the blocks of eight bytes or in the bytes after the
    // last block changes it.
    void crc16MatchesTheBitwiseDefinition()
    {
        const auto bitwise = [](const unsigned char* data, int length) {
            unsigned int crc = 0;
            for (int i = 0; i < length; ++i) {
                crc ^= unsigned(data[i]) << 8;
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x8000u) ? ((crc << 1) ^ 0x1021u) : (crc << 1);
            }
            return int(crc & 0xFFFFu);
        };
        QByteArray data(64 * 1024 + 11, '\0');
        quint32 state = 0x2545F491u;
        for (char& c : data) {
            state = state * 1664525u + 1013904223u;
            c = char(state >> 24);
        }
        const auto* raw = reinterpret_cast<const unsigned char*>(data.constData());
        for (int start = 0; start < 8; ++start) {
            for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 1024, data.size() - start}) {
                QCOMPARE(int(DataConvertor::Crc16(raw + start, unsigned(length))), bitwise(raw + start, length));
            }
        }
    }

    // Folded from 0xFFFFFFFF and inverted: CRC-32/ISO-HDLC's check value.
    void crc32Step()
    {
        unsigned int value = 0xFFFFFFFFu;
        for (char c : QByteArray("123456789"))
            value = DataConvertor::Crc32Update(value, static_cast<unsigned char>(c));
        QCOMPARE(~value, 0xCBF43926u);
    }

    // The package table's number texts; an upper-case X or an overflow must
    // not be read as a number.
    void textToUInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("value");
        QTest::newRow("hex") << "0x1A" << 26u;
        QTest::newRow("decimal") << "26" << 26u;
        QTest::newRow("upper X is decimal") << "0X1A" << 0u;
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("prefix alone") << "0x" << 0u;
        QTest::newRow("beyond 32 bits") << "4294967296" << 0u;
        QTest::newRow("largest") << "0xffffffff" << 0xFFFFFFFFu;
        QTest::newRow("burn size") << "0x200000" << 2097152u;
        QTest::newRow("raw length") << "20480" << 20480u;
    }
    void textToUInt()
    {
        QFETCH(QString, text);
        QFETCH(uint, value);
        QCOMPARE(DataConvertor::TextToUInt(text), value);
    }

    // The frame text back to bytes: the count is set before the size check,
    // an odd first digit stands alone, a bad pair fails.
    void hexTextToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("spaced pairs") << "0C 00 87 78" << 0 << 4 << bytes({0x0C, 0x00, 0x87, 0x78});
        QTest::newRow("odd digits") << "ABC" << 0 << 2 << bytes({0x0A, 0xBC});
        QTest::newRow("bad pair") << "0G" << -1 << 1 << QByteArray();
        QTest::newRow("too many bytes") << QString(4098, QLatin1Char('a')) << -1 << 2049 << QByteArray();
        QTest::newRow("longest") << QString(4096, QLatin1Char('f')) << 0 << 2048
                                 << QByteArray(2048, char(0xFF));
        QTest::newRow("empty") << "" << -1 << -7 << QByteArray();
        QTest::newRow("spaces only") << "   " << -1 << -7 << QByteArray();
        QTest::newRow("lower case") << "5a ff" << 0 << 2 << bytes({0x5A, 0xFF});
    }
    void hexTextToBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(int, count);
        QFETCH(QByteArray, expected);
        std::vector<unsigned char> output(DataConvertor::MaxHexBytes, 0xEE);
        int got = -7;
        QCOMPARE(DataConvertor::HexTextToBytes(text, output.data(), &got), result);
        QCOMPARE(got, count);
        if (result == 0)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(output.data()), got), expected);
        QCOMPARE(DataConvertor::HexTextToBytes(QStringLiteral("00"), nullptr, &got), -1);
    }

    // Frames are kept as this text: upper case, one space between bytes,
    // appended to what the text holds.
    void bytesToHexText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("after");
        QTest::newRow("three bytes") << "" << bytes({0x0C, 0x00, 0xFF}) << 0 << "0C 00 FF";
        QTest::newRow("one byte") << "" << bytes({0x5A}) << 0 << "5A";
        QTest::newRow("appends") << "AB " << bytes({0x01, 0xa0}) << 0 << "AB 01 A0";
        QTest::newRow("no bytes") << "kept" << QByteArray() << -1 << "kept";
    }
    void bytesToHexText()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QString, after);
        QString text = before;
        QCOMPARE(DataConvertor::BytesToHexText(reinterpret_cast<const unsigned char*>(data.constData()),
                                               data.size(), text),
                 result);
        QCOMPARE(text, after);
    }

    // A round trip keeps every byte value.
    void roundTrip()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QString text;
        QCOMPARE(DataConvertor::BytesToHexText(reinterpret_cast<const unsigned char*>(all.constData()),
                                               all.size(), text),
                 0);
        std::vector<unsigned char> output(DataConvertor::MaxHexBytes);
        int count = 0;
        QCOMPARE(DataConvertor::HexTextToBytes(text, output.data(), &count), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(output.data()), count), all);
    }

    // The character helpers' edges: a non-digit counts as 0 in its place.
    void characters()
    {
        QCOMPARE(int(DataConvertor::HexPairToByte(QLatin1Char('g'), QLatin1Char('f'))), 0x0F);
        QCOMPARE(int(DataConvertor::HexPairToByte(QLatin1Char('a'), QLatin1Char('!'))), 0xA0);
        QCOMPARE(DataConvertor::ValueToHexChar(16), '\0');
        QCOMPARE(DataConvertor::ValueToHexChar(11), 'B');
        QCOMPARE(int(DataConvertor::HexCharToValue(QLatin1Char('f'))), 15);
        QVERIFY(!DataConvertor::IsHexDigit(QLatin1Char('g')));
        QVERIFY(!DataConvertor::IsDigit(QLatin1Char('a')));
        QString text = QStringLiteral(" a\tb c ");
        DataConvertor::RemoveSpaces(text);
        QCOMPARE(text, QStringLiteral("a\tbc"));
        unsigned char buffer[3] = {1, 2, 3};
        DataConvertor::ClearBytes(buffer, 3);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), 3), QByteArray(3, '\0'));
    }
};

KBAY_TEST_GUILESS_MAIN(tst_DataConvertor)
#include "tst_DataConvertor.moc"

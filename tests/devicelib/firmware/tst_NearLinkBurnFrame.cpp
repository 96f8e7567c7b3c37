// The NearLink boot mode's command frames, byte for byte (a wrong length,
// command code, erase size or CRC makes the boot mode refuse the image), the
// padded output report, and which interface the burner looks for: the boot
// mode's product id per connection and chip type, and the fallback ids only
// when the maker's own ids find nothing.

#include "BurnCtrlHidDfu.h"
#include "NearLinkBurnFrame.h"
#include "TestBytes.h"
#include "TestMain.h"

namespace nearlinkframetest {

FirmwareImageRecord frameRecord(int type, const char* length, const char* address, const char* size)
{
    FirmwareImageRecord record;
    record.imageType = type;
    record.imageLength = QString::fromLatin1(length);
    record.burnAddress = QString::fromLatin1(address);
    record.burnSize = QString::fromLatin1(size);
    return record;
}

} // namespace nearlinkframetest

using namespace nearlinkframetest;

class tst_NearLinkBurnFrame : public QObject
{
    Q_OBJECT

private slots:
    // Each image type's frame: command, payload order, erase size and CRC.
    void imageFrames_data()
    {
        QTest::addColumn<FirmwareImageRecord>("record");
        QTest::addColumn<QByteArray>("frame");
        // Image length 0x9C4 (2,500), address 0x00200000, burn size 0x1001.
        const char* length = "0x9c4";
        const char* address = "0x200000";
        const char* size = "0x1001";
        const QByteArray head = bytes({0xC8, 0xD7, 0xE6, 0xF5});
        QTest::newRow("type 3") << frameRecord(3, length, address, size)
                                << head + bytes({0x0E, 0x00, 0xC3, 0x3C, 0xC4, 0x09, 0x00, 0x00, 0x4F, 0xEC});
        QTest::newRow("type 4") << frameRecord(4, length, address, size)
                                << head + bytes({0x0E, 0x00, 0xC3, 0x3C, 0xC4, 0x09, 0x00, 0x00, 0x4F, 0xEC});
        QTest::newRow("type 7") << frameRecord(7, length, address, size)
                                << head + bytes({0x0E, 0x00, 0x69, 0x96, 0xC4, 0x09, 0x00, 0x00, 0xAF, 0xE7});
        QTest::newRow("type 6") << frameRecord(6, length, address, size)
                                << head + bytes({0x18, 0x00, 0x78, 0x87, 0x00, 0x00, 0x20, 0x00, 0xC4, 0x09, 0x00,
                                                 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xE4});
        QTest::newRow("type 2") << frameRecord(2, length, address, size)
                                << head + bytes({0x1A, 0x00, 0x4B, 0xB4, 0x00, 0x00, 0x20, 0x00, 0xC4, 0x09, 0x00,
                                                 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD5,
                                                 0x62});
        const QList<QPair<int, int>> codes = {{1, 0x00}, {14, 0x02}, {15, 0x03}, {32, 0x04}, {5, 0x00}};
        for (const auto& typeCode : codes) {
            QByteArray payload = bytes({0x00, 0x00, 0x20, 0x00, 0xC4, 0x09, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
                                        typeCode.second, typeCode.second ^ 0xFF});
            QTest::newRow(qPrintable(QStringLiteral("type %1").arg(typeCode.first)))
                << frameRecord(typeCode.first, length, address, size)
                << NearLinkBurnFrame::seal(NearLinkBurnFrame::BurnCommand, payload);
        }
        QTest::newRow("loader has none") << frameRecord(0, length, address, size) << QByteArray();
        QTest::newRow("type 16 has none") << frameRecord(16, length, address, size) << QByteArray();
        QTest::newRow("decimal raw record")
            << frameRecord(1, "20480", "0", "0x200000")
            << NearLinkBurnFrame::seal(NearLinkBurnFrame::BurnCommand,
                                       bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x20,
                                              0x00, 0x00, 0xFF}));
    }
    void imageFrames()
    {
        QFETCH(FirmwareImageRecord, record);
        QFETCH(QByteArray, frame);
        QCOMPARE(NearLinkBurnFrame::forImage(record).toHex(' '), frame.toHex(' '));
    }

    // Every 0x2DD2 frame is sealed the same way: its CRC is the CRC-16 of
    // the bytes before it, its length the whole frame.
    void sealedFrames()
    {
        const QByteArray frame = NearLinkBurnFrame::forImage(frameRecord(32, "0x10", "0x1000", "0x2000"));
        QCOMPARE(frame.size(), 24);
        QCOMPARE(quint8(frame.at(4)), quint8(24));
        QCOMPARE(frame.mid(20, 2), bytes({0x04, 0xFB}));
        QCOMPARE(frame.right(2), bytes({0xE8, 0xC1}));
    }

    // The finish frame that restarts the device on its new firmware.
    void finishFrame()
    {
        QCOMPARE(NearLinkBurnFrame::finish(),
                 bytes({0xC8, 0xD7, 0xE6, 0xF5, 0x0C, 0x00, 0x87, 0x78, 0x00, 0x00, 0xC9, 0x8E}));
    }

    // Whole pages: a size that is not rounded up leaves part of the image
    // on an unerased page.
    void eraseSize_data()
    {
        QTest::addColumn<uint>("burnSize");
        QTest::addColumn<uint>("erase");
        QTest::newRow("zero") << 0u << 0u;
        QTest::newRow("one byte over a page") << 0x1001u << 0x2000u;
        QTest::newRow("one byte") << 1u << 0x1000u;
        QTest::newRow("whole pages") << 0x200000u << 0x200000u;
        QTest::newRow("largest rounded") << 0xF0FFFFFEu << 0xF1000000u;
        QTest::newRow("above largest rounded") << 0xF0FFFFFFu << 0xF0FFFFFFu;
    }
    void eraseSize()
    {
        QFETCH(uint, burnSize);
        QFETCH(uint, erase);
        QCOMPARE(NearLinkBurnFrame::eraseSize(burnSize), erase);
    }

    // A frame goes as report id 0, its bytes, and 0xFF to 1,025 bytes; more
    // than 1,024 data bytes cannot be sent.
    void outputReport()
    {
        const QByteArray frame = NearLinkBurnFrame::forImage(frameRecord(6, "0x10", "0x0", "0x1000"));
        QCOMPARE(frame.size(), 24);
        const QByteArray report
            = BurnCtrlHidDfu::outputReport(reinterpret_cast<const unsigned char*>(frame.constData()), 24);
        QCOMPARE(report.size(), 1025);
        QCOMPARE(report.left(1), bytes({0x00}));
        QCOMPARE(report.mid(1, 24), frame);
        QCOMPARE(report.mid(25), QByteArray(1000, char(0xFF)));
        const QByteArray full(1024, 'd');
        QCOMPARE(BurnCtrlHidDfu::outputReport(reinterpret_cast<const unsigned char*>(full.constData()), 1024).mid(1),
                 full);
        const QByteArray over(1025, 'd');
        QVERIFY(BurnCtrlHidDfu::outputReport(reinterpret_cast<const unsigned char*>(over.constData()), 1025)
                    .isEmpty());
    }

    // The boot mode's product id: a wrong one never finds the device.
    void bootModeIds_data()
    {
        QTest::addColumn<QString>("connectType");
        QTest::addColumn<int>("chipType");
        QTest::addColumn<int>("productId");
        QTest::newRow("wired chip 10") << "wired" << 10 << 0x3080;
        QTest::newRow("wired chip 4") << "wired" << 4 << 0x3047;
        QTest::newRow("wireless chip 10") << "wireless" << 10 << 0x3020;
        QTest::newRow("wireless chip 7") << "wireless" << 7 << 0x3014;
        QTest::newRow("capital W is wired") << "Wireless" << 10 << 0x3080;
        QTest::newRow("empty is wired") << "" << 4 << 0x3047;
    }
    void bootModeIds()
    {
        QFETCH(QString, connectType);
        QFETCH(int, chipType);
        QFETCH(int, productId);
        QCOMPARE(int(BurnCtrlHidDfu::bootModeProductId(connectType, chipType)), productId);
        const BurnCtrlHidDfu burner({{QStringLiteral("Vid"), 0x3554}, {QStringLiteral("ChipType"), chipType}},
                                    connectType);
        QCOMPARE(int(burner.DfuProductId()), productId);
        QCOMPARE(int(burner.BurnVendorId()), 0x3554);
        QVERIFY(!burner.IsDeviceOpen());
    }

    // The fallback ids are asked only when the maker's ids list nothing;
    // two entries in hand find no interface.
    void bootModeChoice_data()
    {
        const QVariantMap first{{QStringLiteral("path"), QStringLiteral("maker-1")}};
        const QVariantMap second{{QStringLiteral("path"), QStringLiteral("maker-2")}};
        const QVariantMap fallback{{QStringLiteral("path"), QStringLiteral("fallback")}};
        QTest::addColumn<QVariantList>("maker");
        QTest::addColumn<QVariantList>("fallbackList");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fallbackAsked");
        QTest::newRow("one maker entry") << QVariantList{first} << QVariantList{fallback} << "maker-1" << false;
        QTest::newRow("two maker entries") << QVariantList{first, second} << QVariantList{fallback} << ""
                                           << false;
        QTest::newRow("empty takes fallback") << QVariantList() << QVariantList{fallback} << "fallback" << true;
        QTest::newRow("two fallbacks") << QVariantList() << QVariantList{fallback, fallback} << "" << true;
        QTest::newRow("nothing") << QVariantList() << QVariantList() << "" << true;
    }
    void bootModeChoice()
    {
        QFETCH(QVariantList, maker);
        QFETCH(QVariantList, fallbackList);
        QFETCH(QString, path);
        QFETCH(bool, fallbackAsked);
        bool asked = false;
        QCOMPARE(BurnCtrlHidDfu::chooseBootModePath(maker,
                                                    [&] {
                                                        asked = true;
                                                        return fallbackList;
                                                    }),
                 path);
        QCOMPARE(asked, fallbackAsked);
    }
};

Q_DECLARE_METATYPE(FirmwareImageRecord)

KBAY_TEST_GUILESS_MAIN(tst_NearLinkBurnFrame)
#include "tst_NearLinkBurnFrame.moc"

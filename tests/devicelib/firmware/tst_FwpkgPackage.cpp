// The NearLink package reader on packages written by the test in both head
// layouts: the order the burner gets the images in (loaders first), the
// images it must never burn, the head checks that keep a damaged package from
// reaching the device, the raw-file fallback and the texts of the fields.

#include "FwpkgBuilder.h"
#include "FwpkgPackage.h"
#include "TestMain.h"

#include <QTemporaryDir>

namespace fwpkgtest {

// The reader's debug lines, collected while a load runs.
class FwpkgLogCapture
{
public:
    FwpkgLogCapture()
    {
        lines().clear();
        previous() = qInstallMessageHandler(&FwpkgLogCapture::collect);
    }
    ~FwpkgLogCapture() { qInstallMessageHandler(previous()); }
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        lines().append(message);
        if (previous())
            previous()(type, context, message);
    }
};

FwpkgImage fwpkgImage(const char* name, int type, int length = 16)
{
    FwpkgImage image;
    image.name = name;
    image.type = type;
    image.data = QByteArray(length, char(0x40 + type));
    return image;
}

FwpkgBuilder fwpkgPackage(FwpkgBuilder::Layout layout, const QList<FwpkgImage>& images)
{
    FwpkgBuilder builder;
    builder.layout = layout;
    builder.images = images;
    builder.packageName = "KX7ULTRA NL";
    return builder;
}

// name:type:length of each record, in list order.
QStringList fwpkgSummary(const QList<FirmwareImageRecord>& records)
{
    QStringList summary;
    for (const FirmwareImageRecord& record : records)
        summary.append(QStringLiteral("%1:%2:%3").arg(record.imageName).arg(record.imageType).arg(record.imageLength));
    return summary;
}

struct FwpkgLoad
{
    QList<FirmwareImageRecord> records;
    QString packageName = QStringLiteral("untouched");
    QStringList log;
};

FwpkgLoad fwpkgLoad(const QString& path)
{
    FwpkgLoad load;
    FwpkgLogCapture capture;
    FwpkgPackage::LoadFwpkg(path, load.records, load.packageName);
    load.log = FwpkgLogCapture::lines();
    return load;
}

} // namespace fwpkgtest

using namespace fwpkgtest;

class tst_FwpkgPackage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

private slots:
    // Which records a package yields, in which order, with which message: a
    // wrong order burns an image before its loader; a missed check sends a
    // damaged package to the device.
    void records_data()
    {
        using L = FwpkgBuilder::Layout;
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("log");
        const QList<FwpkgImage> mixed = {fwpkgImage("A", 1), fwpkgImage("B", 0), fwpkgImage("C", 2),
                                         fwpkgImage("D", 0)};
        const QStringList mixedOrder = {"D:0:0x10", "B:0:0x10", "A:1:0x10", "C:2:0x10"};
        QTest::newRow("compact loaders first") << fwpkgPackage(L::Compact, mixed).build() << mixedOrder
                                               << QStringList();
        QTest::newRow("long loaders first") << fwpkgPackage(L::Long, mixed).build() << mixedOrder << QStringList();
        FwpkgBuilder lastLong = fwpkgPackage(L::Long, mixed);
        lastLong.magic = 0xEFBEADDEu;
        QTest::newRow("long last magic") << lastLong.build() << mixedOrder << QStringList();
        QTest::newRow("type 16 dropped")
            << fwpkgPackage(L::Compact, {fwpkgImage("A", 16), fwpkgImage("B", 7, 4096)}).build()
            << QStringList{"B:7:0x1000"} << QStringList();
        QTest::newRow("all type 16") << fwpkgPackage(L::Long, {fwpkgImage("A", 16), fwpkgImage("B", 16)}).build()
                                     << QStringList() << QStringList();
        QTest::newRow("compact no images") << fwpkgPackage(L::Compact, {}).build() << QStringList()
                                           << QStringList();
        QTest::newRow("long no images") << fwpkgPackage(L::Long, {}).build() << QStringList() << QStringList();
        QTest::newRow("three loaders")
            << fwpkgPackage(L::Compact, {fwpkgImage("L1", 0), fwpkgImage("L2", 0), fwpkgImage("L3", 0)}).build()
            << QStringList{"L3:0:0x10", "L2:0:0x10", "L1:0:0x10"}
            << QStringList{"Too many loader, burn will be fail."};
        FwpkgBuilder count256 = fwpkgPackage(L::Compact, {});
        count256.countOverride = 256;
        QTest::newRow("count 256") << count256.build() << QStringList() << QStringList{"Too many image."};
        FwpkgBuilder short256 = fwpkgPackage(L::Long, {});
        short256.countOverride = 256;
        QTest::newRow("long count 256") << short256.build() << QStringList() << QStringList{"Too many image."};
        FwpkgBuilder cut = fwpkgPackage(L::Compact, {fwpkgImage("A", 1, 4)});
        cut.countOverride = 3;
        QTest::newRow("table past file end") << cut.build() << QStringList() << QStringList{"Too many image."};
        FwpkgBuilder cutLong = fwpkgPackage(L::Long, {fwpkgImage("A", 1, 4)});
        cutLong.countOverride = 2;
        QTest::newRow("long table past file end")
            << cutLong.build() << QStringList() << QStringList{"Too many image."};

        FwpkgImage beyond = fwpkgImage("B", 2);
        beyond.lengthOverride = 17;
        const QByteArray beyondFile
            = fwpkgPackage(L::Compact, {fwpkgImage("A", 1), fwpkgImage("L", 0), beyond}).build();
        QTest::newRow("image past file end") << beyondFile << QStringList()
                                             << QStringList{"Image beyond the end of the package: B"};
        FwpkgImage wrapped = fwpkgImage("W", 1);
        wrapped.offsetOverride = 0xFFFFFFF8;
        QTest::newRow("offset wraps 32 bits") << fwpkgPackage(L::Long, {wrapped}).build() << QStringList()
                                              << QStringList{"Image beyond the end of the package: W"};

        FwpkgBuilder noHead = fwpkgPackage(L::Compact, {fwpkgImage("A", 1)});
        noHead.countOverride = 0xFFFF;
        const QByteArray noHeadFile = noHead.build();
        QTest::newRow("count FFFF is raw") << noHeadFile << QStringList{QStringLiteral(":1:%1").arg(noHeadFile.size())}
                                           << QStringList();
        for (quint32 magic : {0xEFBEADCFu, 0xEFBEADE0u}) {
            FwpkgBuilder other = fwpkgPackage(L::Compact, {fwpkgImage("A", 1)});
            other.magic = magic;
            const QByteArray otherFile = other.build();
            QTest::newRow(qPrintable(QString::number(magic, 16) + " is raw"))
                << otherFile << QStringList{QStringLiteral(":1:%1").arg(otherFile.size())} << QStringList();
        }
        QTest::newRow("five bytes raw") << QByteArray("\xDF\xAD\xBE\xEF\x00", 5) << QStringList{":1:5"}
                                        << QStringList();
        QTest::newRow("empty file raw") << QByteArray() << QStringList{":1:0"} << QStringList();
    }
    void records()
    {
        QFETCH(QByteArray, package);
        QFETCH(QStringList, records);
        QFETCH(QStringList, log);
        QVERIFY(FwpkgBuilder::writeBytes(path("records.fwpkg"), package));
        const FwpkgLoad load = fwpkgLoad(path("records.fwpkg"));
        QCOMPARE(fwpkgSummary(load.records), records);
        QCOMPARE(load.log, log);
    }

    // Every byte the head CRC covers, the reserved word and the package name
    // included, is checked; the images after the table are not.
    void headCrc_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("compact") << int(FwpkgBuilder::Layout::Compact);
        QTest::newRow("long") << int(FwpkgBuilder::Layout::Long);
    }
    void headCrc()
    {
        QFETCH(int, layout);
        const FwpkgBuilder builder
            = fwpkgPackage(FwpkgBuilder::Layout(layout), {fwpkgImage("A", 1), fwpkgImage("B", 0)});
        const QByteArray good = builder.build();
        for (int at = FwpkgPackage::CountOffset + 2; at < builder.tableEnd(); ++at) {
            QByteArray bad = good;
            bad[at] = char(bad.at(at) ^ 0x01);
            QVERIFY(FwpkgBuilder::writeBytes(path("crc.fwpkg"), bad));
            const FwpkgLoad load = fwpkgLoad(path("crc.fwpkg"));
            QVERIFY2(load.records.isEmpty(), qPrintable(QString::number(at)));
            QCOMPARE(load.log, QStringList{"Crc error."});
        }
        QByteArray dataChanged = good;
        dataChanged[good.size() - 1] = char(0x00);
        QVERIFY(FwpkgBuilder::writeBytes(path("crc.fwpkg"), dataChanged));
        QCOMPARE(fwpkgLoad(path("crc.fwpkg")).records.size(), 2);
    }

    // The field texts the burner reads back: "0x" and lower-case digits from a
    // table, decimal for a raw file; the path exactly as given.
    void fieldTexts()
    {
        FwpkgImage atZero = fwpkgImage("zero", 3);
        atZero.offsetOverride = 0;
        atZero.burnAddress = 0x00ABCDEF;
        atZero.burnSize = 0x1001;
        FwpkgImage atPage = fwpkgImage("page", 6);
        atPage.offsetOverride = 4096;
        atPage.data = QByteArray(8, 'x');
        FwpkgBuilder builder = fwpkgPackage(FwpkgBuilder::Layout::Long, {atZero, atPage});
        QByteArray file = builder.build();
        file.append(QByteArray(4096 + 8 - file.size(), '\0'));
        QVERIFY(FwpkgBuilder::writeBytes(path("fields.fwpkg"), file));
        const QString given = m_dir.path() + QStringLiteral("/./sub/../fields.fwpkg");
        const FwpkgLoad load = fwpkgLoad(given);
        QCOMPARE(load.records.size(), 2);
        QCOMPARE(load.packageName, QStringLiteral("KX7ULTRA NL"));
        const FirmwareImageRecord& zero = load.records.at(0);
        QCOMPARE(zero.packagePath, given);
        QCOMPARE(zero.imageOffset, QStringLiteral("0x0"));
        QCOMPARE(zero.imageLength, QStringLiteral("0x10"));
        QCOMPARE(zero.burnAddress, QStringLiteral("0xabcdef"));
        QCOMPARE(zero.burnSize, QStringLiteral("0x1001"));
        QCOMPARE(load.records.at(1).imageOffset, QStringLiteral("0x1000"));
        QCOMPARE(load.records.at(1).burnSize, QStringLiteral("0x0"));

        QVERIFY(FwpkgBuilder::writeBytes(path("raw.bin"), QByteArray(20480, 'r')));
        const FwpkgLoad raw = fwpkgLoad(path("raw.bin"));
        QCOMPARE(raw.records.size(), 1);
        QCOMPARE(raw.packageName, QStringLiteral("untouched"));
        const FirmwareImageRecord& whole = raw.records.at(0);
        QCOMPARE(whole.imageName, QString());
        QCOMPARE(whole.imageOffset, QStringLiteral("0"));
        QCOMPARE(whole.imageLength, QStringLiteral("20480"));
        QCOMPARE(whole.burnAddress, QStringLiteral("0"));
        QCOMPARE(whole.burnSize, QStringLiteral("0x200000"));
        QCOMPARE(whole.imageType, 1);
    }

    // A name field's last byte never counts: a name that fills the field is
    // cut, a shorter one ends at its first zero.
    void names_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("expected");
        const int compact = int(FwpkgBuilder::Layout::Compact);
        const int longName = int(FwpkgBuilder::Layout::Long);
        QTest::newRow("24 characters") << compact << QByteArray(24, 'n') << QString(24, QLatin1Char('n'));
        QTest::newRow("32 non-zero bytes") << compact << QByteArray(32, 'n') << QString(31, QLatin1Char('n'));
        QTest::newRow("long 260 bytes") << longName << QByteArray(260, 'm') << QString(259, QLatin1Char('m'));
        QTest::newRow("long UTF-8") << longName << QByteArray("\xE5\x9B\xBA\xE4\xBB\xB6.bin")
                                    << QString::fromUtf8("\xE5\x9B\xBA\xE4\xBB\xB6.bin");
    }
    void names()
    {
        QFETCH(int, layout);
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);
        FwpkgImage image = fwpkgImage("", 1);
        image.name = name;
        QVERIFY(fwpkgPackage(FwpkgBuilder::Layout(layout), {image}).write(path("names.fwpkg")));
        const FwpkgLoad load = fwpkgLoad(path("names.fwpkg"));
        QCOMPARE(load.records.size(), 1);
        QCOMPARE(load.records.at(0).imageName, expected);
    }

    // The reader adds to the caller's list and never clears it; a path that
    // names nothing adds nothing and logs nothing.
    void appendsAndMissing()
    {
        QVERIFY(fwpkgPackage(FwpkgBuilder::Layout::Compact, {fwpkgImage("A", 1), fwpkgImage("L", 0)})
                    .write(path("append.fwpkg")));
        QList<FirmwareImageRecord> records;
        FirmwareImageRecord earlier;
        earlier.imageName = QStringLiteral("earlier");
        records.append(earlier);
        QString name;
        FwpkgPackage::LoadFwpkg(path("append.fwpkg"), records, name);
        QCOMPARE(fwpkgSummary(records), (QStringList{"L:0:0x10", "earlier:1:", "A:1:0x10"}));
        for (const QString& missing : {QString(), path("absent.fwpkg"), m_dir.path()}) {
            const FwpkgLoad load = fwpkgLoad(missing);
            QVERIFY(load.records.isEmpty());
            QVERIFY(load.log.isEmpty());
        }
    }
};

KBAY_TEST_GUILESS_MAIN(tst_FwpkgPackage)
#include "tst_FwpkgPackage.moc"

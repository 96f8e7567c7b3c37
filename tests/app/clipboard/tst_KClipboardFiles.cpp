#include "KClipboardFiles.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The file list as the peers exchange it: every number a string of digits.
class tst_KClipboardFiles : public QObject
{
    Q_OBJECT
private slots:
    void writesNumbersAsDigitStrings();
    void readsBackWhatItWrote();
    void readsWrongTypesAsEmpty();
    void readingReplacesTheEntries();
    void fullPath_data();
    void fullPath();
};

namespace {
KFileInfo fiveGibFile()
{
    KFileInfo info;
    info.findData.dwFileAttributes = 0x80;
    info.findData.nFileSizeHigh = 1;
    info.findData.nFileSizeLow = 1073741824;
    info.findData.ftCreationTime = FileTime{1, 30000000};
    info.findData.ftLastAccessTime = FileTime{2, 0};
    info.findData.ftLastWriteTime = FileTime{0xFFFFFFFFu, 0xFFFFFFFFu};
    info.basePath = QStringLiteral("/home/a/Desktop");
    info.relativePath = QStringLiteral("/Photos");
    info.fileName = QStringLiteral("movie.mkv");
    return info;
}
} // namespace

// Catches sizes or times written as JSON numbers (which lose digits above 2^53)
// or as the wrong halves: 5 GiB is high 1, low 1073741824; the time of high
// 30000000 and low 1 is one 64-bit number.
void tst_KClipboardFiles::writesNumbersAsDigitStrings()
{
    KClipboardFiles files;
    files.basePath = QStringLiteral("/home/a/Desktop");
    files.list.append(fiveGibFile());
    const QJsonObject json = files.toJson();
    QCOMPARE(json.value("basePath").toString(), QStringLiteral("/home/a/Desktop"));
    const QJsonObject entry = json.value("list").toArray().at(0).toObject();
    QCOMPARE(entry.size(), 12);
    QCOMPARE(entry.value("nFileSizeHigh"), QJsonValue(QStringLiteral("1")));
    QCOMPARE(entry.value("nFileSizeLow"), QJsonValue(QStringLiteral("1073741824")));
    QCOMPARE(entry.value("ftCreationTime"), QJsonValue(QStringLiteral("128849018880000001")));
    QCOMPARE(entry.value("ftLastWriteTime"), QJsonValue(QStringLiteral("18446744073709551615")));
    QCOMPARE(entry.value("dwFileAttributes"), QJsonValue(QStringLiteral("128")));
    QCOMPARE(entry.value("dwReserved0"), QJsonValue(QStringLiteral("0")));
    QCOMPARE(entry.value("isDir"), QJsonValue(false));
    QCOMPARE(entry.value("relativePath"), QJsonValue(QStringLiteral("/Photos")));
    QCOMPARE(entry.value("fileName"), QJsonValue(QStringLiteral("movie.mkv")));

    KClipboardFiles empty;
    empty.basePath = QStringLiteral("/x");
    QCOMPARE(QJsonDocument(empty.toJson()).toJson(QJsonDocument::Compact),
             QByteArrayLiteral(R"({"basePath":"/x","list":[]})"));
}

// Catches a time or size that does not survive the trip: the two halves come
// back as they left.
void tst_KClipboardFiles::readsBackWhatItWrote()
{
    KClipboardFiles files;
    files.basePath = QStringLiteral("/home/a/Desktop");
    files.list.append(fiveGibFile());
    KClipboardFiles read;
    read.fromJson(QJsonDocument::fromJson(QJsonDocument(files.toJson()).toJson()).object());
    QCOMPARE(read.basePath, files.basePath);
    QCOMPARE(read.list.size(), 1);
    const KFileInfo& info = read.list.at(0);
    QCOMPARE(info.findData.ftCreationTime.dwHighDateTime, 30000000u);
    QCOMPARE(info.findData.ftCreationTime.dwLowDateTime, 1u);
    QCOMPARE(info.findData.ftLastWriteTime.value(), std::uint64_t(0xFFFFFFFFFFFFFFFFull));
    QCOMPARE(info.fileSize(), std::uint64_t(5) << 30);
    QCOMPARE(info.relativePath, QStringLiteral("/Photos"));
    QCOMPARE(info.fileName, QStringLiteral("movie.mkv"));
    QCOMPARE(info.findData.fileName(), QString()); // the name arrays do not travel
}

// Catches a reader that takes JSON numbers (or anything but digits) for values,
// or that fails on a missing key: those read as 0, false, empty.
void tst_KClipboardFiles::readsWrongTypesAsEmpty()
{
    const QJsonObject json = QJsonDocument::fromJson(R"({"basePath": 7, "list": [
        {"dwFileAttributes": 16, "nFileSizeLow": "12x", "ftLastWriteTime": "-5", "isDir": "true",
         "fileName": "a.txt"},
        "not an object"]})").object();
    KClipboardFiles files;
    files.fromJson(json);
    QCOMPARE(files.basePath, QString());
    QCOMPARE(files.list.size(), 2);
    const KFileInfo& entry = files.list.at(0);
    QCOMPARE(entry.findData.dwFileAttributes, 0u);
    QCOMPARE(entry.findData.nFileSizeLow, 0u);
    QCOMPARE(entry.findData.ftLastWriteTime.value(), std::uint64_t(0));
    QCOMPARE(entry.isDir, false);
    QCOMPARE(entry.fileName, QStringLiteral("a.txt"));
    QCOMPARE(files.list.at(1).fileName, QString());

    KClipboardFiles noList;
    noList.fromJson(QJsonDocument::fromJson(R"({"basePath": "/b"})").object());
    QCOMPARE(noList.basePath, QStringLiteral("/b"));
    QVERIFY(noList.list.isEmpty());
}

// Catches a reader that appends to the entries already held.
void tst_KClipboardFiles::readingReplacesTheEntries()
{
    KClipboardFiles files;
    files.basePath = QStringLiteral("/old");
    files.list.append(fiveGibFile());
    files.list.append(fiveGibFile());
    KClipboardFiles one;
    one.basePath = QStringLiteral("/new");
    one.list.append(fiveGibFile());
    files.fromJson(one.toJson());
    QCOMPARE(files.basePath, QStringLiteral("/new"));
    QCOMPARE(files.list.size(), 1);
}

void tst_KClipboardFiles::fullPath_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("copied item") << "C:/Users/a/Desktop" << "" << "report.txt" << "C:/Users/a/Desktop/report.txt";
    QTest::newRow("inside a folder") << "C:/Users/a/Desktop" << "/Photos" << "a.txt"
                                     << "C:/Users/a/Desktop/Photos/a.txt";
    QTest::newRow("two levels") << "/home/a" << "/Photos/Trips" << "b.jpg" << "/home/a/Photos/Trips/b.jpg";
    QTest::newRow("item at the root") << "/" << "" << "x" << "/x";
}

// Catches a path that the owner would not recognise as one it offered.
void tst_KClipboardFiles::fullPath()
{
    QFETCH(QString, basePath);
    QFETCH(QString, relativePath);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    KFileInfo info;
    info.basePath = basePath;
    info.relativePath = relativePath;
    info.fileName = fileName;
    QCOMPARE(info.fullPath(), expected);
}

KBAY_TEST_APPLESS_MAIN(tst_KClipboardFiles)
#include "tst_KClipboardFiles.moc"

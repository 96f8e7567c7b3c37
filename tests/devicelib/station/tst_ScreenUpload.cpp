// The picture upload to the station's screen over the screen controller's own
// interface: the frames, the reassembled picture, animations, and how an upload
// ends when the controller is silent, fails, vanishes, is found twice or refuses
// the open. Searches pause on the fake clock.

#include "BaseStation.h"
#include "ScreenDataToDevice.h"
#include "ScreenUploadFrame.h"
#include "SimPictureFiles.h"
#include "StationFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {

using Rig = StationRig<BaseStation>;

// An opened screen station with its screen object and a controller.
struct UploadRig
{
    // The outcome is kept in opened and not checked here: a failing QVERIFY returns from the
    // function it stands in, so inside the constructor it could not end the test.
    UploadRig()
    {
        if (rig.open()) {
            rig.station->setBaseScreenInit();
            opened = true;
        }
    }
    Rig rig{screenStation()};
    bool opened = false;
    QTemporaryDir dir;

    // The name comes from the colour alone: QColor::name() gives "#ff0000" for red, and dropping
    // the '#' makes pff0000.png. A second call with the same colour overwrites the first file,
    // whatever its size.
    QString png(const QColor& colour, int width = 320, int height = 180)
    {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(colour.name().mid(1)));
        SimPictureFiles::writePng(path, width, height, colour);
        return path;
    }
    // Looked up on each call and not kept, because setBaseScreenInit() replaces the screen object
    // and its worker with it.
    ScreenDataToDevice* worker() const { return rig.station->screenObject()->uploadWorker(); }
    // Stops and joins the upload worker: whatever it emitted is then queued here,
    // and the events run here deliver it, so the counts taken afterwards are final.
    void joinWorker()
    {
        worker()->stop();
        QCoreApplication::processEvents();
    }
};

// Builds the pixel data of a full screen in one colour: 240 x 135 = 32400 pixels of two bytes,
// 64800 bytes in all. The low byte goes first, so 0xF800 becomes 00 F8.
QByteArray plainColour(quint16 rgb565)
{
    QByteArray colour;
    for (int i = 0; i < 240 * 135; ++i)
        colour.append(char(rgb565 & 0xFF)).append(char(rgb565 >> 8));
    return colour;
}

} // namespace

class tst_ScreenUpload : public QObject
{
    Q_OBJECT

private slots:
    void frameGoldens();
    void pictureReassembled_data();
    void pictureReassembled();
    void animationOfThirtyFrames();
    void uploadEnds_data();
    void uploadEnds();
    void identifiersZeroNeverSearch();
    void refusedFiles();
    void twoUploadsInARow();
    void workerStopsWithItsScreen();
    void oversizedPictureRefused_data();
    void oversizedPictureRefused();
    void pictureDecodedByTheWorker();
};

// Checks the frame bytes without a station. After 00 55 10 3a comes a two-byte length, low byte
// first, counting what follows it up to and including the check byte; 0d 0a closes the frame. The
// check byte is the sum from the length on: for the firmware frame 05+00+12+01+02+03 = 1d.
void tst_ScreenUpload::frameGoldens()
{
    // The length 08 covers 00 03 01 00 01 00 fe and the check byte. The sum
    // 08+00+00+03+01+00+01+00+fe is 10b in hexadecimal, of which 0b is kept.
    QCOMPARE(ScreenUploadFrame::pictureHeader(3, 1, 0, 1),
             head(hex("0055103a080000030100010" "0fe0b0d0a"), ScreenUploadFrame::BufferSize));
    const QByteArray block = ScreenUploadFrame::imageBlock(plainColour(0xF800));
    QCOMPARE(block.size(), 64814);
    // The 14-byte block header holds numbers with the low byte first: f0 00 is 240, 87 00 is 135
    // and 20 fd 00 00 is 64800, the size of the pixel data.
    QCOMPARE(block.left(14), hex("f00087000000" "20fd0000" "00000000"));
    const QByteArray first = ScreenUploadFrame::imageData(0, block.left(256));
    // Eight frame bytes precede the data, so 22 bytes reach to the end of the block header. The
    // length 03 01 is 0x0103 = 259: two bytes before the data, 256 data bytes and the check byte.
    QCOMPARE(first.left(22), hex("0055103a0301010" "0f0008700000020fd000000000000"));
    QCOMPARE(first.mid(22, 242), plainColour(0xF800).left(242));
    // 253 full frames carry 253 x 256 = 64768 bytes, which leaves 46 for the frame with index 253
    // (fd). Its length is 2 + 46 + 1 = 49, or 31 00.
    const QByteArray last = ScreenUploadFrame::imageData(253, block.right(46));
    QCOMPARE(last.left(8), hex("0055103a310001fd"));
    // The data ends at 8 + 46 = 54, where the check byte stands. That byte is copied from the
    // frame into the expected value, so this line tests the closing 0d 0a and not the sum.
    QCOMPARE(last.mid(54, 3), hex("000d0a").right(2).prepend(last.at(54)));
    // A check byte past 255 keeps its low 8 bits; firmware frames carry no counter.
    QCOMPARE(ScreenUploadFrame::firmware(hex("010203")),
             head(hex("0055103a0500120102031d0d0a"), ScreenUploadFrame::BufferSize));
}

void tst_ScreenUpload::pictureReassembled_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QByteArray>("pixel");
    // Full red is 31 in the top five bits, 0xF800; full green is 63 in the middle six, 0x07E0;
    // full blue is 31 in the low five, 0x001F. Swapped bytes or swapped channels therefore fail at
    // least one row.
    QTest::newRow("red") << QColor(255, 0, 0) << hex("00f8");
    QTest::newRow("green") << QColor(0, 255, 0) << hex("e007");
    QTest::newRow("blue") << QColor(0, 0, 255) << hex("1f00");
}

void tst_ScreenUpload::pictureReassembled()
{
    QFETCH(QColor, colour);
    QFETCH(QByteArray, pixel);
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QSignalSpy failed(u.rig.station.get(), &BaseDevice::updatePictureFailed);
    QSignalSpy progress(u.worker(), &ScreenDataToDevice::emitScreenUpdateProgress);
    // A 1920 x 1080 picture is stretched to the screen's 240 x 135.
    QVERIFY(u.rig.station->sendPictureInfo(u.png(colour, 1920, 1080), 3));
    // wait() reports an emission that comes after the call, so a completion that has already
    // arrived must be caught by the count first, or the test would sit out the timeout and fail.
    QVERIFY(completed.count() > 0 || completed.wait(TestWait::Ms));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(screen->badFrames(), 0);
    // One header frame and 254 data frames, as 64814 / 256 rounds up to 254.
    QCOMPARE(screen->frames(), 255);
    const QList<QByteArray> log = screen->frameLog();
    QCOMPARE(head(log.first(), 16), hex("0055103a08000003010001" "00fe0b0d0a"));
    QCOMPARE(quint8(log.last().at(7)), quint8(0xFD));
    QCOMPARE(log.last().mid(4, 2), hex("3100"));
    const QList<SimScreenController::Picture> pictures = screen->pictures();
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().header.pictureId, 3);
    QCOMPARE(pictures.first().header.kind, 1);
    QCOMPARE(pictures.first().header.frameCount, 1);
    QByteArray colourData;
    for (int i = 0; i < 240 * 135; ++i)
        colourData.append(pixel);
    QCOMPARE(pictures.first().block, ScreenUploadFrame::imageBlock(colourData));
    QCOMPARE(progress.count(), 254);
    QCOMPARE(progress.first().first().toInt(), 0);
    QCOMPARE(progress.last().first().toInt(), 100);
    u.joinWorker();
    QCOMPARE(completed.count(), 1);
}

void tst_ScreenUpload::animationOfThirtyFrames()
{
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    QList<QColor> colours;
    for (int i = 0; i < 30; ++i)
        colours.append(i % 2 ? QColor(Qt::red) : QColor(Qt::blue));
    const QString gif = u.dir.filePath(QStringLiteral("thirty.gif"));
    QVERIFY(SimPictureFiles::writeGif(gif, 8, 6, colours));
    QSignalSpy outOfRange(u.worker(), &ScreenDataToDevice::gifPicOutOfRange);
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QSignalSpy finished(u.worker(), &ScreenDataToDevice::emitScreenUpdateFinished);
    QVERIFY(u.rig.station->sendPictureInfo(QUrl::fromLocalFile(gif).toString(), 5));
    // Of the 30 frames 24 are sent, and the other 6 give one signal apiece. There is no wait here:
    // the count has to be complete when sendPictureInfo() returns.
    QCOMPARE(outOfRange.count(), 6);
    QVERIFY(completed.count() > 0 || completed.wait(TestWait::Ms));
    QVERIFY(finished.count() == 1 || finished.wait(TestWait::Ms));
    const QList<SimScreenController::Header> headers = screen->headers();
    QCOMPARE(headers.size(), 24);
    for (int i = 0; i < headers.size(); ++i) {
        QCOMPARE(headers.at(i).frameIndex, i);
        QCOMPARE(headers.at(i).frameCount, 24);
        QCOMPARE(headers.at(i).kind, 2);
        QCOMPARE(headers.at(i).pictureId, 5);
    }
    const QList<SimScreenController::Picture> pictures = screen->pictures();
    QCOMPARE(pictures.size(), 24);
    // Offset 14 skips the block header and lands on the first pixel. Even frames are blue and odd
    // ones red, so swapped neighbours would show.
    QCOMPARE(pictures.at(0).block.mid(14, 2), hex("1f00"));
    QCOMPARE(pictures.at(1).block.mid(14, 2), hex("00f8"));
    QCOMPARE(screen->badFrames(), 0);
    u.joinWorker();
    QCOMPARE(completed.count(), 1);
}

using Setup = std::function<void(UploadRig&)>;
Q_DECLARE_METATYPE(Setup)

void tst_ScreenUpload::uploadEnds_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("searchPauses");

    // Frames count from 1 here and a still picture takes 255, so it is the last data frame that
    // gets no answer. Even then the upload must fail and not count as completed.
    QTest::newRow("one frame unanswered")
        << Setup([](UploadRig& u) { u.rig.addScreen()->staySilentOn({255}); }) << "png" << 150 << 0;
    QTest::newRow("writes fail")
        << Setup([](UploadRig& u) { u.rig.addScreen()->failWritesOn({10}); }) << "png" << 149 << 0;
    QTest::newRow("controller vanishes")
        << Setup([](UploadRig& u) { u.rig.addScreen()->vanishAfter(10); }) << "png" << 149 << 0;
    QTest::newRow("open refused")
        << Setup([](UploadRig& u) {
               auto screen = u.rig.addScreen();
               screen->refuseOpen(screen->path());
           })
        << "png" << 2004 << 0;
    // Two matches serve the search no better than none: it picks neither, goes on for its 8 pauses
    // and ends with the same code as the row without a controller.
    QTest::newRow("controller found twice")
        << Setup([](UploadRig& u) {
               u.rig.addScreen(QStringLiteral("SCREEN1"));
               u.rig.addScreen(QStringLiteral("SCREEN2"));
           })
        << "png" << 1002 << 8;
    QTest::newRow("no controller") << Setup([](UploadRig&) {}) << "png" << 1002 << 8;
    // A GIF with no frames is accepted by sendPictureInfo() and fails later through the signal,
    // which is why it stands in this table and not among the refused files.
    QTest::newRow("nothing to send")
        << Setup([](UploadRig& u) { u.rig.addScreen(); }) << "empty.gif" << 151 << 0;
}

void tst_ScreenUpload::uploadEnds()
{
    QFETCH(Setup, setup);
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(int, searchPauses);
    UploadRig u;
    QVERIFY(u.opened);
    setup(u);
    QString path = u.png(Qt::white);
    if (file == QLatin1String("empty.gif")) {
        path = u.dir.filePath(file);
        QVERIFY(SimPictureFiles::writeGif(path, 8, 6, {}));
    }
    // Drops any sleeps recorded while the station was opened, so the pause count below belongs to
    // the upload alone.
    u.rig.clock.clearSleeps();
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QSignalSpy failed(u.rig.station.get(), &BaseDevice::updatePictureFailed);
    QVERIFY(u.rig.station->sendPictureInfo(path, 2));
    QVERIFY(failed.count() > 0 || failed.wait(TestWait::Ms));
    QCOMPARE(failed.first().at(0).toInt(), code);
    QCOMPARE(failed.first().at(1).toString(),
             QString::fromLatin1(ScreenUploadFrame::errorText(code)));
    QCOMPARE(u.rig.clock.count(ScreenDataToDevice::SearchPauseMs), searchPauses);
    // The worker is joined first, then exactly one failure and no completion are required, so an
    // upload that reports two ends is caught.
    u.joinWorker();
    QCOMPARE(completed.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!u.worker()->isUploading());
}

// Runs a worker without a station. The clock and the backend are declared first and the worker
// lives in an inner block, so it is gone before the two are uninstalled and destroyed.
void tst_ScreenUpload::identifiersZeroNeverSearch()
{
    StationClock clock;
    Clock::install(&clock);
    SimHidBackend backend;
    HidBackend::install(&backend);
    {
        // A model the table lacks has ids 0, which would match any vendor.
        backend.addDevice(std::make_shared<SimScreenController>(0, 0, QStringLiteral("ANY")));
        ScreenDataToDevice worker(QStringLiteral("ZV No Such Station"), QStringLiteral("wired"));
        QCOMPARE(worker.vendorId(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        SimPictureFiles::writePng(path, 10, 10, Qt::red);
        QSignalSpy failed(&worker, &ScreenDataToDevice::signalUpdateFailed);
        worker.start();
        QVERIFY(worker.loadPicture(path, 1));
        QVERIFY(failed.count() > 0 || failed.wait(TestWait::Ms));
        QCOMPARE(failed.first().first().toInt(), 1002);
        // The code is that of a search that found nothing, but its 8 pauses are missing: the
        // worker gives up before it searches, although a device with ids 0 is present.
        QCOMPARE(clock.count(ScreenDataToDevice::SearchPauseMs), 0);
    }
    HidBackend::install(nullptr);
    Clock::install(nullptr);
}

// The worker is not started here. loadPicture() has to refuse a bad file by its return value
// alone, and an accepted picture stays waiting, which holds isUploading() true for the last two
// checks.
void tst_ScreenUpload::refusedFiles()
{
    QTemporaryDir dir;
    ScreenDataToDevice worker(QStringLiteral("NQR8 PLUS"), QStringLiteral("wired"));
    QCOMPARE(worker.vendorId(), 0x24AE);
    QCOMPARE(worker.productId(), 0x144D);
    QVERIFY(!worker.loadPicture(dir.filePath(QStringLiteral("missing.png")), 1));
    QVERIFY(!worker.loadPicture(dir.path(), 1));
    const QString bmp = dir.filePath(QStringLiteral("a.bmp"));
    QImage(4, 4, QImage::Format_RGB32).save(bmp, "BMP");
    QVERIFY(!worker.loadPicture(bmp, 1));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    QVERIFY(!worker.loadPicture(broken, 1));
    // Capital suffixes and local-file addresses are taken; a second picture while
    // the first waits for the worker is refused.
    const QString caps = dir.filePath(QStringLiteral("A.PNG"));
    SimPictureFiles::writePng(caps, 4, 4, Qt::green);
    QVERIFY(worker.loadPicture(QUrl::fromLocalFile(caps).toString(), 1));
    QVERIFY(worker.isUploading());
    QVERIFY(!worker.loadPicture(caps, 2));
}

void tst_ScreenUpload::twoUploadsInARow()
{
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QVERIFY(u.rig.station->sendPictureInfo(u.png(Qt::red), 1));
    QVERIFY(completed.count() > 0 || completed.wait(TestWait::Ms));
    // The completion signal can arrive while the worker still counts as uploading, and a picture
    // handed over then would be refused.
    QTRY_VERIFY_WITH_TIMEOUT(!u.worker()->isUploading(), TestWait::Ms);
    QVERIFY(u.rig.station->sendPictureInfo(u.png(Qt::blue), 2));
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, TestWait::Ms);
    u.joinWorker();
    QCOMPARE(completed.count(), 2);
    QCOMPARE(screen->headers().size(), 2);
    QCOMPARE(screen->pictures().at(1).header.pictureId, 2);
}

void tst_ScreenUpload::workerStopsWithItsScreen()
{
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    screen->staySilent(true);
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QVERIFY(u.rig.station->sendPictureInfo(u.png(Qt::red), 1));
    // Waits until something has been sent, so that the stop meets an upload in progress.
    QTRY_VERIFY_WITH_TIMEOUT(screen->frames() >= 1, TestWait::Ms);
    // A replacement screen object stops and joins the old one's worker, an
    // upload in progress included.
    u.rig.station->setBaseScreenInit();
    // A full upload takes 255 frames; fewer than 5 shows that the stop cut it short.
    QVERIFY(screen->frames() < 5);
    // The spy outlives the station and keeps its count, so a completion emitted during the
    // teardown would still be seen below.
    u.rig.station.reset();
    QCOMPARE(completed.count(), 0);
}

void tst_ScreenUpload::oversizedPictureRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("gif");
    QTest::newRow("PNG claiming 20000 x 20000") << "huge.png" << false;
    QTest::newRow("GIF claiming 20000 x 20000") << "huge.gif" << true;
}

// Fault caught: a small file that claims a picture no screen can show is
// decoded whole on the GUI thread (seconds and gigabytes) before it is scaled
// to the screen.
void tst_ScreenUpload::oversizedPictureRefused()
{
    QFETCH(QString, file);
    QFETCH(bool, gif);
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    const QString path = u.dir.filePath(file);
    QVERIFY(gif ? SimPictureFiles::writeOversizedGif(path, 20000, 20000)
                : SimPictureFiles::writeOversizedPng(path, 20000, 20000));
    // With a file this small, the refusal must come from the claimed dimensions and not from the
    // size on disk.
    QVERIFY(QFileInfo(path).size() < 64 * 1024);
    QSignalSpy failed(u.rig.station.get(), &BaseDevice::updatePictureFailed);
    // Refused from the file's header, with the reason in the log.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Failed to load image:.* it is 20000 x 20000 pixels, more than"));
    QVERIFY(!u.rig.station->sendPictureInfo(path, 1));
    QVERIFY(!u.worker()->isUploading());
    // A picture that fits still goes after the refusal.
    QSignalSpy completed(u.rig.station.get(), &BaseDevice::updatePictureCompleted);
    QVERIFY(u.rig.station->sendPictureInfo(u.png(Qt::red, 1920, 1080), 2));
    QVERIFY(completed.count() > 0 || completed.wait(TestWait::Ms));
    QTRY_VERIFY_WITH_TIMEOUT(!u.worker()->isUploading(), TestWait::Ms);
    u.joinWorker();
    // The refusal was the false return value; no failure signal goes with it.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(screen->pictures().size(), 1);
    QCOMPARE(screen->pictures().first().header.pictureId, 2);
}

// Fault caught: the picture decoded on the caller's (the GUI's) thread; the
// worker decodes it, so a file whose header is sound and whose pixels are not is
// taken and then fails as an upload, with nothing sent to the screen.
void tst_ScreenUpload::pictureDecodedByTheWorker()
{
    UploadRig u;
    QVERIFY(u.opened);
    auto screen = u.rig.addScreen();
    const QString path = u.png(Qt::red, 320, 180);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A PNG chunk is a four-byte length, a four-byte type, the data and a check value, so eight
    // bytes past the start of "IDAT" is the fifth data byte. If the name is not found, indexOf()
    // gives -1 and data is 7, which the next check rejects.
    const int data = bytes.indexOf("IDAT") + 8;
    QVERIFY(data > 8);
    bytes[data] = char(~bytes.at(data)); // the chunk's check no longer holds
    // readAll() left the position at the end, so without the seek the changed bytes would be
    // appended after the intact picture.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    QSignalSpy failed(u.rig.station.get(), &BaseDevice::updatePictureFailed);
    QVERIFY(u.rig.station->sendPictureInfo(path, 4));
    QVERIFY(failed.count() > 0 || failed.wait(TestWait::Ms));
    QCOMPARE(failed.first().at(0).toInt(), int(ScreenUploadFrame::PictureUnreadable));
    QCOMPARE(failed.first().at(1).toString(), QStringLiteral("Read Picture Fail!"));
    u.joinWorker();
    // Not even the header frame goes out, so decoding has to come before the first write.
    QCOMPARE(screen->frames(), 0);
    QVERIFY(!u.worker()->isUploading());
}

KBAY_TEST_MAIN(tst_ScreenUpload)
#include "tst_ScreenUpload.moc"

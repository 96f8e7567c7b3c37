#include "ClipboardTestSlots.h"
#include "ClipboardTestTree.h"
#include "FakeClock.h"
#include "FakeOleClipboard.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "OleDataObject.h"
#include "OleStream.h"

#include "TestMain.h"

#include <QStandardPaths>
#include <QTest>

#include <functional>

// The "FileContents" stream: restarts, requests, waiting for bytes on the fake
// clock, and the end of a file.
class tst_KOLEClipboardIStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aRestartClearsTheBytesAndAsksAgain();
    void aZeroSizeFileEndsAtOnce();
    void waitsFor252LooksOnTheClock();
    void readsAfterTheSizeReportTheEnd();
    void seeksOtherThanTheRestart();
    void theLastReleaseFreesTheSlot();
    void aStreamOutlivingItsClipboardReadsNothing();

private:
    OleStream* openEntry(int index);

    // A fake clock that runs a step at a given sleep: bytes arriving while the
    // stream waits.
    class ArrivingClock : public FakeClock
    {
    public:
        void sleepMs(int milliseconds) override
        {
            FakeClock::sleepMs(milliseconds);
            if (waitCount() == atSleep && arrive)
                arrive();
        }
        int atSleep = 0;
        std::function<void()> arrive;
    };

    ArrivingClock clock_;
    FakeOleClipboard clipboard_;
    ClipboardTestSlots slots_;
    ClipboardTestTree tree_;
    KClipboardFiles files_;
    std::unique_ptr<KOLEClipboardDll4Qt> facade_;
};

void tst_KOLEClipboardIStream::initTestCase()
{
    useOwnCacheFolder();
    tree_.folderWithTwoFiles(1000);
    tree_.write(QStringLiteral("D/empty.txt"), QByteArray());
    files_ = tree_.copy({QStringLiteral("D")});
    // D, a.txt, b.bin, empty.txt
    QCOMPARE(files_.list.size(), 4);
}

void tst_KOLEClipboardIStream::init()
{
    clock_.atSleep = 0;
    clock_.arrive = nullptr;
    clock_.resetWaits();
    slots_.requests.clear();
    slots_.serving = true;
    slots_.trailingBytes.clear();
    Clock::install(&clock_);
    OleClipboard::install(&clipboard_);
    facade_ = std::make_unique<KOLEClipboardDll4Qt>(KOLEClipboardEndpoints(), &slots_);
    QVERIFY(facade_->setFilesFromPeer(files_, QStringLiteral("192.0.2.7")));
}

void tst_KOLEClipboardIStream::cleanup()
{
    clipboard_.releaseContent();
    facade_.reset();
    OleClipboard::install(nullptr);
    Clock::install(nullptr);
}

OleStream* tst_KOLEClipboardIStream::openEntry(int index)
{
    ole::FormatEtc request;
    request.cfFormat = ole::registerClipboardFormat(QStringLiteral("FileContents"));
    request.tymed = ole::TYMED_ISTREAM;
    request.lindex = index;
    ole::StgMedium medium;
    if (clipboard_.content()->GetData(&request, &medium) != ole::S_OK)
        return nullptr;
    return medium.pstm;
}

// Catches a restart that keeps bytes of the earlier transfer (they would start
// the file) or that does not ask the owner again.
void tst_KOLEClipboardIStream::aRestartClearsTheBytesAndAsksAgain()
{
    OleStream* stream = openEntry(2);
    QVERIFY(stream);
    std::uint64_t position = 99;
    QCOMPARE(stream->Seek(7, ole::STREAM_SEEK_CUR, &position), ole::S_OK);
    QCOMPARE(position, std::uint64_t(0));
    char buffer[1000];
    std::uint32_t read = 0;
    QCOMPARE(stream->Read(buffer, 10, &read), ole::S_OK);
    QCOMPARE(read, 10u);
    QCOMPARE(slots_.requests, QStringList({"34333 " + tree_.path("D/b.bin")}));
    // A read smaller than the buffered bytes leaves the rest for the next.
    QCOMPARE(slots_.bufferOf(34333)->size(), 990);

    QCOMPARE(stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr), ole::S_OK);
    QCOMPARE(slots_.bufferOf(34333)->size(), 0);
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_OK);
    QCOMPARE(slots_.requests.size(), 2);
    QCOMPARE(read, 1000u);
    QCOMPARE(QByteArray(buffer, 3), QByteArray("\x01\x08\x0f"));
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_OK);
    QCOMPARE(read, 0u);
    stream->Release();
}

// A file of 0 bytes: the first read after the restart still asks the owner,
// then reports the end at once, without waiting.
void tst_KOLEClipboardIStream::aZeroSizeFileEndsAtOnce()
{
    OleStream* stream = openEntry(3);
    QVERIFY(stream);
    stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr);
    char buffer[8];
    std::uint32_t read = 77;
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_OK);
    QCOMPARE(read, 0u);
    QCOMPARE(slots_.requests, QStringList({"34333 " + tree_.path("D/empty.txt")}));
    QCOMPARE(clock_.waitCount(), 0);
    stream->Release();
}

// The owner sends nothing: 252 looks at the buffer, 251 sleeps of 100 ms, then
// S_FALSE with no bytes. Bytes that arrive during the last sleep are found by
// the 252nd look.
void tst_KOLEClipboardIStream::waitsFor252LooksOnTheClock()
{
    slots_.serving = false;
    OleStream* stream = openEntry(1);
    QVERIFY(stream);
    stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr);
    char buffer[8];
    std::uint32_t read = 77;
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_FALSE);
    QCOMPARE(read, 0u);
    QCOMPARE(clock_.waitCount(), 251);
    QCOMPARE(clock_.waitedUs(), qint64(251) * 100 * 1000);
    // No new request until the next restart.
    QCOMPARE(slots_.requests.size(), 1);

    clock_.resetWaits();
    clock_.atSleep = 251;
    clock_.arrive = [this] { slots_.bufferOf(34333)->append("hel"); };
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_OK);
    QCOMPARE(read, 3u);
    QCOMPARE(QByteArray(buffer, 3), QByteArray("hel"));
    QCOMPARE(slots_.requests.size(), 1);
    stream->Release();
}

// Once the list's size has been handed on, reads report the end even with
// bytes still buffered (an owner that sent more than it listed).
void tst_KOLEClipboardIStream::readsAfterTheSizeReportTheEnd()
{
    slots_.trailingBytes = "EXTRA";
    OleStream* stream = openEntry(1);
    QVERIFY(stream);
    stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr);
    char buffer[64];
    std::uint32_t read = 0;
    QCOMPARE(stream->Read(buffer, 5, &read), ole::S_OK);
    QCOMPARE(QByteArray(buffer, int(read)), QByteArray("hello"));
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_OK);
    QCOMPARE(read, 0u);
    QCOMPARE(slots_.bufferOf(34333)->size(), 5);
    stream->Release();
}

// A seek from the start changes nothing, one from the end is refused; the
// unsupported operations say so and hand out nothing.
void tst_KOLEClipboardIStream::seeksOtherThanTheRestart()
{
    OleStream* stream = openEntry(1);
    QVERIFY(stream);
    stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr);
    char buffer[2];
    std::uint32_t read = 0;
    stream->Read(buffer, 2, &read);
    std::uint64_t position = 42;
    QCOMPARE(stream->Seek(0, ole::STREAM_SEEK_SET, &position), ole::S_OK);
    QCOMPARE(position, std::uint64_t(42));
    QCOMPARE(stream->Seek(0, ole::STREAM_SEEK_END, &position), ole::E_INVALIDARG);
    QCOMPARE(stream->Read(buffer, 2, &read), ole::S_OK);
    QCOMPARE(QByteArray(buffer, 2), QByteArray("ll"));
    OleStream* clone = stream;
    QCOMPARE(stream->Clone(&clone), ole::E_NOTIMPL);
    QCOMPARE(clone, nullptr);
    QCOMPARE(stream->CopyTo(nullptr, 1, nullptr, nullptr), ole::E_NOTIMPL);
    QCOMPARE(stream->Write("x", 1, nullptr), ole::S_OK);
    void* unknown = nullptr;
    QCOMPARE(stream->QueryInterface(ole::iidDataObject(), &unknown), ole::E_NOINTERFACE);
    QCOMPARE(stream->QueryInterface(ole::iidStream(), &unknown), ole::S_OK);
    QCOMPARE(unknown, static_cast<void*>(stream));
    stream->Release();
    stream->Release();
}

// The slot is free only when the clipboard let go of the list and no
// application holds the stream any more.
void tst_KOLEClipboardIStream::theLastReleaseFreesTheSlot()
{
    OleStream* stream = openEntry(1);
    QVERIFY(stream);
    clipboard_.releaseContent();
    QVERIFY(facade_->fileClipboard()->slotInUse(0));
    stream->Release();
    QVERIFY(!facade_->fileClipboard()->slotInUse(0));
}

// The clipboard object is deleted while an application still holds the
// stream: reads get nothing and reach no deleted slot.
void tst_KOLEClipboardIStream::aStreamOutlivingItsClipboardReadsNothing()
{
    OleStream* stream = openEntry(1);
    QVERIFY(stream);
    clipboard_.releaseContent();
    facade_.reset();
    QCOMPARE(stream->Seek(0, ole::STREAM_SEEK_CUR, nullptr), ole::S_OK);
    char buffer[8];
    std::uint32_t read = 5;
    QCOMPARE(stream->Read(buffer, sizeof buffer, &read), ole::S_FALSE);
    QCOMPARE(read, 0u);
    QCOMPARE(slots_.requests.size(), 0);
    stream->Release();
}

KBAY_TEST_MAIN(tst_KOLEClipboardIStream)
#include "tst_KOLEClipboardIStream.moc"

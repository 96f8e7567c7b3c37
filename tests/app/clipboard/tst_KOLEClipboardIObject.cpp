#include "ClipboardTestSlots.h"
#include "ClipboardTestTree.h"
#include "FakeClock.h"
#include "FakeOleClipboard.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardIObject.h"
#include "OleFileGroupDescriptor.h"
#include "OleFormatEnumerator.h"
#include "OleStream.h"

#include "TestMain.h"

#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

// The data object of a peer's list on the clipboard: its formats, the file
// group descriptor's bytes, and how "FileContents" hands out the one stream.
class tst_KOLEClipboardIObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void descriptorOfAFolderWithTwoFiles();
    void findFormatEtcComparesFormatKindAndAspect();
    void fileContentsSelectsTheEntryByIndex_data();
    void fileContentsSelectsTheEntryByIndex();
    void theStreamIsRefusedWhileHeld();
    void enumeratesTheStoredFormatsForGetOnly();
    void aFourthListIsRefusedWhileThreeAreHeld();
    void aLockedClipboardIsTriedTenTimes();
    void anEmptyAddressPlacesNothing();
    void slotsWhoseServerDoesNotBeginAreDropped();

private:
    static ole::FormatEtc format(const char* name, std::uint32_t tymed, std::int32_t index = -1);
    OleDataObject* place(const KClipboardFiles& files);

    FakeOleClipboard clipboard_;
    FakeClock clock_;
    ClipboardTestSlots slots_;
    std::unique_ptr<KOLEClipboardDll4Qt> facade_;
};

void tst_KOLEClipboardIObject::initTestCase()
{
    useOwnCacheFolder();
}

void tst_KOLEClipboardIObject::init()
{
    clipboard_.reset();
    OleClipboard::install(&clipboard_);
    Clock::install(&clock_);
    facade_ = std::make_unique<KOLEClipboardDll4Qt>(KOLEClipboardEndpoints(), &slots_);
}

void tst_KOLEClipboardIObject::cleanup()
{
    clipboard_.releaseContent();
    facade_.reset();
    OleClipboard::install(nullptr);
    Clock::install(nullptr);
}

ole::FormatEtc tst_KOLEClipboardIObject::format(const char* name, std::uint32_t tymed, std::int32_t index)
{
    ole::FormatEtc format;
    format.cfFormat = ole::registerClipboardFormat(QLatin1String(name));
    format.tymed = tymed;
    format.lindex = index;
    return format;
}

OleDataObject* tst_KOLEClipboardIObject::place(const KClipboardFiles& files)
{
    if (!facade_->setFilesFromPeer(files, QStringLiteral("192.0.2.7")))
        return nullptr;
    return clipboard_.content();
}

// Golden bytes: count 3, then per entry flags 0x407C, attributes, times, size
// and the name (the folder's bare, a file's own relative path, "/" and name).
// Catches a wrong record size, offset, byte order or name.
void tst_KOLEClipboardIObject::descriptorOfAFolderWithTwoFiles()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles();
    OleDataObject* object = place(files);
    QVERIFY(object);
    ole::FormatEtc request = format("FileGroupDescriptorW", ole::TYMED_HGLOBAL);
    ole::StgMedium medium;
    QCOMPARE(object->GetData(&request, &medium), ole::S_OK);
    QCOMPARE(medium.tymed, ole::TYMED_HGLOBAL);
    const QByteArray bytes = medium.hGlobal->bytes;
    ole::releaseStgMedium(&medium);

    QCOMPARE(bytes.size(), 4 + 592 * 3);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData()), 3u);
    const char* folder = bytes.constData() + 4;
    const char* a = folder + 592;
    const char* b = a + 592;
    QCOMPARE(QByteArray(folder, 72).toHex(),
             (QByteArray::fromHex("7c400000") + QByteArray(32, '\0') + QByteArray::fromHex("10000000")
              + QByteArray(folder + 40, 24) + QByteArray(8, '\0'))
                 .toHex());
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(folder + 72)), QStringLiteral("D"));
    QCOMPARE(qFromLittleEndian<quint32>(a + 36), 0x80u);
    QCOMPARE(qFromLittleEndian<quint32>(a + 64), 0u);
    QCOMPARE(qFromLittleEndian<quint32>(a + 68), 5u);
    QCOMPARE(qFromLittleEndian<quint64>(a + 56), files.list.at(1).findData.ftLastWriteTime.value());
    QCOMPARE(qFromLittleEndian<quint64>(a + 40), files.list.at(1).findData.ftCreationTime.value());
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(a + 72)), QStringLiteral("/D/a.txt"));
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(b + 72)), QStringLiteral("/D/b.bin"));
    QCOMPARE(qFromLittleEndian<quint32>(b + 68), 3u);
    // The name field is zero after the name, up to its 520 bytes.
    QCOMPARE(QByteArray(a + 72 + 2 * 8, 520 - 16), QByteArray(520 - 16, '\0'));

    // The three flags of the shell's copy.
    for (const char* name : {"AsyncFlag", "UIDisplayed", "Preferred DropEffect"}) {
        ole::FormatEtc flag = format(name, ole::TYMED_HGLOBAL);
        ole::StgMedium value;
        QCOMPARE(object->GetData(&flag, &value), ole::S_OK);
        QCOMPARE(value.hGlobal->bytes, QByteArray::fromHex("01000000"));
        ole::releaseStgMedium(&value);
    }
}

// Catches a match that compares the index (every file request would fail) or
// ignores the medium kind or aspect.
void tst_KOLEClipboardIObject::findFormatEtcComparesFormatKindAndAspect()
{
    ClipboardTestTree tree;
    auto* object = static_cast<KOLEClipboardIObject*>(place(tree.folderWithTwoFiles()));
    QVERIFY(object);
    ole::FormatEtc descriptor = format("FileGroupDescriptorW", ole::TYMED_HGLOBAL | ole::TYMED_ISTREAM, 5);
    QCOMPARE(object->FindFormatEtc(&descriptor), 0);
    ole::FormatEtc contents = format("FileContents", ole::TYMED_ISTREAM, 2);
    QCOMPARE(object->FindFormatEtc(&contents), 4);
    contents.tymed = ole::TYMED_HGLOBAL;
    QCOMPARE(object->FindFormatEtc(&contents), -1);
    QCOMPARE(object->QueryGetData(&contents), ole::DV_E_FORMATETC);
    contents.tymed = ole::TYMED_ISTREAM;
    contents.dwAspect = 4;
    QCOMPARE(object->FindFormatEtc(&contents), -1);
    QCOMPARE(object->FindFormatEtc(nullptr), -1);
    QCOMPARE(object->QueryGetData(nullptr), ole::E_INVALIDARG);
    ole::FormatEtc unknown = format("Shell IDList Array", ole::TYMED_HGLOBAL);
    ole::StgMedium medium;
    QCOMPARE(object->GetData(&unknown, &medium), ole::DV_E_FORMATETC);
    QCOMPARE(object->GetData(&descriptor, nullptr), ole::E_INVALIDARG);
    void* asStream = nullptr;
    QCOMPARE(object->QueryInterface(ole::iidStream(), &asStream), ole::E_NOINTERFACE);
    QCOMPARE(asStream, nullptr);
    QCOMPARE(object->QueryInterface(ole::iidDataObject(), nullptr), ole::E_POINTER);
}

void tst_KOLEClipboardIObject::fileContentsSelectsTheEntryByIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("entry");
    QTest::newRow("third") << 2 << ole::S_OK << 2;
    QTest::newRow("past the end") << 3 << ole::DV_E_LINDEX << -1;
    QTest::newRow("-1 is the first") << -1 << ole::S_OK << 0;
    QTest::newRow("0xFFFF is the first") << 0xFFFF << ole::S_OK << 0;
}

// Catches an index taken as signed (-1 refused), an off-by-one at the end, and
// a refused request that still hands out the stream.
void tst_KOLEClipboardIObject::fileContentsSelectsTheEntryByIndex()
{
    QFETCH(int, index);
    QFETCH(int, result);
    QFETCH(int, entry);
    ClipboardTestTree tree;
    OleDataObject* object = place(tree.folderWithTwoFiles());
    QVERIFY(object);
    ole::FormatEtc request = format("FileContents", ole::TYMED_ISTREAM, index);
    ole::StgMedium medium;
    QCOMPARE(object->GetData(&request, &medium), result);
    if (entry < 0) {
        QCOMPARE(medium.tymed, ole::TYMED_NULL);
        QCOMPARE(medium.pstm, nullptr);
        return;
    }
    QVERIFY(medium.pstm);
    // A restart and a read ask the owner for the chosen entry's path.
    medium.pstm->Seek(0, ole::STREAM_SEEK_CUR, nullptr);
    char buffer[16];
    std::uint32_t read = 0;
    medium.pstm->Read(buffer, sizeof buffer, &read);
    const QStringList paths{tree.path("D"), tree.path("D/a.txt"), tree.path("D/b.bin")};
    QCOMPARE(slots_.requests.last(), QStringLiteral("34333 ") + paths.at(entry));
    ole::releaseStgMedium(&medium);
}

// One file at a time: while a consumer holds the stream a second request gets
// S_FALSE and no stream; after its release the next file is given out.
void tst_KOLEClipboardIObject::theStreamIsRefusedWhileHeld()
{
    ClipboardTestTree tree;
    OleDataObject* object = place(tree.folderWithTwoFiles());
    QVERIFY(object);
    ole::FormatEtc first = format("FileContents", ole::TYMED_ISTREAM, 1);
    ole::StgMedium held;
    QCOMPARE(object->GetData(&first, &held), ole::S_OK);
    ole::FormatEtc second = format("FileContents", ole::TYMED_ISTREAM, 2);
    ole::StgMedium refused;
    QCOMPARE(object->GetData(&second, &refused), ole::S_FALSE);
    QCOMPARE(refused.pstm, nullptr);
    ole::releaseStgMedium(&held);
    ole::StgMedium next;
    QCOMPARE(object->GetData(&second, &next), ole::S_OK);
    ole::releaseStgMedium(&next);
}

// Catches an enumerator missing a format or out of order, and one given out for
// the set direction.
void tst_KOLEClipboardIObject::enumeratesTheStoredFormatsForGetOnly()
{
    ClipboardTestTree tree;
    OleDataObject* object = place(tree.folderWithTwoFiles());
    QVERIFY(object);
    OleFormatEnumerator* enumerator = nullptr;
    QCOMPARE(object->EnumFormatEtc(ole::DATADIR_SET, &enumerator), ole::E_NOTIMPL);
    QCOMPARE(object->EnumFormatEtc(ole::DATADIR_GET, nullptr), ole::E_INVALIDARG);
    QCOMPARE(object->EnumFormatEtc(ole::DATADIR_GET, &enumerator), ole::S_OK);
    ole::FormatEtc formats[6];
    std::uint32_t fetched = 0;
    QCOMPARE(enumerator->Next(6, formats, &fetched), ole::S_FALSE);
    QCOMPARE(fetched, 5u);
    QStringList names;
    for (std::uint32_t i = 0; i < fetched; ++i)
        names << ole::clipboardFormatName(formats[i].cfFormat);
    QCOMPARE(names, QStringList({"FileGroupDescriptorW", "AsyncFlag", "UIDisplayed", "Preferred DropEffect",
                                 "FileContents"}));
    QCOMPARE(formats[4].tymed, ole::TYMED_ISTREAM);
    QCOMPARE(formats[4].lindex, -1);
    enumerator->Release();
    QCOMPARE(object->GetDataHere(nullptr, nullptr), ole::E_NOTIMPL);
    QCOMPARE(object->DAdvise(nullptr, 0, nullptr, nullptr), ole::E_NOTIMPL);
}

// Three slots: with every earlier stream held by an application the fourth
// list is refused and the clipboard keeps the third; once one stream is let go
// its slot takes the next list.
void tst_KOLEClipboardIObject::aFourthListIsRefusedWhileThreeAreHeld()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles();
    QList<ole::StgMedium> held;
    OleDataObject* third = nullptr;
    for (int list = 0; list < 3; ++list) {
        OleDataObject* object = place(files);
        QVERIFY2(object, qPrintable(QStringLiteral("list %1").arg(list)));
        ole::FormatEtc request = format("FileContents", ole::TYMED_ISTREAM, 1);
        ole::StgMedium medium;
        QCOMPARE(object->GetData(&request, &medium), ole::S_OK);
        held.append(medium);
        third = object;
    }
    KOLEClipboardDll4QtPrivate* receive = facade_->fileClipboard();
    QVERIFY(receive->slotInUse(0) && receive->slotInUse(1) && receive->slotInUse(2));
    QVERIFY(!facade_->setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    QCOMPARE(clipboard_.content(), third);

    ole::releaseStgMedium(&held[0]);
    QVERIFY(!receive->slotInUse(0));
    QVERIFY(facade_->setFilesFromPeer(files, QStringLiteral("192.0.2.7")));
    QVERIFY(receive->slotInUse(0));
    ole::releaseStgMedium(&held[1]);
    ole::releaseStgMedium(&held[2]);
}

// Another program holds the clipboard: ten calls 200 ms apart, then the data
// object goes and its slot is free again; the call still answers true.
void tst_KOLEClipboardIObject::aLockedClipboardIsTriedTenTimes()
{
    ClipboardTestTree tree;
    clipboard_.lockFor(100);
    clock_.resetWaits();
    QVERIFY(facade_->setFilesFromPeer(tree.folderWithTwoFiles(), QStringLiteral("192.0.2.7")));
    QCOMPARE(clipboard_.setCalls(), 10);
    QCOMPARE(clock_.waitedUs(), qint64(10) * 200 * 1000);
    QCOMPARE(clipboard_.content(), nullptr);
    QVERIFY(!facade_->fileClipboard()->slotInUse(0));

    clipboard_.lockFor(2);
    QVERIFY(facade_->setFilesFromPeer(tree.folderWithTwoFiles(), QStringLiteral("192.0.2.7")));
    QCOMPARE(clipboard_.setCalls(), 13);
    QVERIFY(clipboard_.content());
    QVERIFY(facade_->fileClipboard()->slotInUse(0));
    QCOMPARE(slots_.remotes.last(), QStringLiteral("34333 192.0.2.7:33333"));
}

// No address, nothing placed, but the list is kept; a later list replaces it.
void tst_KOLEClipboardIObject::anEmptyAddressPlacesNothing()
{
    ClipboardTestTree tree;
    const KClipboardFiles files = tree.folderWithTwoFiles();
    QVERIFY(!facade_->setFilesFromPeer(files, QString()));
    QCOMPARE(clipboard_.setCalls(), 0);
    QCOMPARE(facade_->fileClipboard()->lastFiles().list.size(), 3);
    KClipboardFiles other;
    other.basePath = QStringLiteral("/elsewhere");
    QVERIFY(!facade_->setFiles(other));
    QTRY_COMPARE_WITH_TIMEOUT(facade_->fileClipboard()->lastFiles().basePath, QStringLiteral("/elsewhere"), 60000);
    QCOMPARE(clipboard_.setCalls(), 0);
}

// A slot whose file port is taken is not kept; the next slot serves.
void tst_KOLEClipboardIObject::slotsWhoseServerDoesNotBeginAreDropped()
{
    facade_.reset();
    slots_.refusedPorts = {34333};
    facade_ = std::make_unique<KOLEClipboardDll4Qt>(KOLEClipboardEndpoints(), &slots_);
    slots_.refusedPorts.clear();
    QCOMPARE(facade_->fileClipboard()->receiveSlotCount(), 2);
    ClipboardTestTree tree;
    QVERIFY(place(tree.folderWithTwoFiles()));
    QCOMPARE(slots_.remotes.last(), QStringLiteral("34334 192.0.2.7:33333"));

    KOLEClipboardDll4Qt noServers(KOLEClipboardEndpoints(), nullptr);
    QCOMPARE(noServers.fileClipboard()->receiveSlotCount(), 0);
    QVERIFY(!noServers.setFilesFromPeer(tree.folderWithTwoFiles(), QStringLiteral("192.0.2.7")));
}

KBAY_TEST_MAIN(tst_KOLEClipboardIObject)
#include "tst_KOLEClipboardIObject.moc"

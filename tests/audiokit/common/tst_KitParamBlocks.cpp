// The kit's parameter blocks and shared mappings: the equaliser's filters, the
// packet's CRC, the shared block's clamped reads and writes, the two creators
// of the kit's mapping, a reader in a second process, and the blocks a reader
// must not trust; on the fake and on the system's POSIX shared memory.

#include "ChildProcess.h"
#include "FakeSharedMemory.h"
#include "KitCrc32.h"
#include "KitEqualizer.h"
#include "KitParamPacket.h"
#include "KitSecurityAttributes.h"
#include "PosixSharedMemory.h"
#include "SharedBlock.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString uniqueName()
{
    return QStringLiteral("Global\\{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// A block another program made on the system: `size` bytes with the size word
// `claimed` and the given mode.
bool makeSystemBlock(const QString& name, int size, quint32 claimed, mode_t mode)
{
    const QByteArray object = PosixSharedMemory::objectName(name);
    const int fd = shm_open(object.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    bool made = ftruncate(fd, off_t(size)) == 0 && fchmod(fd, mode) == 0;
    unsigned char word[4];
    qToLittleEndian(claimed, word);
    made = made && pwrite(fd, word, 4, 0) == 4;
    close(fd);
    return made;
}

// The default bands with one gain set.
QByteArray bandWithGain(int band, float gain)
{
    QByteArray bands(KitEqualizer::Bands * KitEqBand::Size, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(bands.data());
    KitEqualizer::LoadDefaultEqBands(bytes);
    KitEqualizer::putFloat(bytes + band * KitEqBand::Size + KitEqBand::Gain, gain);
    return bands.mid(band * KitEqBand::Size, KitEqBand::Size);
}

} // namespace

class tst_KitParamBlocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zeroGainIsIdentity();
    void peakingFilterMatchesReference();
    void bandGainsFillTheRecord();
    void everyBitFlipFailsTheCrc();
    void clampedWritesAndReads_data();
    void clampedWritesAndReads();
    void twoCreatorsShareTheMapping_data();
    void twoCreatorsShareTheMapping();
    void secondProcessReads();
    void untrustedBlocks_data();
    void untrustedBlocks();
    void securityAttributes();
};

void tst_KitParamBlocks::initTestCase()
{
    // A test run as root works for root: its own objects are the served
    // user's (SUDO_UID names the user that sudo serves).
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
}

// Fault caught: a flat band that still colours the sound (rounding through the
// formula instead of the identity).
void tst_KitParamBlocks::zeroGainIsIdentity()
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (int band = 0; band < KitEqualizer::Bands; ++band) {
            const QByteArray record = bandWithGain(band, 0.0f);
            const KitBiquad q =
                KitEqualizer::ComputePeakingBiquad(reinterpret_cast<const unsigned char*>(record.constData()), rate);
            QCOMPARE(q.b0, 1.0f);
            QCOMPARE(q.b1, 0.0f);
            QCOMPARE(q.b2, 0.0f);
            QCOMPARE(q.a1, 0.0f);
            QCOMPARE(q.a2, 0.0f);
        }
    }
}

// Fault caught: a wrong gain law (A from dB/40), Q or normalisation in the
// single-precision filter.
void tst_KitParamBlocks::peakingFilterMatchesReference()
{
    const QByteArray record = bandWithGain(5, 6.0f);
    const KitBiquad q =
        KitEqualizer::ComputePeakingBiquad(reinterpret_cast<const unsigned char*>(record.constData()), 48000.0f);
    const double a = std::pow(10.0, 6.0 / 40.0);
    const double w0 = 2.0 * M_PI * 1000.0 / 48000.0;
    const double alpha = std::sin(w0) / (2.0 * (1000.0 / 670.0));
    const double a0 = 1.0 + alpha / a;
    const double reference[5] = {-2.0 * std::cos(w0) / a0, (1.0 - alpha / a) / a0, (1.0 + alpha * a) / a0,
                                 -2.0 * std::cos(w0) / a0, (1.0 - alpha * a) / a0};
    const float computed[5] = {q.a1, q.a2, q.b0, q.b1, q.b2};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(std::fabs(double(computed[i]) - reference[i]) < 1e-5, qPrintable(QString::number(i)));
    QCOMPARE(q.a1, q.b1);
    QVERIFY(q.b0 > 1.0f);
}

// Fault caught: gains put into the wrong band, filters computed at another
// rate than the block's, or bytes of the header touched.
void tst_KitParamBlocks::bandGainsFillTheRecord()
{
    QByteArray record(KitDeviceRecord::Size, '\x11');
    auto* bytes = reinterpret_cast<unsigned char*>(record.data());
    qToLittleEndian<quint32>(48000, bytes + KitParamPacket::Processing + KitProcessingBlock::SampleRate);
    const unsigned char gains[KitEqGains::Size] = {0, 0, 0, 0, 0, 6, 0, 0, 0, 0xF4};
    KitEqualizer::SetEqBandGains(bytes, gains);
    const unsigned char* processing = bytes + KitParamPacket::Processing;
    const unsigned char* band9 = processing + KitProcessingBlock::Bands + 9 * KitEqBand::Size;
    QCOMPARE(KitEqualizer::floatAt(band9 + KitEqBand::Gain), -12.0f);
    QCOMPARE(KitEqualizer::floatAt(band9 + KitEqBand::Frequency), 16000.0f);
    const QByteArray reference = bandWithGain(5, 6.0f);
    const KitBiquad expected =
        KitEqualizer::ComputePeakingBiquad(reinterpret_cast<const unsigned char*>(reference.constData()), 48000.0f);
    const KitBiquad stored = KitEqualizer::biquadAt(processing + KitProcessingBlock::Biquads + 5 * KitBiquad::Size);
    QCOMPARE(stored.b0, expected.b0);
    QCOMPARE(stored.a2, expected.a2);
    QCOMPARE(KitEqualizer::biquadAt(processing + KitProcessingBlock::Biquads).b0, 1.0f);
    QCOMPARE(record.left(KitParamPacket::Processing), QByteArray(KitParamPacket::Processing, '\x11'));
    QCOMPARE(record.mid(KitParamPacket::Reserved, 20), QByteArray(20, '\x11'));
}

// Fault caught: a torn or damaged packet that the bridge would take.
void tst_KitParamBlocks::everyBitFlipFailsTheCrc()
{
    QByteArray packet(KitParamPacket::Size, '\0');
    for (int i = 0; i < KitParamPacket::Checksum; ++i)
        packet[i] = char(i * 7 + 3);
    auto* bytes = reinterpret_cast<unsigned char*>(packet.data());
    qToLittleEndian(KitCrc32::Update(KitCrc32::Seed, bytes, KitParamPacket::Checksum), bytes + KitParamPacket::Checksum);
    QVERIFY(KitCrc32::PacketChecks(bytes, KitParamPacket::Size));
    QCOMPARE(KitCrc32::Update(0x1234u, nullptr, 10), 0x1234u);
    for (int bit = 0; bit < KitParamPacket::Size * 8; ++bit) {
        bytes[bit / 8] ^= quint8(1u << (bit % 8));
        QVERIFY2(!KitCrc32::PacketChecks(bytes, KitParamPacket::Size), qPrintable(QString::number(bit)));
        bytes[bit / 8] ^= quint8(1u << (bit % 8));
    }
}

void tst_KitParamBlocks::clampedWritesAndReads_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("at");
    QTest::newRow("cut at the end") << 600 << 100 << 7 << 600;
    QTest::newRow("at the end") << 607 << 1 << 0 << -1;
    QTest::newRow("inside") << 10 << 5 << 5 << 10;
    QTest::newRow("from the end") << -7 << 100 << 7 << 600;
    QTest::newRow("from the end, shorter") << -7 << 3 << 3 << 600;
    QTest::newRow("whole block back") << -607 << 700 << 0 << -1;
    QTest::newRow("last from the end") << -606 << 1 << 1 << 1;
    QTest::newRow("nothing") << 0 << 0 << 0 << -1;
}

// Fault caught: a write past the data area (600 + 100 on 607 bytes), an offset
// from the end read the wrong way, or a read longer than the caller's buffer.
void tst_KitParamBlocks::clampedWritesAndReads()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(int, copied);
    QFETCH(int, at);
    FakeSharedMemory memory;
    SharedMemory::install(&memory);
    const auto restore = qScopeGuard([] { SharedMemory::install(nullptr); });
    const QString name = uniqueName();
    SharedBlock block;
    QCOMPARE(block.Create(607 + 4, name), 1);
    QCOMPARE(block.capacity(), 607);
    QVERIFY(!block.DataAt(607));
    QVERIFY(!block.DataAt(-607));
    QCOMPARE(block.DataAt(-1), block.DataAt(606));
    const QByteArray source(700, '\x7E');
    QCOMPARE(block.Write(source.constData(), offset, length), copied);
    const QByteArray contents = memory.contents(name);
    QCOMPARE(contents.size(), 611);
    QCOMPARE(contents.count('\x7E'), copied);
    if (at >= 0)
        QCOMPARE(contents.at(4 + at), '\x7E');
    // A reader's copy: clamped the same way, never past its buffer, and it
    // never writes.
    SharedBlock reader;
    QVERIFY(reader.OpenExisting(611, name));
    QCOMPARE(reader.capacity(), 607);
    char into[16];
    std::memset(into, 0, sizeof into);
    QCOMPARE(reader.Read(into, -7, 4), 4);
    QCOMPARE(reader.Read(into, 607, 4), 0);
    QCOMPARE(reader.Write(source.constData(), 0, 4), 0);
    QCOMPARE(memory.contents(name), contents);
    QCOMPARE(block.Read(into, 0, 4), 0);
}

void tst_KitParamBlocks::twoCreatorsShareTheMapping_data()
{
    QTest::addColumn<bool>("posix");
    QTest::newRow("fake") << false;
    QTest::newRow("posix") << true;
}

// Fault caught: the library's block (8,188 bytes) refused, or the bridge's
// 8,192-byte mapping shrunk under it, when both create the kit's mapping.
void tst_KitParamBlocks::twoCreatorsShareTheMapping()
{
    QFETCH(bool, posix);
    FakeSharedMemory fake;
    SharedMemory::install(posix ? nullptr : &fake);
    const auto restore = qScopeGuard([] { SharedMemory::install(nullptr); });
    const QString name = uniqueName();
    const auto removeLeft = qScopeGuard([&] { shm_unlink(PosixSharedMemory::objectName(name).constData()); });
    SharedBlock bridge;
    SharedBlock library;
    QCOMPARE(bridge.Create(ApoParamMapping::BridgeSize, name, true), 1);
    QCOMPARE(bridge.capacity(), 8188);
    QCOMPARE(qFromLittleEndian<quint32>(bridge.DataAt(0) - 4), 8188u);
    QCOMPARE(library.Create(ApoParamMapping::LibrarySize, name, true), 1);
    QCOMPARE(library.capacity(), 8184);
    QCOMPARE(qFromLittleEndian<quint32>(bridge.DataAt(0) - 4), 8184u);
    const char flag = 1;
    QCOMPARE(bridge.Write(&flag, ApoParamMapping::DevicePresent, 1), 1);
    QCOMPARE(*library.DataAt(ApoParamMapping::DevicePresent), quint8(1));
    QCOMPARE(library.Write("\x05", 8183, 1), 1);
    QCOMPARE(*bridge.DataAt(8183), quint8(5));
    SharedMemory::Status status;
    auto reader = SharedMemory::current().openReadOnly(name, &status);
    QVERIFY(reader);
    QCOMPARE(reader->size(), 8192);
    QCOMPARE(reader->owner().mode, 0600u);
}

// Fault caught: a size word another process cannot read (the packet's
// mapping as the bridge sees it).
void tst_KitParamBlocks::secondProcessReads()
{
    const QString name = uniqueName();
    SharedBlock block;
    QCOMPARE(block.Create(KitParamPacket::MappingSize, name, false), 1);
    QCOMPARE(block.Write("\x42", 0, 1), 1);
    const int code = ChildProcess::exitCodeOf([&name] {
        SharedBlock reader;
        if (!reader.OpenExisting(KitParamPacket::MappingSize, name))
            return 1;
        char first = 0;
        return reader.capacity() == 8184 && reader.Read(&first, 0, 1) == 1 && first == 0x42 ? 0 : 2;
    });
    QCOMPARE(code, 0);
}

void tst_KitParamBlocks::untrustedBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("claimed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("capacity");
    QTest::newRow("the bridge asks more than there is") << 8188 << 8184u << 0600 << true << 8184;
    QTest::newRow("size word beyond the object") << 8188 << 0x7FFFFFF0u << 0600 << true << 8184;
    QTest::newRow("anybody may write it") << 8188 << 8184u << 0666 << false << 0;
    QTest::newRow("its group may write it") << 8188 << 8184u << 0620 << false << 0;
    QTest::newRow("others may read it") << 8188 << 8184u << 0644 << true << 8184;
    QTest::newRow("shorter than its size word") << 3 << 8184u << 0600 << false << 0;
}

// Fault caught: a reader that trusts the creator's size word past the
// object's end, or bytes that anybody could have written.
void tst_KitParamBlocks::untrustedBlocks()
{
    QFETCH(int, size);
    QFETCH(quint32, claimed);
    QFETCH(int, mode);
    QFETCH(bool, opened);
    QFETCH(int, capacity);
    const QString name = uniqueName();
    const auto removeLeft = qScopeGuard([&] { shm_unlink(PosixSharedMemory::objectName(name).constData()); });
    QVERIFY(makeSystemBlock(name, std::max(size, 4), claimed, mode_t(mode)));
    if (size < 4)
        QVERIFY(truncate(("/dev/shm" + PosixSharedMemory::objectName(name)).constData(), size) == 0);
    if (mode & 022)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gives no mapping: it belongs to user \\d+ with mode"));
    SharedBlock reader;
    QCOMPARE(reader.OpenExisting(8192, name), opened);
    QCOMPARE(reader.IsOpened(), opened);
    QCOMPARE(reader.capacity(), capacity);
    if (opened) {
        QCOMPARE(reader.mappedSize(), size);
        char last = 1;
        QCOMPARE(reader.Read(&last, -1, 1), 1);
        QVERIFY(!reader.DataAt(capacity));
    }
    // A second refusal of the same name is not logged again.
    SharedBlock again;
    QCOMPARE(again.OpenExisting(8192, name), opened);
    // Nothing that others may write is adopted by a creator either.
    if (mode & 022) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not used: other users may write it"));
        SharedBlock creator;
        QCOMPARE(creator.Create(8188, name, false), 0);
    }
}

// Fault caught: the mapping made for nobody in particular, or a service entry
// in the record when the service gets no access.
void tst_KitParamBlocks::securityAttributes()
{
    KitSecurityAttributes attributes;
    QCOMPARE(MakeKitSecurityAttributes(&attributes, KitSectionAllAccess, 0), 1);
    QCOMPARE(attributes.length, 24);
    QVERIFY(!attributes.inheritHandle);
    QCOMPARE(attributes.entries.size(), 1);
    QCOMPARE(attributes.entries.first().trustee, KitSecurityAttributes::Trustee::User);
    QCOMPARE(attributes.entries.first().accessMask, KitSectionAllAccess);
    QCOMPARE(attributes.mode, 0600u);
    QCOMPARE(MakeKitSecurityAttributes(&attributes, KitMutexAllAccess, KitMutexSyncAccess), 1);
    QCOMPARE(attributes.entries.size(), 2);
    QCOMPARE(attributes.entries.at(1).accessMask, KitMutexSyncAccess);
    if (geteuid() == 0) {
        // Root that serves nobody makes nothing for nobody.
        const QByteArray saved = qgetenv("SUDO_UID");
        qunsetenv("SUDO_UID");
        qunsetenv("PKEXEC_UID");
        QCOMPARE(MakeKitSecurityAttributes(&attributes, KitSectionAllAccess, KitSectionAllAccess), -1);
        SharedBlock block;
        QCOMPARE(block.Create(8188, uniqueName(), true), -1);
        QVERIFY(!block.IsCreated());
        qputenv("PKEXEC_UID", "1000");
        QCOMPARE(MakeKitSecurityAttributes(&attributes, KitSectionAllAccess, 0), 1);
        QCOMPARE(attributes.ownerId, 1000u);
        qunsetenv("PKEXEC_UID");
        qputenv("SUDO_UID", saved);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_KitParamBlocks)
#include "tst_KitParamBlocks.moc"

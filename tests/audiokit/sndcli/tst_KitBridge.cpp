// The kit's parameter bridge on the fake clock over the system's shared
// memory: what it writes into the plug-in's mapping for each packet, the
// device-present byte, the packet objects it never reads, and its bounded
// filters.

#include "BridgeRig.h"
#include "KitProcess.h"
#include "KitRegistry.h"
#include "KitStoredBlocks.h"
#include "PosixSharedMemory.h"
#include "TestMain.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using Writes = std::vector<KitBridge::Write>;
Q_DECLARE_METATYPE(Writes)

namespace {
using P = KitProcessingBlock;

// The processing block as the plug-in sees it.
QByteArray apoProcessing(BridgeRig& rig)
{
    return rig.apoBytes(ApoParamMapping::Processing, P::Size);
}

KitBiquad biquadIn(const QByteArray& block, int band)
{
    return KitEqualizer::biquadAt(reinterpret_cast<const unsigned char*>(block.constData()) + P::Biquads
                                  + band * KitBiquad::Size);
}

// A packet object made by hand: `size` bytes, its size word, its mode.
void makePacketObject(int size, quint32 sizeWord, mode_t mode, uid_t owner, const unsigned char* packet)
{
    const QByteArray name = PosixSharedMemory::objectName(KitBridge::BridgeMappingName);
    shm_unlink(name.constData());
    const int fd = shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(ftruncate(fd, size), 0);
    void* view = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    QVERIFY(view != MAP_FAILED);
    qToLittleEndian<quint32>(sizeWord, view);
    std::memcpy(static_cast<unsigned char*>(view) + 4, packet, size_t(qMin(size - 4, KitParamPacket::Size)));
    munmap(view, size_t(size));
    QCOMPARE(fchmod(fd, mode), 0);
    if (owner != geteuid())
        QCOMPARE(fchown(fd, owner, owner), 0);
    close(fd);
}
} // namespace

class tst_KitBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeLog_data();
    void writeLog();
    void devicePresent_data();
    void devicePresent();
    void packetObjectsNeverRead_data();
    void packetObjectsNeverRead();
    void emptyStoredBandsGetTheirDefaults();
    void unusableRateKeepsTheFilters();
};

void tst_KitBridge::initTestCase()
{
    // As root, the served user is the one sudo would name: root itself here.
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
}

void tst_KitBridge::writeLog_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Writes>("expected");
    QTest::newRow("identical packet") << "none" << Writes{};
    QTest::newRow("volume") << "volume" << Writes{{32, 35}};
    QTest::newRow("gain 3") << "gain3" << Writes{{32, 575}};
    QTest::newRow("rate alone") << "rate" << Writes{{32, 35}};
    QTest::newRow("header") << "header" << Writes{{0, 32}};
    QTest::newRow("bad CRC") << "badcrc" << Writes{};
    QTest::newRow("torn packet") << "torn" << Writes{};
}

// Fault caught: a bridge that writes more than changed (the plug-in rereads a
// whole block for a volume step), forwards a packet before it synced, recomputes
// the filters on a rate change, or passes a broken packet on.
void tst_KitBridge::writeLog()
{
    QFETCH(QString, change);
    QFETCH(Writes, expected);
    BridgeRig rig;
    KitBridge bridge;
    bridge.initialise();
    bridge.clearWrites();

    rig.publish();
    bridge.poll();
    QVERIFY(bridge.synced());
    // The first valid packet writes nothing, the next (even the same) the header.
    QCOMPARE(bridge.writes(), Writes{});
    bridge.poll();
    QCOMPARE(bridge.writes(), (Writes{{0, 32}}));
    bridge.clearWrites();
    const QByteArray before = apoProcessing(rig);

    if (change == QLatin1String("volume")) {
        rig.head()[P::MainVolume] = 55;
    } else if (change == QLatin1String("gain3")) {
        rig.setGain(3, -6);
    } else if (change == QLatin1String("rate")) {
        qToLittleEndian<qint32>(44100, rig.head() + P::SampleRate);
    } else if (change == QLatin1String("header")) {
        rig.packet[KitHeaderBlock::EncOn] = 1;
    }
    if (change == QLatin1String("badcrc")) {
        rig.head()[P::MainVolume] = 55;
        rig.publish(false);
    } else if (change == QLatin1String("torn")) {
        // The writer was caught halfway: the new head, the old CRC.
        rig.head()[P::MainVolume] = 55;
        rig.writer.Write(rig.packet, 0, 400);
    } else {
        rig.publish();
    }
    bridge.poll();
    QCOMPARE(bridge.writes(), expected);

    const QByteArray after = apoProcessing(rig);
    if (change == QLatin1String("volume"))
        QCOMPARE(int(uchar(after[P::MainVolume])), 55);
    if (change == QLatin1String("gain3")) {
        for (int i = 0; i < P::Size; ++i) {
            const bool inBand3Gain = i >= P::Bands + 3 * KitEqBand::Size + KitEqBand::Gain
                && i < P::Bands + 3 * KitEqBand::Size + KitEqBand::Gain + 4;
            const bool inBiquad3 = i >= P::Biquads + 3 * KitBiquad::Size && i < P::Biquads + 4 * KitBiquad::Size;
            if (!inBand3Gain && !inBiquad3)
                QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("byte %1 changed").arg(i)));
        }
        QVERIFY(biquadIn(after, 3).b0 != biquadIn(before, 3).b0);
    }
    if (change == QLatin1String("rate")) {
        QCOMPARE(qFromLittleEndian<qint32>(after.constData() + P::SampleRate), 44100);
        QCOMPARE(after.mid(P::Biquads), before.mid(P::Biquads));
    }
    if (expected.empty())
        QCOMPARE(after, before);
}

void tst_KitBridge::devicePresent_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("TZ6 on the bus") << true;
    QTest::newRow("no kit device") << false;
}

// Fault caught: a device-present byte that does not follow the bus, or lands
// elsewhere than data offset 607.
void tst_KitBridge::devicePresent()
{
    QFETCH(bool, present);
    BridgeRig rig(present);
    KitBridge bridge;
    bridge.initialise();
    QCOMPARE(rig.apoBytes(ApoParamMapping::DevicePresent, 1), QByteArray(1, present ? '\1' : '\0'));
    QCOMPARE(bridge.writes().back().offset, ApoParamMapping::DevicePresent);
}

void tst_KitBridge::packetObjectsNeverRead_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("sizeWord");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("another owner") << 8188 << 8184u << 0600 << true;
    QTest::newRow("mode 0666") << 8188 << 8184u << 0666 << false;
    QTest::newRow("oversized size word") << 512 << 8184u << 0600 << false;
}

// Fault caught: the bridge trusting a packet object that another user, or
// anyone, could have written, or reading past an object's end because its
// size word says so.
void tst_KitBridge::packetObjectsNeverRead()
{
    QFETCH(int, size);
    QFETCH(quint32, sizeWord);
    QFETCH(int, mode);
    QFETCH(bool, foreign);
    if (foreign && geteuid() != 0)
        QSKIP("an object of another owner needs root to be made");
    BridgeRig rig;
    KitBridge bridge;
    bridge.initialise();
    // The object holds a valid packet, as far as it fits.
    rig.publish();
    rig.writer.Close();
    makePacketObject(size, sizeWord, mode_t(mode), foreign ? 65534 : geteuid(), rig.packet);
    const QByteArray name = PosixSharedMemory::objectName(KitBridge::BridgeMappingName);
    bridge.clearWrites();
    bridge.poll();
    bridge.poll();
    QVERIFY(!bridge.synced());
    QCOMPARE(bridge.writes(), Writes{});
    shm_unlink(name.constData());
}

// Fault caught: the device library's stored block (empty bands, all-zero
// filters) forwarded as it is: all-zero filters pass no sound.
void tst_KitBridge::emptyStoredBandsGetTheirDefaults()
{
    BridgeRig rig;
    unsigned char stored[P::Size] = {};
    qToLittleEndian<qint32>(48000, stored + P::SampleRate);
    KitRegistry::createRegKey(KitProcess::KitKey);
    KitRegistry::writeRegBinary(KitProcess::KitKey, KitStoredBlocks::processingValue(), stored, P::Size);
    unsigned char gains[KitEqGains::Size] = {0, 0, 4};
    KitRegistry::writeRegBinary(KitProcess::KitKey, KitStoredBlocks::gainsValue(), gains, KitEqGains::Size);
    KitBridge bridge;
    bridge.initialise();

    const QByteArray block = apoProcessing(rig);
    unsigned char defaults[KitEqualizer::Bands * KitEqBand::Size];
    KitEqualizer::LoadDefaultEqBands(defaults);
    KitEqualizer::putFloat(defaults + 2 * KitEqBand::Size + KitEqBand::Gain, 4.0f);
    QCOMPARE(block.mid(P::Bands, 10 * KitEqBand::Size),
             QByteArray(reinterpret_cast<const char*>(defaults), 10 * KitEqBand::Size));
    QCOMPARE(biquadIn(block, 0).b0, 1.0f);
    const KitBiquad band2 = KitEqualizer::ComputePeakingBiquad(defaults + 2 * KitEqBand::Size, 48000.0f);
    QCOMPARE(biquadIn(block, 2).b0, band2.b0);
    QCOMPARE(biquadIn(block, 2).a2, band2.a2);
    QVERIFY(biquadIn(block, 2).b0 != 1.0f);
}

// Fault caught: a packet with sample rate 0 (or absurd) turning every filter
// into NaN once a gain changes.
void tst_KitBridge::unusableRateKeepsTheFilters()
{
    BridgeRig rig;
    KitBridge bridge;
    bridge.initialise();
    rig.publish();
    bridge.poll();
    bridge.poll();
    const QByteArray before = apoProcessing(rig);
    int gain = 6;
    for (qint32 rate : {0, 7999, 384001}) {
        qToLittleEndian<qint32>(rate, rig.head() + P::SampleRate);
        rig.setGain(5, gain--);
        rig.publish();
        bridge.clearWrites();
        bridge.poll();
        QCOMPARE(bridge.writes(), (Writes{{32, 35}, {32, 575}}));
        QCOMPARE(apoProcessing(rig).mid(P::Biquads, 10 * KitBiquad::Size),
                 before.mid(P::Biquads, 10 * KitBiquad::Size));
    }
    // A usable rate again: the filters follow the gains at that rate.
    qToLittleEndian<qint32>(96000, rig.head() + P::SampleRate);
    rig.setGain(5, 6);
    rig.publish();
    bridge.poll();
    const QByteArray after = apoProcessing(rig);
    const KitBiquad band5 = KitEqualizer::ComputePeakingBiquad(
        reinterpret_cast<const unsigned char*>(after.constData()) + P::Bands + 5 * KitEqBand::Size, 96000.0f);
    QCOMPARE(biquadIn(after, 5).b1, band5.b1);
    QVERIFY(!std::isnan(biquadIn(after, 5).b0));
}

KBAY_TEST_GUILESS_MAIN(tst_KitBridge)
#include "tst_KitBridge.moc"

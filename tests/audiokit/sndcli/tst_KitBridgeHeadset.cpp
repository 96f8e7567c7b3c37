// End to end on the simulated TZ6: the device library's kit headset publishes
// its packet in the system's shared memory, and the bridge, polling on the fake
// clock, puts the changed filter into the plug-in's mapping.

#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "KitBridge.h"
#include "KitEqualizer.h"
#include "TestMain.h"

#include <QtTest>

#include <unistd.h>

class tst_KitBridgeHeadset : public QObject
{
    Q_OBJECT

private slots:
    void eqChangeReachesThePlugin();
};

// Fault caught: a headset and a bridge that disagree on the packet (its name,
// offsets or CRC), or a bridge that forwards the new gain without its filter.
void tst_KitBridgeHeadset::eqChangeReachesThePlugin()
{
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
    HeadsetRig rig(QStringLiteral("TZ6"));
    SharedMemory::install(nullptr);
    rig.audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.7f);
    HeadPhoneForViroved headset(QStringLiteral("TZ6"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    headset.loadHpSettingInfo();

    KitBridge bridge;
    bridge.initialise();
    bridge.poll();
    QVERIFY(bridge.synced());
    bridge.poll();
    bridge.clearWrites();

    headset.setEqValue(3, -6);
    bridge.poll();
    QCOMPARE(bridge.writes(), (std::vector<KitBridge::Write>{{32, 575}}));

    SharedBlock plugin;
    QVERIFY(plugin.OpenExisting(ApoParamMapping::BridgeSize));
    unsigned char block[KitProcessingBlock::Size] = {};
    QCOMPARE(plugin.Read(block, ApoParamMapping::Processing, KitProcessingBlock::Size), KitProcessingBlock::Size);
    unsigned char band[KitEqBand::Size];
    unsigned char defaults[KitEqualizer::Bands * KitEqBand::Size];
    KitEqualizer::LoadDefaultEqBands(defaults);
    std::memcpy(band, defaults + 3 * KitEqBand::Size, KitEqBand::Size);
    KitEqualizer::putFloat(band + KitEqBand::Gain, -6.0f);
    const KitBiquad expected = KitEqualizer::ComputePeakingBiquad(band, 48000.0f);
    const KitBiquad forwarded = KitEqualizer::biquadAt(block + KitProcessingBlock::Biquads + 3 * KitBiquad::Size);
    QCOMPARE(forwarded.b0, expected.b0);
    QCOMPARE(forwarded.b1, expected.b1);
    QCOMPARE(forwarded.a2, expected.a2);
    QVERIFY(expected.b0 != 1.0f);
}

KBAY_TEST_GUILESS_MAIN(tst_KitBridgeHeadset)
#include "tst_KitBridgeHeadset.moc"

// The packet that the device library's kit headset publishes on the simulated
// TZ6, read the way the kit reads it: its own shared block opened read-only,
// its CRC and its block offsets.

#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "KitCrc32.h"
#include "KitParamPacket.h"
#include "SharedBlock.h"
#include "TestMain.h"

#include <QtEndian>
#include <QtTest>

class tst_KitHeadsetPacket : public QObject
{
    Q_OBJECT

private slots:
    void packetChecksTheKitsWay();
};

// Fault caught: a headset and a kit that disagree on the CRC, the mapping's
// size word or an offset of the blocks.
void tst_KitHeadsetPacket::packetChecksTheKitsWay()
{
    HeadsetRig rig(QStringLiteral("TZ6"));
    rig.audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.7f);
    rig.audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f);
    HeadPhoneForViroved headset(QStringLiteral("TZ6"), QStringLiteral("wired"));
    QVERIFY(rig.open(&headset));
    headset.loadHpSettingInfo();
    headset.setEqValue(5, 6);
    headset.setMicSensitivityValue(33);

    SharedBlock bridge;
    QVERIFY(bridge.OpenExisting(8192, HeadPhoneForViroved::MappingName));
    QCOMPARE(bridge.capacity(), KitParamPacket::MappingSize - 4);
    unsigned char packet[KitParamPacket::Size] = {};
    QCOMPARE(bridge.Read(packet, 0, KitParamPacket::Size), KitParamPacket::Size);
    QVERIFY(KitCrc32::PacketChecks(packet, KitParamPacket::Size));
    QCOMPARE(qFromLittleEndian<quint32>(packet + KitParamPacket::Header + KitHeaderBlock::SampleRate), 48000u);
    QCOMPARE(qFromLittleEndian<quint32>(packet + KitParamPacket::Header + KitHeaderBlock::MicVolume), 40u);
    // One int32 with two readings: the headset's microphone sensitivity.
    QCOMPARE(qFromLittleEndian<quint32>(packet + KitParamPacket::Header + KitHeaderBlock::MicSensitivity), 33u);
    QCOMPARE(int(packet[KitParamPacket::Processing + KitProcessingBlock::MainVolume]), 70);
    QCOMPARE(qFromLittleEndian<quint32>(packet + KitParamPacket::Processing + KitProcessingBlock::SampleRate), 48000u);
    QCOMPARE(int(qint8(packet[KitParamPacket::EqGains + 5])), 6);
    // The kit's reader never writes into the headset's block.
    QCOMPARE(bridge.Write("\x01", 0, 1), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_KitHeadsetPacket)
#include "tst_KitHeadsetPacket.moc"

// The kit-driven headset: first-load defaults, the checksummed packet in the
// shared block, the registry blocks, the exclusive mode switches, the volumes,
// the kit's background program, and its versions and light mode over the
// simulated headset.

#include "HeadPhoneForViroved.h"
#include "HeadsetRig.h"
#include "KitCrc32.h"
#include "RegistryAccess.h"
#include "SimScenario.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using H = KitHeaderBlock;
using P = KitProcessingBlock;
// Offsets in P count from the start of the processing block, so reading one from the whole packet
// needs this base added. Offsets in H are used bare, because the header block sits at packet
// offset 0.
constexpr int Block = KitParamPacket::Processing;

QByteArray stored(const QString& name)
{
    return RegistryAccess::readBinaryValue(HeadPhoneForViroved::MachineKitKey, name);
}

// Assembles a little-endian word byte by byte, so the checks depend on neither host byte order nor
// alignment. Bytes F8 1F 00 00 give 0xF8 + 0x1F00 = 8184. The cast to quint32 comes before the
// shift because a byte of 0x80 or more shifted by 24 would overflow a signed int.
quint32 le32At(const unsigned char* bytes, int offset)
{
    return quint32(bytes[offset]) | quint32(bytes[offset + 1]) << 8 | quint32(bytes[offset + 2]) << 16
        | quint32(bytes[offset + 3]) << 24;
}

// Equals mode 0755: "owner only" refers to writing, while group and others may still read and
// enter. Rows that expect a refusal add exactly one write bit to this mode.
constexpr QFileDevice::Permissions OwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions OwnerOnlyProgram = OwnerOnlyFolder;

} // namespace

// Drives one headset object against the fakes held by the rig: registry, shared memory, audio
// endpoints, programs and a simulated HID device. A test calls setters on the headset and then
// looks for the effect in up to three places: the packet in memory, the stored registry blocks and
// the shared block. Most tests call loadHpSettingInfo first, since that fills the packet and
// publishes it.
class tst_HeadPhoneForViroved : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row, so no row
    // sees registry values, blocks or programs left by the one before.
    void init();
    void cleanup();
    void firstLoadDefaults();
    void eqGainRepublishes();
    void modeSwitchesExclusive();
    void nothingPublishedOutOfRange();
    void volumes();
    void refusedMachineKeyStillPublishes();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row.
    void blockOfAnotherCreator_data();
    void blockOfAnotherCreator();
    void blockLeftByACrashedRunTakenOver();
    void backgroundProgram();
    void backgroundProgramFolder_data();
    void backgroundProgramFolder();
    void versionsAndLight();
    void demoHeadsetAnswers();
    void noLightCommandIsFailure();

private:
    // The rig is declared first so that it is destroyed last: the headset works on the rig's fakes
    // for as long as it lives.
    std::unique_ptr<HeadsetRig> rig;
    std::unique_ptr<HeadPhoneForViroved> headset;
};

void tst_HeadPhoneForViroved::init()
{
    // The rig has to exist before the headset is built. The two endpoint levels, 0.7 and 0.4,
    // correspond to the 70 and 40 that firstLoadDefaults expects in the packet.
    rig = std::make_unique<HeadsetRig>(QStringLiteral("TZ6"));
    rig->audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.7f);
    rig->audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f);
    headset = std::make_unique<HeadPhoneForViroved>(QStringLiteral("TZ6"), QStringLiteral("wired"));
}

void tst_HeadPhoneForViroved::cleanup()
{
    // The headset goes first because closing it still removes its shared block from the rig's
    // memory. Tests that already reset the headset are fine here, as resetting an empty unique_ptr
    // does nothing.
    headset.reset();
    rig.reset();
}

// Fault caught: a packet the bridge program rejects, or defaults that differ
// from the kit's.
void tst_HeadPhoneForViroved::firstLoadDefaults()
{
    headset->loadHpSettingInfo();
    QVERIFY(RegistryAccess::keyExists(HeadPhoneForViroved::UserKitKey));
    // The stored blocks are parts of the 935-byte packet: 32 header, 575 processing and 32 gain
    // bytes, plus 292 reserved bytes, make 931, which leaves 4 for the checksum.
    QCOMPARE(stored(HeadPhoneForViroved::HeaderValue).size(), 32);
    QCOMPARE(stored(HeadPhoneForViroved::ProcessingValue).size(), 575);
    // The gain block has 32 bytes although getEqValues gives out only ten bands.
    QCOMPARE(stored(HeadPhoneForViroved::EqGainsValue), QByteArray(32, '\0'));
    const unsigned char* packet = headset->packet();
    QCOMPARE(le32At(packet, H::SampleRate), 48000u);
    QCOMPARE(int(packet[H::MagicVoiceType]), 1);
    QCOMPARE(le32At(packet, H::MicVolume), 40u);
    QCOMPARE(le32At(packet, H::MicSensitivity), 70u);
    for (int offset : {P::MainVolume, P::LeftVolume, P::RightVolume})
        QCOMPARE(int(packet[Block + offset]), 70);
    QCOMPARE(int(packet[Block + P::InitFlag]), 1);
    QCOMPARE(int(packet[Block + P::RoomType]), 1);
    QCOMPARE(le32At(packet, Block + P::SampleRate), 48000u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet) + KitParamPacket::Reserved, 292), QByteArray(292, '\0'));
    // Running the checksum over the data and its own stored value leaves 0, so this single
    // comparison covers both the contents and the checksum bytes. It holds only if the checksum
    // was renewed after the last change to the packet.
    QCOMPARE(KitCrc32::Update(0xFFFFFFFFu, packet, KitParamPacket::Size), 0u);
    // The shared block: the size word, then the packet at data offset 0.
    const QByteArray block = rig->memory.contents(HeadPhoneForViroved::MappingName);
    // Four bytes of size word plus 8184 bytes of data area make 8188; the size word does not count
    // itself.
    QCOMPARE(block.size(), 8188);
    QCOMPARE(le32At(reinterpret_cast<const unsigned char*>(block.constData()), 0), 8184u);
    // The packet fills only the first 935 bytes of the data area, hence the cut before comparing.
    QCOMPARE(block.mid(4, 935), QByteArray(reinterpret_cast<const char*>(packet), 935));
    QCOMPARE(headset->getEqValues(), (QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A stored header of the wrong size is replaced by the defaults on the next load.
    RegistryAccess::writeBinaryBlock(HeadPhoneForViroved::MachineKitKey, HeadPhoneForViroved::HeaderValue, "abc", 3);
    // Three bytes are stored where 32 are expected, so the load has to reject the value by its
    // size instead of copying what is there.
    headset->loadHpSettingInfo();
    QCOMPARE(stored(HeadPhoneForViroved::HeaderValue).size(), 32);
    // Closing removes the block: the bridge program then finds nothing.
    headset.reset();
    QVERIFY(!rig->memory.exists(HeadPhoneForViroved::MappingName));
}

void tst_HeadPhoneForViroved::eqGainRepublishes()
{
    headset->loadHpSettingInfo();
    const QByteArray headerBefore = stored(HeadPhoneForViroved::HeaderValue);
    headset->setEqValue(3, -6);
    // Gains are stored as signed bytes in two's complement: -6 is 256 - 6 = 250 = 0xFA. Offset 902
    // is band 3 of a gain block that starts at 899.
    QCOMPARE(int(headset->packet()[902]), 0xFA);
    QCOMPARE(headset->getEqValues().value(3).toInt(), -6);
    QCOMPARE(headset->getEqValues().size(), 10);
    QCOMPARE(quint8(stored(HeadPhoneForViroved::EqGainsValue).at(3)), quint8(0xFA));
    // The gain edit changed a packet byte, so a remainder of 0 shows that the checksum was
    // computed again.
    QCOMPARE(KitCrc32::Update(0xFFFFFFFFu, headset->packet(), KitParamPacket::Size), 0u);
    // The 4 skips the size word at the front of the shared block. Both sides are char, so 0xFA
    // compares equal whether or not char is signed.
    QCOMPARE(rig->memory.contents(HeadPhoneForViroved::MappingName).at(4 + 902), char(0xFA));
    // A header change stores only the header block, yet republishes the packet.
    const int writes = rig->registry.writeCount();
    headset->setENCStateValue(1);
    // Exactly one more write: the processing and gain blocks are not stored again when only a
    // header field changes.
    QCOMPARE(rig->registry.writeCount(), writes + 1);
    QVERIFY(stored(HeadPhoneForViroved::HeaderValue) != headerBefore);
    QCOMPARE(rig->memory.contents(HeadPhoneForViroved::MappingName).at(4 + H::EncOn), char(1));
}

// Fault caught: two modes on at once, or a mode switched off taking others along.
void tst_HeadPhoneForViroved::modeSwitchesExclusive()
{
    headset->loadHpSettingInfo();
    using Setter = void (HeadPhoneForViroved::*)(int);
    // The steps build on each other, because the headset is loaded once and not reset between
    // them. Each row's expectation therefore depends on the rows above it, and reordering them
    // changes the outcome.
    struct Step
    {
        Setter set;
        int value;
        QVector<int> expected; // eq, surround, spatial, virtual
    };
    // Switching a mode on clears the other three: surround on and then equalizer on gives {1, 0,
    // 0, 0}. Switching one off touches only itself: in the last row surround is already off, and
    // virtual stays on.
    const Step steps[] = {
        {&HeadPhoneForViroved::setSurroundOnOffValue, 1, {0, 1, 0, 0}},
        {&HeadPhoneForViroved::setEQStateValue, 1, {1, 0, 0, 0}},
        {&HeadPhoneForViroved::setEQStateValue, 0, {0, 0, 0, 0}},
        {&HeadPhoneForViroved::setRoomOnOffValue, 1, {0, 0, 1, 0}},
        {&HeadPhoneForViroved::setVirtualOnOffValue, 1, {0, 0, 0, 1}},
        {&HeadPhoneForViroved::setSurroundOnOffValue, 0, {0, 0, 0, 1}},
    };
    for (const Step& step : steps) {
        (headset.get()->*step.set)(step.value);
        // All four getters are read after every step, so a mode that stays on by mistake shows up
        // even when the one just set is right.
        const QVector<int> modes{headset->getEQStateValue(), headset->getSurroundOnOffValue(),
                                 headset->getRoomOnOffValue(), headset->getVirtualOnOffValue()};
        QCOMPARE(modes, step.expected);
    }
    // Virtual is the only mode left on, and the packet's mode byte shows it as 4. The last call,
    // switching surround off, must not have cleared that byte.
    QCOMPARE(int(headset->packet()[Block + P::SurroundMode]), 4);
}

void tst_HeadPhoneForViroved::nothingPublishedOutOfRange()
{
    headset->loadHpSettingInfo();
    const int writes = rig->registry.writeCount();
    // Bands run from 0 to 9, so 10 is the first index refused. The index comes first here, whereas
    // setSurroundValue takes the value first and the index second.
    headset->setEqValue(10, 5);
    // Index 8 is one past the last surround channel; index 7 is accepted further down.
    headset->setSurroundValue(5, 8);
    headset->setMainVolumnValue(70); // the level it holds already
    // The write counter is what shows that nothing happened: two refused indexes and one unchanged
    // level must leave it as it was.
    QCOMPARE(rig->registry.writeCount(), writes);
    headset->setSurroundValue(-3, 7);
    QCOMPARE(headset->getSurroundValue(7), -3);
    // Reading an index out of range gives 0 and does not reach a neighbouring value.
    QCOMPARE(headset->getSurroundValue(8), 0);
}

void tst_HeadPhoneForViroved::volumes()
{
    headset->loadHpSettingInfo();
    // The counter is taken after the load, so endpoint calls made while loading do not count
    // against the check below.
    const int endpointSets = rig->audio.setCalls();
    // The level is 70 already, so the setter must leave without touching the endpoint.
    headset->setMainVolumnValue(70);
    QCOMPARE(rig->audio.setCalls(), endpointSets);
    headset->setMainVolumnValue(0);
    // Level 0 also sets the mute flag in the packet, and the endpoint follows to 0.0.
    QCOMPARE(int(headset->packet()[Block + P::VolumeMuted]), 1);
    QCOMPARE(rig->audio.storedLevel(AudioEndpoints::Flow::Render), 0.0f);
    headset->setMicInputValue(0);
    // For the microphone 1 means muted, not on: an input level of 0 switches it to 1.
    QCOMPARE(headset->getMicOnOffValue(), 1);
    QCOMPARE(rig->audio.storedLevel(AudioEndpoints::Flow::Capture), 0.0f);
    // The level 30 has to survive muting. While muted the endpoint is held at 0.0, and unmuting
    // brings back 30 / 100 = 0.3 without the level being set again.
    headset->setMicInputValue(30);
    headset->setMicOnOffValue(1);
    QCOMPARE(rig->audio.storedLevel(AudioEndpoints::Flow::Capture), 0.0f);
    headset->setMicOnOffValue(0);
    QCOMPARE(rig->audio.storedLevel(AudioEndpoints::Flow::Capture), 0.3f);
    // Switching this on also turns ENC on and puts its intensity at 50. Switching it off again
    // must not overwrite the 20 chosen in between.
    headset->setMagicOnOffValue(1);
    QCOMPARE(headset->getENCStateValue(), 1);
    QCOMPARE(headset->getENCIntensityValue(), 50);
    headset->setENCIntensityValue(20);
    headset->setMagicOnOffValue(0);
    QCOMPARE(headset->getENCIntensityValue(), 20);
    headset->setLockVolStateValue(1);
    QCOMPARE(headset->getLockVolStateValue(), 1);
    // Without endpoints nothing escapes: the read gives the kit's own stored
    // volume (0, set above), and a volume set meanwhile is kept.
    rig->audio.setState(AudioEndpoints::Flow::Render, AudioEndpoints::Status::Failed);
    QCOMPARE(headset->getMainVolumnValue(), 0);
    // The endpoint is still in its failed state, so the 37 read back can only come from the kit's
    // own settings.
    headset->setMainVolumnValue(37);
    QCOMPARE(headset->getMainVolumnValue(), 37);
    QCOMPARE(int(headset->packet()[Block + P::MainVolume]), 37);
}

void tst_HeadPhoneForViroved::refusedMachineKeyStillPublishes()
{
    // Only machine-wide writes are refused. The settings cannot be stored under the machine key
    // then, but the shared block must still carry them.
    rig->registry.refuseMachineWrites(true);
    headset->loadHpSettingInfo();
    headset->setEqValue(0, 4);
    QVERIFY(!RegistryAccess::valueExists(HeadPhoneForViroved::MachineKitKey, HeadPhoneForViroved::EqGainsValue));
    // Band 0 is the first byte of the gain block, so its index adds nothing to the offset.
    QCOMPARE(rig->memory.contents(HeadPhoneForViroved::MappingName).at(4 + KitParamPacket::EqGains), char(4));
}

void tst_HeadPhoneForViroved::blockOfAnotherCreator_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("refusal");
    // An empty refusal marks the row in which the block is accepted; the test takes both the
    // expected warning and the expected contents from this column.
    QTest::newRow("another program of this user, smaller: grown") << "user" << QString();
    QTest::newRow("another user") << "foreign" << "it belongs to another user";
    QTest::newRow("anybody may write it") << "exposed" << "other users may write it";
}

// Fault caught: the headset cut off from the kit by a block another program
// of this user made under the kit's name, or writing its packet into a block
// of another user or one that anybody may write.
void tst_HeadPhoneForViroved::blockOfAnotherCreator()
{
    QFETCH(QString, maker);
    QFETCH(QString, refusal);
    SharedMemory::Status status;
    std::unique_ptr<SharedMemory::Mapping> other;
    if (maker == QLatin1String("foreign")) {
        // The last argument marks the block as belonging to another user; the crashed-run test
        // passes false for a block of this user.
        rig->memory.leaveBlock(HeadPhoneForViroved::MappingName, 16, true);
    } else {
        // The mapping is kept in a variable of the whole test, so the other creator is still
        // attached while the headset loads and publishes. At 16 bytes the block is far too small
        // for the 8188 the kit needs.
        other = rig->memory.create(HeadPhoneForViroved::MappingName, 16, &status);
        QVERIFY(other);
        if (maker == QLatin1String("exposed"))
            rig->memory.setMode(HeadPhoneForViroved::MappingName, 0666);
    }
    // Has to be registered before the load that emits the warning. Qt Test also fails the test if
    // the announced message never comes, so this checks that the refusal is reported.
    if (!refusal.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not used: " + refusal));
    headset->loadHpSettingInfo();
    QCOMPARE(headset->mappingCreated(), refusal.isEmpty());
    // Publishes once more after the load, so a refused block has to stay untouched by later
    // changes as well.
    headset->setEqValue(1, 3);
    const QByteArray block = rig->memory.contents(HeadPhoneForViroved::MappingName);
    if (refusal.isEmpty()) {
        // The 16-byte block has grown to the full size, and the size word is written for the new
        // size.
        QCOMPARE(block.size(), 8188);
        QCOMPARE(le32At(reinterpret_cast<const unsigned char*>(block.constData()), 0), quint32(8184));
        QCOMPARE(int(block.at(4 + KitParamPacket::EqGains + 1)), 3);
    } else {
        // A refused block keeps both its 16 bytes and its zeros: neither the size word nor any
        // part of the packet was written.
        QCOMPARE(block, QByteArray(16, '\0'));
    }
    // The setting takes effect in the packet in memory whether or not the block could be used.
    QCOMPARE(int(headset->packet()[KitParamPacket::EqGains + 1]), 3);
}

// Fault caught: the kit's block that a crashed run left behind cuts this run
// off from the kit: nothing is ever published to the bridge again.
void tst_HeadPhoneForViroved::blockLeftByACrashedRunTakenOver()
{
    // The block already has the full size and belongs to this user, but no process holds it any
    // more. Its mere existence must not count as a reason to stay away.
    rig->memory.leaveBlock(HeadPhoneForViroved::MappingName, 8188, false);
    headset->loadHpSettingInfo();
    QVERIFY(headset->mappingCreated());
    headset->setEqValue(2, 5);
    const QByteArray block = rig->memory.contents(HeadPhoneForViroved::MappingName);
    QCOMPARE(block.size(), 8188);
    QCOMPARE(le32At(reinterpret_cast<const unsigned char*>(block.constData()), 0), quint32(8184));
    // Compares the whole packet, checksum included, so leftovers of the earlier contents would be
    // noticed.
    QCOMPARE(block.mid(4, KitParamPacket::Size),
             QByteArray(reinterpret_cast<const char*>(headset->packet()), KitParamPacket::Size));
    QCOMPARE(int(block.at(4 + KitParamPacket::EqGains + 2)), 5);
}

// Fault caught: a program started from a relative or missing folder, a second
// copy, or another program's instance ended.
void tst_HeadPhoneForViroved::backgroundProgram()
{
    QTemporaryDir kit;
    // An empty file is enough: the rig's program runner records a start instead of executing
    // anything, so only the path, the owner and the permissions matter.
    QFile program(kit.filePath("normal.exe"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QVERIFY(program.setPermissions(OwnerOnlyProgram));
    headset->loadHpSettingInfo();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an absolute path"));
    headset->setMicSensitivityValue(5);
    QVERIFY(rig->programs.detachedStarts().isEmpty()); // no InstallPath
    RegistryAccess::writeStringValue(HeadPhoneForViroved::MachineKitKey, "InstallPath", "kit");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an absolute path"));
    headset->setMicSensitivityValue(5);
    QVERIFY(rig->programs.detachedStarts().isEmpty()); // relative
    RegistryAccess::writeStringValue(HeadPhoneForViroved::MachineKitKey, "InstallPath", kit.path());
    // This is the third call with the same 5, and only now is the folder usable. An unchanged
    // sensitivity must therefore still try to start the program, unlike the main volume, where an
    // equal level does nothing.
    headset->setMicSensitivityValue(5);
    QCOMPARE(rig->programs.detachedStarts(), QStringList{program.fileName()});
    QCOMPARE(headset->getMicSensitivityOnOffValue(), 1);
    // Another nonzero level finds the program running and must not start a second copy.
    headset->setMicSensitivityValue(6);
    QCOMPARE(rig->programs.detachedStarts().size(), 1);
    // Level 0 switches the function off and ends the instance that the headset itself started.
    headset->setMicSensitivityValue(0);
    QCOMPARE(rig->programs.endedHandles().size(), 1);
    QCOMPARE(headset->getMicSensitivityOnOffValue(), 0);

    // An instance someone else started counts as running and is left alone.
    const ProcessRunner::Handle outside = rig->programs.addRunning("C:/Kit/NORMAL.EXE");
    headset->setMicSensitivityValue(5);
    QCOMPARE(rig->programs.detachedStarts().size(), 1);
    headset->setMicSensitivityValue(0);
    // Destroying the headset is a second way to end a program, so it is tried too before the
    // outside instance is checked.
    headset.reset();
    QVERIFY(rig->programs.isRunning(outside));
    QCOMPARE(rig->programs.endedHandles().size(), 1);
}

void tst_HeadPhoneForViroved::backgroundProgramFolder_data()
{
    // Modes travel as int, and the test turns them back into QFileDevice::Permissions.
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("programMode");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("foreignFolder");
    QTest::addColumn<bool>("foreignProgram");
    QTest::addColumn<QString>("refusal"); // empty: started
    // Each refused row changes a single property of the accepted first row, so a refusal can have
    // only one cause. For example, 0755 with the write bit for others becomes 0757.
    const int folder = int(OwnerOnlyFolder);
    const int program = int(OwnerOnlyProgram);
    const int groupWrites = int(QFileDevice::WriteGroup);
    const int othersWrite = int(QFileDevice::WriteOther);
    QTest::newRow("owner-only folder and program") << folder << program << false << false << false << QString();
    QTest::newRow("folder o+w") << (folder | othersWrite) << program << false << false << false
                                << "installation folder .* is not used: others may write to it";
    QTest::newRow("folder g+w") << (folder | groupWrites) << program << false << false << false
                                << "installation folder .* is not used: others may write to it";
    QTest::newRow("program o+w") << folder << (program | othersWrite) << false << false << false
                                 << "background program .* is not started: others may write to it";
    QTest::newRow("program g+w") << folder << (program | groupWrites) << false << false << false
                                 << "background program .* is not started: others may write to it";
    QTest::newRow("relative path") << folder << program << true << false << false << "not an absolute path";
    QTest::newRow("folder of another user") << folder << program << false << true << false
                                            << "installation folder .* is not used: it belongs to another user";
    QTest::newRow("program of another user") << folder << program << false << false << true
                                             << "background program .* is not started: it belongs to another user";
}

// Fault caught: the kit's program started from a folder named in a file the
// user can write, where another account may have put a program of its own.
void tst_HeadPhoneForViroved::backgroundProgramFolder()
{
    QFETCH(int, folderMode);
    QFETCH(int, programMode);
    QFETCH(bool, relative);
    QFETCH(bool, foreignFolder);
    QFETCH(bool, foreignProgram);
    QFETCH(QString, refusal);
    // Giving a file to another user takes root rights, so these two rows are skipped for an
    // ordinary user.
    if ((foreignFolder || foreignProgram) && geteuid() != 0)
        QSKIP("a file of another user needs the rights to give it away");
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // The mode and owner under test are put on a subfolder, which leaves the temporary directory
    // itself as Qt created it.
    QVERIFY(QDir(base.path()).mkdir("kit"));
    const QString folder = base.filePath("kit");
    QFile program(QDir(folder).filePath("normal.exe"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QVERIFY(program.setPermissions(QFileDevice::Permissions(programMode)));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(folderMode)));
    constexpr uid_t Nobody = 65534;
    if (foreignFolder)
        QCOMPARE(chown(QFile::encodeName(folder).constData(), Nobody, Nobody), 0);
    if (foreignProgram)
        QCOMPARE(chown(QFile::encodeName(program.fileName()).constData(), Nobody, Nobody), 0);
    // A relative path as it would be read from the kit's folder itself.
    const QString installPath = relative ? QDir(QDir::currentPath()).relativeFilePath(folder) : folder;
    RegistryAccess::writeStringValue(HeadPhoneForViroved::MachineKitKey, "InstallPath", installPath);
    headset->loadHpSettingInfo();

    if (!refusal.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
    headset->setMicSensitivityValue(5);
    // Compares the full list, so a wrong path or a second start fails as well as a start that
    // should have been refused.
    QCOMPARE(rig->programs.detachedStarts(),
             refusal.isEmpty() ? QStringList{program.fileName()} : QStringList());
    // The setting itself is kept either way.
    QCOMPARE(headset->getMicSensitivityValue(), 5);
}

void tst_HeadPhoneForViroved::versionsAndLight()
{
    // No meta-object of its own: Qt names it after the generic headset.
    QCOMPARE(QString::fromLatin1(headset->metaObject()->className()), QStringLiteral("HeadPhone"));
    QVERIFY(rig->open(headset.get()));
    const QVariantMap version = headset->getFWVersion();
    QCOMPARE(version.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(version.value("msg").toString(), QStringLiteral("获取耳机版本信息成功！"));
    QCOMPARE(version.value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.12"));
    QCOMPARE(headset->getDgFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V2.3"));
    // Drops the reports from opening and from the version queries, so the first one left belongs
    // to the light command.
    rig->sim->clearWrittenReports();
    QVERIFY(headset->updateLightModelInfo({{"ModelID", 2}, {"Speed", 3}}));
    // After the two leading bytes come ModelID 2 and Speed 3. The three values not given in the
    // map are sent as 0.
    QCOMPARE(rig->sim->writtenReports().value(0).left(7), bytes({0x55, 0x0A, 2, 3, 0, 0, 0}));
    const QVariantMap light = headset->getLightModelInfo();
    QCOMPARE(light.value("code").toString(), QStringLiteral("1"));
    const QVariantMap data = light.value("DataMap").toMap();
    // Checks the stored type separately, because toUInt would also convert a signed number or a
    // string.
    QCOMPARE(data.value("ModelID").userType(), int(QMetaType::UInt));
    QCOMPARE(data.value("ModelID").toUInt(), 2u);
    QCOMPARE(data.value("Speed").toUInt(), 3u);
}

// Fault caught: the demo's TZ6 answering as a memory device, not as the headset.
void tst_HeadPhoneForViroved::demoHeadsetAnswers()
{
    // Declared before the restore guard, so it is destroyed after it: by then the headset is
    // closed and the rig's backend is installed again.
    SimHidBackend demo;
    QString error;
    QVERIFY2(SimScenario::load(QStringLiteral(DEMO_SCENARIO), demo, &error), qPrintable(error));
    std::shared_ptr<SimDevice> tz6;
    for (const auto& device : demo.devices()) {
        if (device->productName() == QLatin1String("TZ6"))
            tz6 = device;
    }
    QVERIFY(tz6);
    QByteArray command;
    QByteArray report;
    // The headset offers several HID collections, and only the usage tells them apart: on page
    // 0xFF00, usage 0x01 takes commands and 0x0C delivers reports. Both paths are needed to open
    // it.
    for (const SimCollection& collection : tz6->collections()) {
        if (collection.usagePage == 0xFF00 && collection.usage == 0x01)
            command = collection.path;
        if (collection.usagePage == 0xFF00 && collection.usage == 0x0C)
            report = collection.path;
    }
    HidBackend::install(&demo);
    // The headset goes before the demo's backend, whatever the outcome.
    struct Restore
    {
        tst_HeadPhoneForViroved* test;
        ~Restore()
        {
            test->headset.reset();
            HidBackend::install(&test->rig->backend);
        }
    } restore{this};
    // The spy is connected before the device is opened, so the signal cannot be missed.
    QSignalSpy opened(headset.get(), &BaseDevice::emitOpenDeviceSucceed);
    headset->openDevice(QString::fromUtf8(command), QString::fromUtf8(report), QString(), QStringLiteral("wired"));
    QVERIFY(opened.wait(TestWait::Ms));
    QCOMPARE(headset->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.12"));
    QCOMPARE(headset->getDgFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V2.3"));
}

// Fault caught: a headset without the light-information command answering a
// light mode of five zeros as a success.
void tst_HeadPhoneForViroved::noLightCommandIsFailure()
{
    // init has already built a TZ6 pair, so it is taken down in the same order as in cleanup
    // before the other model is set up.
    headset.reset();
    rig.reset(); // its fakes are uninstalled before the next rig installs its own
    rig = std::make_unique<HeadsetRig>(QStringLiteral("RQPR3"));
    headset = std::make_unique<HeadPhoneForViroved>(QStringLiteral("RQPR3"), QStringLiteral("wired"));
    QVERIFY(rig->open(headset.get()));
    const QVariantMap light = headset->getLightModelInfo();
    QCOMPARE(light.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(light.value("msg").toString(), QStringLiteral("获取耳机当前灯效模式失败！"));
    QVERIFY(light.value("DataMap").toMap().isEmpty());
    // The failure is decided without asking the device: not a single report was sent.
    QVERIFY(rig->sim->writtenReports().isEmpty());
}

KBAY_TEST_GUILESS_MAIN(tst_HeadPhoneForViroved)
#include "tst_HeadPhoneForViroved.moc"

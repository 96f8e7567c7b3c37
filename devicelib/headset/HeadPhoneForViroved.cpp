/*
 * Holds the sound kit's settings in memory as a header block, a processing block and a packet that
 * contains both plus the equalizer gains. A setter for them changes bytes and calls publishHeader
 * or publishProcessing, which copies the block into the packet, renews the checksum, writes the
 * packet to the shared mapping and saves to the registry. loadDevice has to run first, since it
 * fills the blocks and creates the mapping. Firmware versions and lighting go through the protocol
 * object instead, and the microphone sensitivity also controls a background program.
 */
#include "HeadPhoneForViroved.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KitCrc32.h"
#include "RegistryAccess.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstring>

#include <unistd.h>

using namespace BaseDevicePrivate;

const QString HeadPhoneForViroved::MachineKitKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit");
const QString HeadPhoneForViroved::UserKitKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\VuqSoundKit");
// These names are where saved settings are looked up. Under a changed name loadDevice would find
// no value and write its defaults, and the user's stored settings would no longer be reached.
const QString HeadPhoneForViroved::HeaderValue = QStringLiteral("{F5530E75-A2A5-43E8-B9DF-1A1E225B5D1A}");
const QString HeadPhoneForViroved::ProcessingValue = QStringLiteral("{6F8E9E8B-C370-48D3-A20E-D1CA1D61BB3C}");
const QString HeadPhoneForViroved::EqGainsValue = QStringLiteral("{983E6A3C-E1AE-49BD-9E50-8FCB108C3F8D}");
const QString HeadPhoneForViroved::VolumeLockValue = QStringLiteral("vol_locked");
const QString HeadPhoneForViroved::PannerSyncValue = QStringLiteral("surround_panner_sync");
const QString HeadPhoneForViroved::InstallPathValue = QStringLiteral("InstallPath");
const QString HeadPhoneForViroved::BackgroundProgram = QStringLiteral("normal.exe");
const QString HeadPhoneForViroved::MappingName = QStringLiteral("Global\\{1344FDEC-5100-4B20-B329-25C6521464BE}");

namespace {

constexpr int Capture = 1;
constexpr int Render = 0;
constexpr int EncIntensityWithMagicVoice = 50;
constexpr int VirovedReplyMajor = 3;
constexpr int VirovedReplyMinor = 4;

// Multi-byte fields are little-endian in the blocks whatever the host's byte order, so they go
// through this pair and are not copied as integers.
void putU32(unsigned char* block, int offset, quint32 value)
{
    putLittleEndian32(block + offset, value);
}

quint32 u32(const unsigned char* block, int offset)
{
    return le32(block + offset);
}

} // namespace

HeadPhoneForViroved::HeadPhoneForViroved(QString deviceName, QString connectType, QObject* parent)
    : HeadPhone(deviceName, connectType, parent)
{
}

HeadPhoneForViroved::~HeadPhoneForViroved()
{
    stopBackgroundProgram();
    bridgeMapping.Close();
}

// Rebuilds the whole state. Each block is first filled with defaults, then either replaced by its
// stored value or, when none exists, saved as the first one. loadHpSettingInfo runs it again as a
// refresh, which drops whatever was only in memory.
void HeadPhoneForViroved::loadDevice()
{
    if (!RegistryAccess::keyExists(UserKitKey))
        RegistryAccess::createKey(UserKitKey);

    std::memset(headerBlock, 0, sizeof headerBlock);
    putU32(headerBlock, KitHeaderBlock::SampleRate, KitParamPacket::SampleRateHz);
    headerBlock[KitHeaderBlock::MagicVoiceType] = 1;
    putU32(headerBlock, KitHeaderBlock::MicVolume, quint32(getSystemVolume(Capture, 0)));
    const int renderLevel = getSystemVolume(Render, 0);
    putU32(headerBlock, KitHeaderBlock::MicSensitivity, quint32(renderLevel));
    if (RegistryAccess::valueExists(MachineKitKey, HeaderValue))
        RegistryAccess::readBinaryBlock(MachineKitKey, HeaderValue, headerBlock, KitHeaderBlock::Size);
    else
        RegistryAccess::writeBinaryBlock(MachineKitKey, HeaderValue, headerBlock, KitHeaderBlock::Size);

    std::memset(processingBlock, 0, sizeof processingBlock);
    processingBlock[KitProcessingBlock::MainVolume] = quint8(renderLevel);
    processingBlock[KitProcessingBlock::LeftVolume] = quint8(renderLevel);
    processingBlock[KitProcessingBlock::RightVolume] = quint8(renderLevel);
    processingBlock[KitProcessingBlock::InitFlag] = 1;
    processingBlock[KitProcessingBlock::RoomType] = 1;
    if (RegistryAccess::valueExists(MachineKitKey, ProcessingValue))
        RegistryAccess::readBinaryBlock(MachineKitKey, ProcessingValue, processingBlock, KitProcessingBlock::Size);
    else
        RegistryAccess::writeBinaryBlock(MachineKitKey, ProcessingValue, processingBlock, KitProcessingBlock::Size);
    // Written after the read so that a stored block cannot bring in another rate; in the header
    // the rate is only a default. A block saved for the first time just above still has 0 here,
    // and publishProcessing below saves it again with the rate.
    putU32(processingBlock, KitProcessingBlock::SampleRate, KitParamPacket::SampleRateHz);

    std::memset(paramPacket, 0, sizeof paramPacket);
    // The gains have no block of their own: they live in the packet, so the clearing above must
    // come before this read.
    unsigned char* gains = paramPacket + KitParamPacket::EqGains;
    if (RegistryAccess::valueExists(MachineKitKey, EqGainsValue))
        RegistryAccess::readBinaryBlock(MachineKitKey, EqGainsValue, gains, KitEqGains::Size);
    else
        RegistryAccess::writeBinaryBlock(MachineKitKey, EqGainsValue, gains, KitEqGains::Size);

    bridgeMapping.Close();
    bridgeMapping.Create(KitParamPacket::MappingSize, MappingName, false);

    // Both calls are needed, since each copies only its own block into the packet cleared above.
    publishHeader();
    publishProcessing();
}

void HeadPhoneForViroved::loadHpSettingInfo()
{
    loadDevice();
}

void HeadPhoneForViroved::updateChecksum()
{
    // Covers the bytes before the checksum field, so the field never feeds its own value. The
    // start value is 0xFFFFFFFF, and the result is stored as returned, with no inversion here.
    const quint32 crc = KitCrc32::Update(0xFFFFFFFFu, paramPacket, KitParamPacket::Checksum);
    putU32(paramPacket, KitParamPacket::Checksum, crc);
}

void HeadPhoneForViroved::publishPacket()
{
    // The checksum must be renewed before the write, or the mapping would carry one that belongs
    // to the previous contents. The whole packet is written each time, even for a one-byte change.
    updateChecksum();
    bridgeMapping.Write(paramPacket, 0, KitParamPacket::Size);
}

void HeadPhoneForViroved::publishHeader()
{
    std::memcpy(paramPacket + KitParamPacket::Header, headerBlock, KitHeaderBlock::Size);
    publishPacket();
    RegistryAccess::writeBinaryBlock(MachineKitKey, HeaderValue, headerBlock, KitHeaderBlock::Size);
}

void HeadPhoneForViroved::publishProcessing()
{
    std::memcpy(paramPacket + KitParamPacket::Processing, processingBlock, KitProcessingBlock::Size);
    publishPacket();
    RegistryAccess::writeBinaryBlock(MachineKitKey, ProcessingValue, processingBlock, KitProcessingBlock::Size);
    // The gains are saved along with this block, which is why setEqValue publishes processing and
    // not the header.
    RegistryAccess::writeBinaryBlock(MachineKitKey, EqGainsValue, paramPacket + KitParamPacket::EqGains,
                                     KitEqGains::Size);
}

ResultMap HeadPhoneForViroved::getFWVersion()
{
    clearDataBuf();
    // A missing protocol counts as result 0 and so takes the same path as a failed query; only 1
    // is success.
    const int result = hasProtocol(m_protocol, "getFWVersion") ? m_protocol->getFWVersion(m_dataBuf) : 0;
    if (result != 1) {
        logWithValue("getFWVersion Fail! ", result);
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取耳机版本信息失败！"), QVariantMap());
    }
    // Bytes 1 and 12 give "V1.12"; the numbers are not padded.
    const QString version =
        QStringLiteral("V%1.%2").arg(m_dataBuf[VirovedReplyMajor]).arg(m_dataBuf[VirovedReplyMinor]);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取耳机版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

ResultMap HeadPhoneForViroved::getDgFWVersion()
{
    clearDataBuf();
    const int result = hasProtocol(m_protocol, "getDgFWVersion") ? m_protocol->getDgFWVersion(m_dataBuf) : 0;
    if (result != 1) {
        logWithValue("getDgFWVersion Fail! ", result);
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取dongle版本信息失败！"), QVariantMap());
    }
    const QString version =
        QStringLiteral("V%1.%2").arg(m_dataBuf[VirovedReplyMajor]).arg(m_dataBuf[VirovedReplyMinor]);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取dongle版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), version}});
}

bool HeadPhoneForViroved::updateLightModelInfo(QVariantMap info)
{
    if (!hasProtocol(m_protocol, "updateLightModelInfo"))
        return false;
    clearDataBuf();
    // Five bytes in fixed order. A missing key becomes 0, and a value keeps only its low 8 bits,
    // so 256 would be sent as 0.
    m_dataBuf[0] = quint8(info.value(QStringLiteral("ModelID")).toInt());
    m_dataBuf[1] = quint8(info.value(QStringLiteral("Speed")).toInt());
    m_dataBuf[2] = quint8(info.value(QStringLiteral("R")).toInt());
    m_dataBuf[3] = quint8(info.value(QStringLiteral("G")).toInt());
    m_dataBuf[4] = quint8(info.value(QStringLiteral("B")).toInt());
    return m_protocol->setDeviceLightInfo(m_dataBuf, 5);
}

QVariantMap HeadPhoneForViroved::getLightModelInfo()
{
    clearDataBuf();
    // A headset without the light-information command has no light mode to
    // tell: that is a failure, not a mode of five zeros.
    const bool ok = hasProtocol(m_protocol, "getLightModelInfo")
        && !m_protocol->commandHeader(CmdGetLightInfo).isEmpty() && m_protocol->getDeviceLightInfo(m_dataBuf);
    if (!ok) {
        qDebug().noquote().nospace() << "getCurLightModel Fail! " << "false";
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取耳机当前灯效模式失败！"), QVariantMap());
    }
    // The same five fields that are sent at bytes 0 to 4 come back at bytes 3 to 7.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取耳机当前灯效模式成功！"),
                            QVariantMap{{QStringLiteral("ModelID"), uint(m_dataBuf[3])},
                                        {QStringLiteral("Speed"), uint(m_dataBuf[4])},
                                        {QStringLiteral("R"), uint(m_dataBuf[5])},
                                        {QStringLiteral("G"), uint(m_dataBuf[6])},
                                        {QStringLiteral("B"), uint(m_dataBuf[7])}});
}

void HeadPhoneForViroved::setMainVolumnValue(int v)
{
    if (v == blockByte(KitProcessingBlock::MainVolume))
        return;
    processingBlock[KitProcessingBlock::MainVolume] = quint8(v);
    // One flag serves the main, left and right volumes, so the last of them to change decides it:
    // left set to 0 gives 1, and right then changed to 40 gives 0.
    processingBlock[KitProcessingBlock::VolumeMuted] = v == 0 ? 1 : 0;
    setSystemVolume(v, Render, 0);
    publishProcessing();
}

int HeadPhoneForViroved::getMainVolumnValue()
{
    // Without a readable playback endpoint (no sound server) the kit's own
    // stored volume is the headset's volume: the one the user set last, not
    // the stand-in level of a missing endpoint.
    int level = 0;
    if (!readEndpointMasterVolume(Render, &level))
        return blockByte(KitProcessingBlock::MainVolume);
    // Keeps the stored byte in step with the system, so the setter compares against the level last
    // seen. Nothing is published here; the next publishProcessing carries the byte out.
    processingBlock[KitProcessingBlock::MainVolume] = quint8(level);
    return level;
}

void HeadPhoneForViroved::setLeftVolumnValue(int v)
{
    if (v == blockByte(KitProcessingBlock::LeftVolume))
        return;
    processingBlock[KitProcessingBlock::LeftVolume] = quint8(v);
    processingBlock[KitProcessingBlock::VolumeMuted] = v == 0 ? 1 : 0;
    publishProcessing();
}

int HeadPhoneForViroved::getLeftVolumnValue()
{
    return blockByte(KitProcessingBlock::LeftVolume);
}

void HeadPhoneForViroved::setRightVolumnValue(int v)
{
    if (v == blockByte(KitProcessingBlock::RightVolume))
        return;
    processingBlock[KitProcessingBlock::RightVolume] = quint8(v);
    processingBlock[KitProcessingBlock::VolumeMuted] = v == 0 ? 1 : 0;
    publishProcessing();
}

int HeadPhoneForViroved::getRightVolumnValue()
{
    return blockByte(KitProcessingBlock::RightVolume);
}

void HeadPhoneForViroved::setLockVolStateValue(int v)
{
    // Kept as a registry value of its own, outside both blocks, so no publish is needed and the
    // mapping does not carry it.
    RegistryAccess::writeDwordValue(MachineKitKey, VolumeLockValue, quint32(v));
}

int HeadPhoneForViroved::getLockVolStateValue()
{
    return int(RegistryAccess::readDwordValue(MachineKitKey, VolumeLockValue));
}

// Switches one of four modes that exclude each other. With the equalizer on, setMode(SurroundOn,
// 1) leaves surround 1 and the equalizer 0; setMode(SurroundOn, 0) afterwards clears surround
// alone and brings nothing back. It changes memory only, so the caller must publish.
void HeadPhoneForViroved::setMode(int offset, int v)
{
    static constexpr int Modes[] = {KitProcessingBlock::EqOn, KitProcessingBlock::SurroundOn,
                                    KitProcessingBlock::SpatialOn, KitProcessingBlock::VirtualSurroundOn};
    processingBlock[offset] = quint8(v);
    if (v != 0) {
        for (int mode : Modes) {
            if (mode != offset)
                processingBlock[mode] = 0;
        }
    }
}

void HeadPhoneForViroved::setEQStateValue(int v)
{
    setMode(KitProcessingBlock::EqOn, v);
    publishProcessing();
}

int HeadPhoneForViroved::getEQStateValue()
{
    return blockByte(KitProcessingBlock::EqOn);
}

void HeadPhoneForViroved::setSurroundOnOffValue(int v)
{
    setMode(KitProcessingBlock::SurroundOn, v);
    processingBlock[KitProcessingBlock::SurroundMode] = 4;
    publishProcessing();
}

int HeadPhoneForViroved::getSurroundOnOffValue()
{
    return blockByte(KitProcessingBlock::SurroundOn);
}

void HeadPhoneForViroved::setSurroundValue(int value, int channel)
{
    // An index outside the panner levels would overwrite neighbouring bytes, so it is dropped
    // without a publish. The getter answers 0 for it, which cannot be told from a stored 0.
    if (channel < 0 || channel >= KitProcessingBlock::PannerChannels)
        return;
    processingBlock[KitProcessingBlock::PannerLevels + channel] = quint8(value);
    publishProcessing();
}

int HeadPhoneForViroved::getSurroundValue(int channel)
{
    if (channel < 0 || channel >= KitProcessingBlock::PannerChannels)
        return 0;
    return blockByte(KitProcessingBlock::PannerLevels + channel);
}

void HeadPhoneForViroved::setSyncSurroundPannerValue(int v)
{
    RegistryAccess::writeDwordValue(MachineKitKey, PannerSyncValue, quint32(v));
}

int HeadPhoneForViroved::getSyncSurroundPannerValue()
{
    return int(RegistryAccess::readDwordValue(MachineKitKey, PannerSyncValue));
}

void HeadPhoneForViroved::setRoomOnOffValue(int v)
{
    setMode(KitProcessingBlock::SpatialOn, v);
    publishProcessing();
}

int HeadPhoneForViroved::getRoomOnOffValue()
{
    return blockByte(KitProcessingBlock::SpatialOn);
}

void HeadPhoneForViroved::setRoomTypeValue(int v)
{
    // Stored as given, without the shift by one that HeadPhoneForSolvane applies to the same
    // setting.
    processingBlock[KitProcessingBlock::RoomType] = quint8(v);
    publishProcessing();
}

int HeadPhoneForViroved::getRoomTypeValue()
{
    return blockByte(KitProcessingBlock::RoomType);
}

void HeadPhoneForViroved::setVirtualOnOffValue(int v)
{
    setMode(KitProcessingBlock::VirtualSurroundOn, v);
    publishProcessing();
}

int HeadPhoneForViroved::getVirtualOnOffValue()
{
    return blockByte(KitProcessingBlock::VirtualSurroundOn);
}

void HeadPhoneForViroved::setEqValue(int band, int gain)
{
    if (band < 0 || band >= KitEqGains::Bands)
        return;
    // Gains are signed but stored as bytes: -6 becomes 250, and getEqValues casts through qint8 to
    // get -6 back. That holds for -128 to 127.
    paramPacket[KitParamPacket::EqGains + band] = quint8(gain);
    publishProcessing();
}

QVariantList HeadPhoneForViroved::getEqValues()
{
    QVariantList gains;
    for (int band = 0; band < KitEqGains::Bands; ++band)
        gains.append(int(qint8(paramPacket[KitParamPacket::EqGains + band])));
    return gains;
}

void HeadPhoneForViroved::setENCStateValue(int v)
{
    headerBlock[KitHeaderBlock::EncOn] = quint8(v);
    publishHeader();
}

int HeadPhoneForViroved::getENCStateValue()
{
    return headerByte(KitHeaderBlock::EncOn);
}

void HeadPhoneForViroved::setENCIntensityValue(int v)
{
    putU32(headerBlock, KitHeaderBlock::EncIntensity, quint32(v));
    publishHeader();
}

int HeadPhoneForViroved::getENCIntensityValue()
{
    return int(u32(headerBlock, KitHeaderBlock::EncIntensity));
}

void HeadPhoneForViroved::setMicOnOffValue(int v)
{
    headerBlock[KitHeaderBlock::MicMuted] = quint8(v);
    // Muting is done by setting the recording level to 0 while MicVolume keeps the user's level.
    // With 70 stored, a v of 1 sets the system to 0 and a v of 0 brings back 70.
    const int level = headerBlock[KitHeaderBlock::MicMuted] != 0 ? 0 : int(u32(headerBlock, KitHeaderBlock::MicVolume));
    setSystemVolume(level, Capture, 0);
    publishHeader();
}

int HeadPhoneForViroved::getMicOnOffValue()
{
    return headerByte(KitHeaderBlock::MicMuted);
}

void HeadPhoneForViroved::setMagicOnOffValue(int v)
{
    headerBlock[KitHeaderBlock::MagicVoiceOn] = quint8(v);
    // Switching on also sets EncOn with an intensity of 50, replacing the user's value. Switching
    // off changes only its own flag, so both stay as they were left.
    if (v != 0) {
        headerBlock[KitHeaderBlock::EncOn] = 1;
        putU32(headerBlock, KitHeaderBlock::EncIntensity, EncIntensityWithMagicVoice);
    }
    publishHeader();
}

int HeadPhoneForViroved::getMagicOnOffValue()
{
    return headerByte(KitHeaderBlock::MagicVoiceOn);
}

void HeadPhoneForViroved::setMagicType(int v)
{
    headerBlock[KitHeaderBlock::MagicVoiceType] = quint8(v);
    publishHeader();
}

int HeadPhoneForViroved::getMagicType()
{
    return headerByte(KitHeaderBlock::MagicVoiceType);
}

void HeadPhoneForViroved::setMicInputValue(int v)
{
    putU32(headerBlock, KitHeaderBlock::MicVolume, quint32(v));
    setSystemVolume(v, Capture, 0);
    // The level decides the mute flag: 0 mutes and a nonzero level unmutes. Since 0 is also stored
    // as MicVolume, a later unmute through setMicOnOffValue sets 0 again.
    headerBlock[KitHeaderBlock::MicMuted] = v == 0 ? 1 : 0;
    publishHeader();
}

int HeadPhoneForViroved::getMicInputValue()
{
    // Answers the stored level, not the system's, so muting through setMicOnOffValue does not
    // change it.
    return int(u32(headerBlock, KitHeaderBlock::MicVolume));
}

void HeadPhoneForViroved::setMicSensitivityOnOffValue(int v)
{
    // Changes the flag alone; the background program follows setMicSensitivityValue.
    headerBlock[KitHeaderBlock::MicSensitivityOn] = quint8(v);
    publishHeader();
}

int HeadPhoneForViroved::getMicSensitivityOnOffValue()
{
    return headerByte(KitHeaderBlock::MicSensitivityOn);
}

void HeadPhoneForViroved::setMicSensitivityValue(int v)
{
    putU32(headerBlock, KitHeaderBlock::MicSensitivity, quint32(v));
    // The value drives the switch: 0 clears the flag and ends the program, anything else sets it
    // and starts the program if none is running. The settings are published even when the start
    // fails.
    headerBlock[KitHeaderBlock::MicSensitivityOn] = v != 0 ? 1 : 0;
    if (v == 0)
        stopBackgroundProgram();
    else if (!isBackgroundProgramRunning())
        startBackgroundProgram();
    publishHeader();
}

int HeadPhoneForViroved::getMicSensitivityValue()
{
    return int(u32(headerBlock, KitHeaderBlock::MicSensitivity));
}

QList<ProcessRunner::Handle> HeadPhoneForViroved::findProcessesByName(const QString& name) const
{
    return ProcessRunner::current().findByName(name);
}

bool HeadPhoneForViroved::isBackgroundProgramRunning() const
{
    // A process of that name counts even if this object did not start it, so a second copy is not
    // launched beside it. Stopping is narrower and goes by the handle.
    return !findProcessesByName(BackgroundProgram).isEmpty();
}

// Gives the reason for refusing a file or folder, or an empty string when neither owner nor
// permissions speak against it.
QString HeadPhoneForViroved::untrustedReason(const QFileInfo& info)
{
    // Followed through links: what is checked is what would be run.
    if (!info.exists())
        return QStringLiteral("it does not exist");
    const uint owner = info.ownerId();
    if (owner != 0 && owner != uint(geteuid()))
        return QStringLiteral("it belongs to another user");
    // Either write bit is enough: mode 0775 is refused because of the group, while 0755 passes.
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return QStringLiteral("others may write to it");
    return QString();
}

void HeadPhoneForViroved::startBackgroundProgram()
{
    if (isBackgroundProgramRunning())
        return;
    // Only a program in the kit's own folder is started: a missing or relative
    // installation path would run whatever "normal.exe" lies in the current
    // folder. The path comes from a file the user may write, so the folder and
    // the program must be root's or this user's and writable by nobody else:
    // otherwise another account could put its own program there.
    const QString folder = QDir::fromNativeSeparators(RegistryAccess::readStringValue(MachineKitKey, InstallPathValue));
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        qWarning().noquote() << "the sound kit's installation folder is not an absolute path; its background program stays off:"
                             << folder;
        return;
    }
    const QFileInfo folderInfo(folder);
    // A path that does not exist goes to untrustedReason as well, so the log says that it is
    // missing and not that it is no folder.
    QString reason = folderInfo.isDir() || !folderInfo.exists() ? untrustedReason(folderInfo)
                                                                 : QStringLiteral("it is no folder");
    if (!reason.isEmpty()) {
        qWarning().noquote() << "the sound kit's installation folder" << folder << "is not used:" << reason;
        return;
    }
    const QFileInfo programInfo(QDir(folder).absoluteFilePath(BackgroundProgram));
    const QString program = programInfo.absoluteFilePath();
    // The file is judged separately from its folder, since a folder that passes can still hold a
    // program that others may write to.
    reason = programInfo.isFile() || !programInfo.exists() ? untrustedReason(programInfo)
                                                           : QStringLiteral("it is no file");
    if (!reason.isEmpty()) {
        qWarning().noquote() << "the sound kit's background program" << program << "is not started:" << reason;
        return;
    }
    QString error;
    m_backgroundProgram = ProcessRunner::current().startDetached(program, QStringList(), &error);
    if (!m_backgroundProgram)
        qDebug().noquote() << "the sound kit's background program did not start:" << error;
}

void HeadPhoneForViroved::stopBackgroundProgram()
{
    if (!m_backgroundProgram)
        return;
    ProcessRunner& runner = ProcessRunner::current();
    // The program may have ended by itself, so that is asked first. Clearing the handle afterwards
    // lets the destructor call this again without effect.
    if (runner.isRunning(m_backgroundProgram))
        runner.end(m_backgroundProgram);
    m_backgroundProgram = 0;
}

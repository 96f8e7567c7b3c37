// KeyBoard: the light modes. The current light mode, the backlight switch in
// the lock word, the other-light word (charge, atmosphere and side lights, the
// current side-light mode), the 8-byte light records of the charge light, the
// atmosphere light, the four side-light modes and the trend modes, the custom
// mode records and their per-key colour tables.
//
// A light record is Brightness, Speed, ColorType, 0, R, G, B, 0. The trend
// records, the other-light word and the current-light-mode record move with the
// configuration; the custom records (32 bytes apart) and the key colour tables
// (1024 bytes apart, 4 bytes per key: R, G, B, 0) are shared by all of them.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "KeyBoardPrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

using namespace BaseDevicePrivate;
using namespace KeyBoardPrivate;

namespace {

constexpr int LightRecordSize = 8;
constexpr int SideLightRecords = 4;
constexpr int BacklightByte = 3;
constexpr int SideLightModeByte = 2;
constexpr int SideLightSwitchByte = 3;
// Trend mode ids start here: an id minus 100 is the mode's position counted over both trend
// tables.
constexpr int FirstTrendId = 100;
// Of the 32 bytes per record, reads take 24 and writes 20: a 12-byte name, type, brightness and
// two RGB colours. Bytes 20 to 31 are not touched by the writes.
constexpr int CustomRecordSize = 32;
constexpr int CustomRecordRead = 24;
constexpr int CustomNameBytes = 12;
constexpr int CustomRecordWrite = 20;
constexpr quint32 KeyColourTableSize = 1024;
constexpr int KeyColourBytes = 4;
constexpr int KeyColourSlots = 256;
// 22 reads of 24 bytes cover 528 bytes, which is 132 keys at 4 bytes each, out of the 256 entries
// a table has room for.
constexpr int KeyColourChunks = 22;
constexpr int KeyColourChunkBytes = 24;

// Bytes 3 and 7 stay 0, and each value is cut to its low eight bits. The positions must match
// lightRecordMap, which reads the same layout back.
QByteArray lightRecordBytes(const QVariantMap& info)
{
    QByteArray record(LightRecordSize, '\0');
    record[0] = char(mapInt(info, "Brightness"));
    record[1] = char(mapInt(info, "Speed"));
    record[2] = char(mapInt(info, "ColorType"));
    record[4] = char(mapInt(info, "R"));
    record[5] = char(mapInt(info, "G"));
    record[6] = char(mapInt(info, "B"));
    return record;
}

// The first `size` bytes of the name's UTF-8 encoding, zero-padded.
QByteArray nameBytes(const QString& name, int size)
{
    // The result has exactly "size" bytes, so whatever is appended to it lands at a fixed place.
    // "Sea" with size 12 gives three letters and nine zeros. A name that fills the field has no
    // closing zero, so readers must bound its length.
    QByteArray bytes = name.toUtf8().left(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace

// Needs seven readable bytes at r. It serves readWord as the decoder of the charge and atmosphere
// records, and the side-light and trend lists call it directly and add an ID.
QVariantMap KeyBoard::lightRecordMap(const unsigned char* r)
{
    return QVariantMap{{QStringLiteral("Brightness"), int(r[0])}, {QStringLiteral("Speed"), int(r[1])},
                       {QStringLiteral("ColorType"), int(r[2])},  {QStringLiteral("R"), int(r[4])},
                       {QStringLiteral("G"), int(r[5])},          {QStringLiteral("B"), int(r[6])}};
}

// Reads, changes and writes back, so that callers can alter a byte or two and keep the neighbours.
// The caller must hold the exchange mutex throughout, or a change made by another thread between
// read and write would be lost. After a failed read "change" is not called and nothing is written.
bool KeyBoard::rewriteBytes(quint32 address, quint8 readCount, quint8 writeCount,
                            const char* readFail, const char* writeFail,
                            const std::function<void(unsigned char*)>& change)
{
    if (!readMemory(readCount, address)) {
        // A null text means that the failure is not logged here and is left to the caller.
        if (readFail)
            qDebug().noquote() << readFail;
        return false;
    }
    // Both counts must fit into DataBufSize. Bytes past readCount are 0, so a writeCount above
    // readCount would send zeros; the callers here pass equal counts.
    unsigned char bytes[DataBufSize] = {};
    std::memcpy(bytes, memoryData(), readCount);
    change(bytes);
    if (!writeMemory(address, QByteArray(reinterpret_cast<const char*>(bytes), writeCount))) {
        if (writeFail)
            qDebug().noquote() << writeFail;
        return false;
    }
    return true;
}

// This is a macro because "lock" has to live in the calling method and hold the mutex until that
// method returns. It expands to several statements, so it needs a line of its own in a method
// returning bool, and the semicolon after it ends its last return. The protocol check must stay
// first: the next statement dereferences m_protocol.
#define KB_LIGHT_PROLOGUE(name)                                                             \
    if (!hasProtocol(m_protocol, name))                                                     \
        return false;                                                                       \
    QMutexLocker lock(m_protocol->exchangeMutex());                                         \
    if (!ensureConfiguration(name))                                                         \
    return false

// ---------------------------------------------------------------------------
// Current light mode, backlight and other lights

ResultMap KeyBoard::getCurLightModel()
{
    // A non-zero fixed address takes the place of the setting: readWord then gets -1 and that
    // address. Otherwise it gets CurLightSetting and address 0.
    const bool fixed = m_fixedCurLightAddr != 0;
    return readWord("getCurLightModel", fixed ? -1 : int(CurLightSetting), m_fixedCurLightAddr,
                    QStringLiteral("获取当前灯效模式成功！"), QStringLiteral("获取当前灯效模式失败！"),
                    [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("ModelID"), int(m[0])}};
                    });
}

bool KeyBoard::changeCurLightModel(int id)
{
    // The record also holds the global brightness and speed: they are written
    // back as the keyboard has them.
    KB_LIGHT_PROLOGUE("changeCurLightModel");
    // Only byte 0 is replaced: with 5, 80, 3, 0 on the keyboard, id 7 sends back 7, 80, 3, 0.
    return rewriteBytes(curLightAddress(), 4, 4, "changeCurLightModel Fail 0! ",
                        "changeCurLightModel Fail! ",
                        [id](unsigned char* r) { r[0] = quint8(id); });
}

bool KeyBoard::updateGlobalLightModel(QVariantMap info)
{
    // Brightness and speed follow the mode id; the rest of the eight bytes is
    // written back as read.
    KB_LIGHT_PROLOGUE("updateGlobalLightModel");
    const quint8 brightness = quint8(mapInt(info, "Brightness"));
    const quint8 speed = quint8(mapInt(info, "Speed"));
    // Starting one byte into the record keeps the mode id out of both the read and the write, so
    // r[0] is record byte 1 and r[1] is byte 2. No failure texts are passed;
    // updateTrendLightModeInfo logs a failure of its own call.
    return rewriteBytes(curLightAddress() + 1, 8, 8, nullptr, nullptr,
                        [brightness, speed](unsigned char* r) {
                            r[0] = brightness;
                            r[1] = speed;
                        });
}

ResultMap KeyBoard::getBacklightSwitch()
{
    return readWord("getBacklight", LockWordSetting, 0, QStringLiteral("获取背光灯锁定状态成功！"),
                    QStringLiteral("获取getBacklight失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("State"), int(m[BacklightByte])}};
                    });
}

bool KeyBoard::setBacklightSwitch(int on)
{
    KB_LIGHT_PROLOGUE("setBacklightSwitch");
    // Byte 3 is replaced and bytes 0 to 2 go back as read, so whatever else the lock word holds
    // survives the switch.
    return rewriteBytes(settingAddress(LockWordSetting), 4, 4, "setBacklight Fail 0! ",
                        "setBacklight Fail! ",
                        [on](unsigned char* w) { w[BacklightByte] = quint8(on); });
}

ResultMap KeyBoard::getOtherlightSwitch()
{
    return readWord("getOtherlightSwitch", OtherLightSetting, 0,
                    QStringLiteral("获取其它灯效开关信息成功！"), QStringLiteral("获取其它灯效信息失败！"),
                    [](const unsigned char* m) {
                        // Byte 2 is left out of this result: it is the current side-light mode,
                        // which getCurSideLightModel reports from the same word.
                        return QVariantMap{{QStringLiteral("ChargeLight"), int(m[0])},
                                           {QStringLiteral("AtmosphereLight"), int(m[1])},
                                           {QStringLiteral("SideLight"), int(m[SideLightSwitchByte])}};
                    });
}

bool KeyBoard::setSidelightSwitch(int on)
{
    KB_LIGHT_PROLOGUE("setSidelightSwitch");
    // The charge and atmosphere switches and the side-light mode share this word, and a freshly
    // built word would reset them. With 1, 1, 2, 0 on the keyboard, switching on sends 1, 1, 2, 1.
    return rewriteBytes(settingAddress(OtherLightSetting), 4, 4, "setSidelightSwitch Fail! ",
                        "setSidelightSwitch Fail! ",
                        [on](unsigned char* w) { w[SideLightSwitchByte] = quint8(on); });
}

ResultMap KeyBoard::getCurSideLightModel()
{
    return readWord("getCurSideLightModel", OtherLightSetting, 0,
                    QStringLiteral("获取侧边灯当前灯效模式成功！"),
                    QStringLiteral("获取侧边灯当前灯效模式失败！"), [](const unsigned char* m) {
                        return QVariantMap{{QStringLiteral("ModelID"), int(m[SideLightModeByte])}};
                    });
}

bool KeyBoard::changeCurSideLightModel(int id)
{
    KB_LIGHT_PROLOGUE("changeCurSideLightModel");
    // Changes byte 2 and leaves the switch in byte 3 alone, so choosing a mode does not turn the
    // side light on or off.
    return rewriteBytes(settingAddress(OtherLightSetting), 4, 4, "changeCurSideLightModel Fail! ",
                        "changeCurSideLightModel Fail! ",
                        [id](unsigned char* w) { w[SideLightModeByte] = quint8(id); });
}

// ---------------------------------------------------------------------------
// Charge, atmosphere and side-light records

ResultMap KeyBoard::getChargeLightModelInfo()
{
    return readWord("getChargeLightModelInfo", ChargeLightSetting, 0,
                    QStringLiteral("获取充电灯效模式信息成功！"),
                    QStringLiteral("获取充电灯效模式信息失败！"), &KeyBoard::lightRecordMap);
}

ResultMap KeyBoard::getAtmosphereLightModelInfo()
{
    return readWord("getAtmosphereLightModelInfo", AtmosphereLightSetting, 0,
                    QStringLiteral("获取氛围灯效模式信息成功！"),
                    QStringLiteral("获取氛围灯效模式信息失败！"), &KeyBoard::lightRecordMap);
}

bool KeyBoard::updateChargeLightModeInfo(QVariantMap info)
{
    KB_LIGHT_PROLOGUE("updateChargeLightModeInfo");
    // Written without a read first, because lightRecordBytes fills all eight bytes. Nothing of the
    // old record is kept, so the caller has to supply every field.
    if (writeMemory(settingAddress(ChargeLightSetting), lightRecordBytes(info)))
        return true;
    logWithValue("updateChargeLightModeInfo Fail! ", false);
    return false;
}

bool KeyBoard::updateAtmosphereLightModeInfo(QVariantMap info)
{
    KB_LIGHT_PROLOGUE("updateAtmosphereLightModeInfo");
    // As with the charge light, the whole record is replaced.
    if (writeMemory(settingAddress(AtmosphereLightSetting), lightRecordBytes(info)))
        return true;
    logWithValue("updateAtmosphereLightModeInfo Fail! ", false);
    return false;
}

ResultMap KeyBoard::getSideLightModelInfo()
{
    const QString failMsg = QStringLiteral("获取侧边灯效模式信息失败！");
    const QVariantList none;
    if (!hasProtocol(m_protocol, "getSideLightModelInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getSideLightModelInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QVariantList records;
    // Two records per read: k is 0 and then 2, which reads 16 bytes at offset 0 and 16 bytes at
    // offset 16. A failure in either read drops the records collected so far.
    for (int k = 0; k < SideLightRecords; k += 2) {
        if (!readMemory(2 * LightRecordSize,
                        settingAddress(SideLightSetting) + quint32(LightRecordSize * k))) {
            logWithValue("getSideLightModelInfo Fail! ", false);
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
        for (int half = 0; half < 2; ++half) {
            // The second record of a pair starts 8 bytes into the buffer and gets ID k + 1, so the
            // list runs from 0 to 3. Both are decoded before the next readMemory fills the buffer
            // again.
            QVariantMap record = lightRecordMap(memoryData() + LightRecordSize * half);
            record.insert(QStringLiteral("ID"), k + half);
            records.append(record);
        }
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取侧边灯效模式信息成功！"), records);
}

bool KeyBoard::updateSideeLightModeInfo(QVariantMap info)
{
    // Records 0 to 3 only: another id would overwrite the settings after them.
    const int id = mapInt(info, "ID");
    if (id < 0 || id >= SideLightRecords) {
        qDebug().noquote().nospace() << "updateSideeLightModeInfo: no side-light mode " << id
                                     << "; nothing written";
        return false;
    }
    KB_LIGHT_PROLOGUE("updateSideeLightModeInfo");
    // Records lie 8 bytes apart, so mode 2 goes to offset 16, where getSideLightModelInfo reads
    // it.
    if (writeMemory(settingAddress(SideLightSetting) + quint32(LightRecordSize * id),
                    lightRecordBytes(info)))
        return true;
    logWithValue("updateSideeLightModeInfo Fail! ", false);
    return false;
}

// ---------------------------------------------------------------------------
// Trend light modes

bool KeyBoard::twelveTrendModes() const
{
    // Chooses between the two layouts of the trend tables. The first test matches its text
    // anywhere in the device name, the other two need the whole name, and letter case counts in
    // all three.
    return m_deviceName.contains(QLatin1String("Y700diy")) || m_deviceName == QLatin1String("H83 Air")
        || m_deviceName == QLatin1String("S67");
}

bool KeyBoard::trendRecordAddress(int id, quint32* address) const
{
    // 100 to 109 and 110, 111; or 100 to 107 and 108 to 110.
    const int firstTableIds = twelveTrendModes() ? 10 : 8;
    // An id outside the range returns false and leaves *address untouched, so the caller must test
    // the result. ensureConfiguration has to come before this call, because the addresses move
    // with the configuration.
    const int lastId = twelveTrendModes() ? 111 : 110;
    if (id < FirstTrendId || id > lastId)
        return false;
    // Positions past the first table continue in the extension table. With twelve modes, id 109 is
    // at offset 72 of the first table and 110 at offset 0 of the second. With eleven, id 108 opens
    // the second table and 110 is at offset 16 there.
    const int inFirst = id - FirstTrendId;
    *address = inFirst < firstTableIds
        ? settingAddress(TrendLightSetting) + quint32(LightRecordSize * inFirst)
        : settingAddress(TrendLightExtSetting) + quint32(LightRecordSize * (inFirst - firstTableIds));
    return true;
}

ResultMap KeyBoard::getTrendLightModelInfo()
{
    const QString failMsg = QStringLiteral("获取动态灯效模式信息失败！");
    const QVariantList none;
    if (!hasProtocol(m_protocol, "getTrendLightModelInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getTrendLightModelInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    const bool twelve = twelveTrendModes();
    // Each read brings two records, so five reads give ids 100 to 109 and four give 100 to 107.
    // This split must equal the one in trendRecordAddress, or an update would reach a different
    // mode from the one listed under that id.
    const int firstReads = twelve ? 5 : 4;
    const int extRecords = twelve ? 2 : 3;
    QVariantList records;
    auto append = [&records](const unsigned char* record, int id) {
        QVariantMap map = lightRecordMap(record);
        map.insert(QStringLiteral("ID"), id);
        records.append(map);
    };
    // Runs on through both loops, so the extension records continue the numbering of the first
    // table.
    int id = FirstTrendId;
    for (int k = 0; k < firstReads; ++k) {
        if (!readMemory(2 * LightRecordSize,
                        settingAddress(TrendLightSetting) + quint32(2 * LightRecordSize * k))) {
            logWithValue("getTrendLightModelInfo Fail! ", false);
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
        append(memoryData(), id++);
        append(memoryData() + LightRecordSize, id++);
    }
    // Three records are read in either layout; with twelve modes the loop below uses two and
    // ignores the third.
    if (!readMemory(3 * LightRecordSize, settingAddress(TrendLightExtSetting))) {
        logWithValue("getTrendLightModelInfo Fail! ", false);
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    }
    for (int r = 0; r < extRecords; ++r)
        append(memoryData() + LightRecordSize * r, id++);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取动态灯效模式信息成功！"), records);
}

bool KeyBoard::updateTrendLightModeInfo(QVariantMap info)
{
    const int id = mapInt(info, "ID");
    KB_LIGHT_PROLOGUE("updateTrendLightModeInfo");
    quint32 address = 0;
    // Checked after the prologue, unlike the side-light id, because a valid id is turned into an
    // address here and that address depends on the configuration.
    if (!trendRecordAddress(id, &address)) {
        qDebug().noquote().nospace() << "updateTrendLightModeInfo: no trend light mode " << id
                                     << " on " << m_deviceName << "; nothing written";
        return false;
    }
    if (!writeMemory(address, lightRecordBytes(info))) {
        logWithValue("updateTrendLightModeInfo Fail! ", false);
        return false;
    }
    // Brightness and speed of the mode also go into the current-light record. The call locks the
    // exchange mutex a second time on this thread, so the mutex must be recursive. If this step
    // fails the result is false, although the trend record has already been written.
    const bool global = updateGlobalLightModel(info);
    if (!global)
        logWithValue("updateGlobalLightModel Fail! ", false);
    return global;
}

#undef KB_LIGHT_PROLOGUE

// ---------------------------------------------------------------------------
// Custom light modes

ResultMap KeyBoard::getCustomLightModelInfo()
{
    const QString failMsg = QStringLiteral("获取自定义灯效模式信息失败！");
    const QVariantList none;
    if (!hasProtocol(m_protocol, "getCustomLightModelInfo"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    // Neither this nor the other custom-mode methods call ensureConfiguration: their addresses do
    // not move with the configuration.
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList records;
    for (int i = 0; i < m_maxLightNum; ++i) {
        if (!readMemory(CustomRecordRead, m_customLightNameAddr + quint32(CustomRecordSize * i)))
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        const unsigned char* m = memoryData();
        // A slot whose type is not 1 to 3 is not listed. ID is the slot number, not the list
        // position, so it can skip: with slots 0 and 2 in use the IDs are 0 and 2.
        const int type = m[12];
        if (type < 1 || type > 3)
            continue;
        const char* text = reinterpret_cast<const char*>(m);
        // A 12-byte name has no closing zero, and the bound keeps the type byte behind it out of
        // the text.
        const int length = int(qstrnlen(text, CustomNameBytes));
        QString name = QString::fromUtf8(text, length).trimmed();
        // A name marked NoName, or one that is empty after trimming, is replaced in the result by,
        // say, "LightModel3" for slot 3. Nothing is written back to the keyboard.
        if (m[0] == NoName || name.isEmpty())
            name = QStringLiteral("LightModel%1").arg(i);
        records.append(QVariantMap{{QStringLiteral("ID"), i},
                                   {QStringLiteral("Name"), name},
                                   {QStringLiteral("Type"), type},
                                   {QStringLiteral("Brightness"), int(m[13])},
                                   {QStringLiteral("StartR"), int(m[14])},
                                   {QStringLiteral("StartG"), int(m[15])},
                                   {QStringLiteral("StartB"), int(m[16])},
                                   {QStringLiteral("EndR"), int(m[17])},
                                   {QStringLiteral("EndG"), int(m[18])},
                                   {QStringLiteral("EndB"), int(m[19])}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取自定义灯效模式信息成功！"), records);
}

bool KeyBoard::addCustomLightModeInfo(QVariantMap info)
{
    const int id = mapInt(info, "ID");
    // Slots 0 to MaxLightNum - 1: another index would overwrite what follows.
    if (id < 0 || id >= m_maxLightNum) {
        qDebug().noquote().nospace() << "addCustomLightModeInfo: no custom light mode " << id
                                     << "; nothing written";
        return false;
    }
    if (!hasProtocol(m_protocol, "addCustomLightModeInfo"))
        return false;
    // Unlike the substitute made up when reading, this generated name is stored: slot 3 without a
    // name becomes "MY Light3".
    QString name = info.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("MY Light%1").arg(id);
    const int type = mapInt(info, "Type");
    // Appended in storage order: name in bytes 0 to 11, type 12, brightness 13, start colour 14 to
    // 16, end colour 17 to 19, where getCustomLightModelInfo looks for them. The order of the keys
    // in the loop below is therefore the byte order.
    QByteArray record = nameBytes(name, CustomNameBytes);
    record.append(char(type));
    record.append(char(mapInt(info, "Brightness")));
    // For type 1 this byte is 255 whatever StartR holds, and a later read returns 255 as StartR.
    record.append(char(type == 1 ? 255 : mapInt(info, "StartR")));
    for (const char* key : {"StartG", "StartB", "EndR", "EndG", "EndB"})
        record.append(char(mapInt(info, key)));
    Q_ASSERT(record.size() == CustomRecordWrite);
    QMutexLocker lock(m_protocol->exchangeMutex());
    return writeMemory(m_customLightNameAddr + quint32(CustomRecordSize * id), record);
}

// Adding and updating are the same write: all 20 bytes of the slot given by ID are replaced. An
// update without a Name therefore stores the generated name over the old one.
bool KeyBoard::updateCustomLightModeInfo(QVariantMap info)
{
    const QVariantMap copy = info;
    return addCustomLightModeInfo(copy);
}

bool KeyBoard::setCustomLighModeName(int index, QString name)
{
    if (index < 0 || index >= m_maxLightNum) {
        qDebug().noquote().nospace() << "setCustomLighModeName: no custom light mode " << index
                                     << "; nothing written";
        return false;
    }
    if (!hasProtocol(m_protocol, "setCustomLighModeName"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Sends the 12 name bytes alone, so type, brightness and colours stay as they are. An empty
    // name is stored as zeros, and getCustomLightModelInfo then shows "LightModel" with the slot
    // number.
    if (writeMemory(m_customLightNameAddr + quint32(CustomRecordSize * index),
                    nameBytes(name, CustomNameBytes)))
        return true;
    logWithValue("setCustomLighModeName Fail! ", false);
    return false;
}

bool KeyBoard::writeKeyColours(int index, const QList<QPair<int, QVariantMap>>& keys)
{
    // Checked before anything is sent: the mode's table and its 256 entries.
    if (index < 0 || index >= m_maxLightNum) {
        qDebug().noquote().nospace() << "custom light colours: no custom light mode " << index
                                     << "; nothing written";
        return false;
    }
    // All keys are checked before the first write, so one key out of range refuses the whole
    // request instead of leaving the table partly updated.
    for (const auto& key : keys) {
        if (key.first < 0 || key.first >= KeyColourSlots) {
            qDebug().noquote().nospace() << "custom light colours: no key " << key.first
                                         << "; nothing written";
            return false;
        }
    }
    if (!hasProtocol(m_protocol, "updateCustomLightMode"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Mode 2, key 5 is at 2 * 1024 + 5 * 4 = 2068 bytes from the base. Key 255 takes the last four
    // bytes of its table, so the checks above keep every colour inside it.
    const quint32 table = m_customLightModeAddr + KeyColourTableSize * quint32(index);
    // The colours are sent between two writes without data, one to the table's address before them
    // and one to table + 1 after them. Both go out even for an empty key list. The mutex is held
    // throughout, so nothing else that takes it can come in between.
    if (!writeMemory(table, QByteArray()))
        return false;
    // Keys not in the list are not sent. A key listed twice is written twice, and the later colour
    // stands.
    for (const auto& key : keys) {
        QByteArray colour(KeyColourBytes, '\0');
        colour[0] = char(mapInt(key.second, "R"));
        colour[1] = char(mapInt(key.second, "G"));
        colour[2] = char(mapInt(key.second, "B"));
        if (!writeMemory(table + quint32(KeyColourBytes * key.first), colour))
            return false;
    }
    return writeMemory(table + 1, QByteArray());
}

bool KeyBoard::updateCustomLightMode(QVariantMap info)
{
    // Gives one colour to many keys: KeyInfo is a list of key numbers, and each is paired with the
    // same info map, from which R, G and B are taken. KeyInfo 4 and 9 makes two writes with equal
    // colours.
    QList<QPair<int, QVariantMap>> keys;
    for (const QVariant& key : info.value(QStringLiteral("KeyInfo")).toList())
        keys.append(qMakePair(key.toInt(), info));
    return writeKeyColours(mapInt(info, "ID"), keys);
}

bool KeyBoard::updateCustomLightModeConfigInfo(QVariantMap info)
{
    // The pipeline names the list "SolidInfoLIst", the profile files "SolidInfoList".
    const QString pipelineKey = QStringLiteral("SolidInfoLIst");
    // Presence decides, not content: an empty list under the pipeline's name is used and the other
    // name is not tried.
    const QVariantList list = info.contains(pipelineKey)
        ? info.value(pipelineKey).toList()
        : info.value(QStringLiteral("SolidInfoList")).toList();
    QList<QPair<int, QVariantMap>> keys;
    for (int position = 0; position < list.size(); ++position) {
        const QVariantMap element = list.at(position).toMap();
        // An element without KeyID uses its list position as the key number. That is the order
        // readKeyColours returns, so a list from getCustomLightModel can serve here unchanged.
        const int key = element.contains(QStringLiteral("KeyID"))
            ? element.value(QStringLiteral("KeyID")).toInt()
            : position;
        keys.append(qMakePair(key, element));
    }
    return writeKeyColours(mapInt(info, "ID"), keys);
}

bool KeyBoard::readKeyColours(int index, QVariantList* colours, bool logEntries)
{
    // The index is not checked and the mutex is not taken here; the caller must do both. Entries
    // are appended in key order, so for a list that starts empty the position is the key number.
    // After a failure the list keeps the chunks read before it, and the caller has to discard
    // them.
    const quint32 table = m_customLightModeAddr + KeyColourTableSize * quint32(index);
    for (int chunk = 0; chunk < KeyColourChunks; ++chunk) {
        if (!readMemory(KeyColourChunkBytes, table + quint32(KeyColourChunkBytes * chunk)))
            return false;
        for (int entry = 0; entry < KeyColourChunkBytes / KeyColourBytes; ++entry) {
            // Six entries fit into a chunk: key 10 is entry 4 of chunk 1, at 24 + 16 = 40 bytes
            // into the table. The fourth byte of an entry is not reported.
            const unsigned char* e = memoryData() + KeyColourBytes * entry;
            const QVariantMap colour{{QStringLiteral("R"), int(e[0])},
                                     {QStringLiteral("G"), int(e[1])},
                                     {QStringLiteral("B"), int(e[2])}};
            if (logEntries) {
                qDebug() << "ID: " << index;
                qDebug() << "modelInfo: " << colour;
            }
            colours->append(colour);
        }
    }
    return true;
}

ResultMap KeyBoard::getCustomLightModel(int index)
{
    const QString failMsg = QStringLiteral("获取灯效模式详细信息失败！");
    const QVariantList none;
    if (index < 0 || index >= m_maxLightNum) {
        qDebug().noquote().nospace() << "getCustomLightModel: no custom light mode " << index;
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    }
    if (!hasProtocol(m_protocol, "getCustomLightModel"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList colours;
    // With logging on, each of the 132 entries adds two debug lines. On failure the partly filled
    // list is dropped and the empty one is returned.
    if (!readKeyColours(index, &colours, true)) {
        logWithValue("getCustomLightModel Fail! ", false);
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取灯效模式详细信息失成功！"), colours);
}

// KeyBoard: rapid trigger and key travel of the analog keyboards.
//
// Per configuration, at base + 140, the global rapid-trigger block: byte 0 the id
// of the global configuration in force (3: the per-key records apply), byte 1
// the in-force flag, bytes 2-3 kept, then the three global configurations as
// trigger records. At base + 256 the 132 per-key trigger records of 8 bytes:
// word W (bytes 0-3, little-endian) with the travel in bits 0-9, the press and
// release sensitivities in bits 10-19 and 20-29, the continuous rapid-trigger
// switch in bit 30 and the rapid-trigger switch in bit 31; the dead zone in byte
// 4; bytes 5-7 reserved. Distances are in hundredths of a millimetre.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

using namespace BaseDevicePrivate;

namespace {

// The 4 header bytes and three records of 8 bytes: 4 + 3 * 8 = 28.
constexpr int GlobalBlockSize = 28;
constexpr int GlobalHeaderSize = 4;
// 44 chunks of 24 bytes make 1056 bytes, exactly 132 records of 8. Changing either number has to
// keep that product.
constexpr int TableChunks = 44;
// A whole number of records, three, so no record is split between two reads.
constexpr int ChunkBytes = 24;
// Ten bits, so a distance goes up to 1023, or 10.23 mm.
constexpr quint32 FieldMask = 0x3FF;
constexpr int PressShift = 10;
constexpr int ReleaseShift = 20;
constexpr int ContinuousBit = 30;
constexpr int RapidTriggerBit = 31;
constexpr int DeadZoneByte = 4;

// For example the bytes C8 78 E0 81 form the word 0x81E078C8: travel 200 (2.00 mm), press and
// release sensitivity 30 each, continuous rapid trigger off, rapid trigger on. The top bit needs
// no mask, because the shift of an unsigned word leaves nothing else.
QVariantMap decodeTrigger(const unsigned char* record)
{
    const quint32 w = le32(record);
    return QVariantMap{{QStringLiteral("TTravel"), uint(w & FieldMask)},
                       {QStringLiteral("PSensitivity"), uint((w >> PressShift) & FieldMask)},
                       {QStringLiteral("RSensitivity"), uint((w >> ReleaseShift) & FieldMask)},
                       {QStringLiteral("RTSwitch"), uint(w >> RapidTriggerBit)},
                       {QStringLiteral("CRTSwitch"), uint((w >> ContinuousBit) & 1)},
                       {QStringLiteral("DeadZone"), int(record[DeadZoneByte])}};
}

// The inverse of decodeTrigger, building the entire record from the map. A field missing from the
// map becomes 0, and the reserved bytes 5 to 7 are written as zero.
QByteArray encodeTrigger(const QVariantMap& info, bool forceRapidTrigger)
{
    auto field = [&info](const char* name) { return quint32(info.value(QLatin1String(name)).toInt()); };
    // Forcing sets the switch whatever the map says; otherwise the lowest bit of RTSwitch decides.
    const quint32 rapid = forceRapidTrigger ? 1 : (field("RTSwitch") & 1);
    // Each value is masked before it is shifted. Without that, a travel of 1024 would set the
    // lowest bit of the press sensitivity; with it, the travel is stored as 0.
    const quint32 w = (field("TTravel") & FieldMask) | ((field("PSensitivity") & FieldMask) << PressShift)
        | ((field("RSensitivity") & FieldMask) << ReleaseShift)
        | ((field("CRTSwitch") & 1) << ContinuousBit) | (rapid << RapidTriggerBit);
    QByteArray record(KeyBoard::TriggerRecordSize, '\0');
    putLittleEndian32(reinterpret_cast<unsigned char*>(record.data()), w);
    record[DeadZoneByte] = char(quint8(field("DeadZone")));
    return record;
}

// Guards every address computed from a key index: 0 to 131 lie in the table, anything else would
// reach memory outside it.
bool isTriggerKey(int key)
{
    return key >= 0 && key < KeyBoard::TriggerKeys;
}

} // namespace

// ---------------------------------------------------------------------------
// Global configurations

ResultMap KeyBoard::getGlobalRTConfigID()
{
    const QString failMsg = QStringLiteral("获取全局RT配置ID失败！");
    if (!hasProtocol(m_protocol, "getGlobalRTConfigID"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getGlobalRTConfigID"))
        return failureResult(failMsg);
    // Header and configurations come in one read, so the id and the records returned belong to the
    // same moment.
    if (!readMemory(GlobalBlockSize, settingAddress(GlobalRTConfigSetting))) {
        qDebug().noquote() << "[ERROR] KeyBoard::getGlobalRTConfigID()";
        return failureResult(failMsg);
    }
    const unsigned char* m = memoryData();
    QVariantList configs;
    // The records follow the header directly: configuration 2 starts at 4 + 8 * 2 = 20 and ends
    // with the block at 28.
    for (int id = 0; id < GlobalRTConfigs; ++id)
        configs.append(decodeTrigger(m + GlobalHeaderSize + TriggerRecordSize * id));
    // The id is passed on as stored, so it can be 3 when the per-key records apply. It is not
    // always a valid index into InfoList.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取全局RT配置ID成功！"),
                            QVariantMap{{QStringLiteral("ID"), int(m[0])},
                                        {QStringLiteral("InfoList"), configs}});
}

bool KeyBoard::setGlobalRTConfigID(int id)
{
    if (!hasProtocol(m_protocol, "setGlobalRTConfigID"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setGlobalRTConfigID"))
        return false;
    const quint32 address = settingAddress(GlobalRTConfigSetting);
    // The header is read first because bytes 2 and 3 have to go back unchanged; only the id and
    // the flag are replaced below.
    if (!readMemory(GlobalHeaderSize, address)) {
        qDebug().noquote() << "[ERROR]setGlobalRTConfigID(): Fail to read EEPROM";
        return false;
    }
    QByteArray header(reinterpret_cast<const char*>(memoryData()), GlobalHeaderSize);
    // For id 1 the header begins 01 01, for id 3 it begins 03 00. The id itself is not limited
    // here; -1 is stored as 0xFF.
    header[0] = char(quint8(id));
    // In force only for a global configuration 0 to 2; the id is taken as
    // unsigned, so -1 means none.
    header[1] = char(quint32(id) <= 2 ? 1 : 0);
    const bool written = writeMemory(address, header);
    if (!written)
        qDebug().noquote() << "[ERROR]setGlobalRTConfigID(): Fail to write EEPROM";
    return written;
}

ResultMap KeyBoard::getGlobalRTConfigInfo(int id)
{
    const QString failMsg = QStringLiteral("获取键程及死区定义失败！");
    // Checked before the lock and the exchange, as a larger id would decode bytes of the per-key
    // table as a configuration.
    if (id < 0 || id >= GlobalRTConfigs) {
        qDebug().noquote().nospace() << "getGlobalRTConfigInfo: no global configuration " << id;
        return failureResult(failMsg);
    }
    if (!hasProtocol(m_protocol, "getGlobalRTConfigInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getGlobalRTConfigInfo"))
        return failureResult(failMsg);
    if (!readMemory(TriggerRecordSize,
                    settingAddress(GlobalRTConfigInfoSetting) + quint32(TriggerRecordSize * id))) {
        qDebug().noquote() << "[ERROR]getGlobalRTConfigInfo()";
        return failureResult(failMsg);
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取键程及死区定义成功！"),
                            decodeTrigger(memoryData()));
}

// Expects the configuration number under ID and the trigger fields in a nested map under KeyInfo.
// A map without ID counts as configuration 0, and fields missing from KeyInfo are written as 0.
bool KeyBoard::setGlobalRTConfigInfo(QVariantMap info)
{
    const int id = info.value(QStringLiteral("ID")).toInt();
    // Another id would write over the per-key records that follow the block.
    if (id < 0 || id >= GlobalRTConfigs) {
        qDebug().noquote().nospace() << "setGlobalRTConfigInfo: no global configuration " << id;
        return false;
    }
    if (!hasProtocol(m_protocol, "setGlobalRTConfigInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setGlobalRTConfigInfo"))
        return false;
    // The final true sets the rapid-trigger bit whatever RTSwitch says, so a global configuration
    // is always stored with rapid trigger on.
    const bool written = writeTriggerRecord(
        settingAddress(GlobalRTConfigInfoSetting) + quint32(TriggerRecordSize * id),
        info.value(QStringLiteral("KeyInfo")).toMap(), true);
    if (!written)
        qDebug().noquote() << "[ERROR]setGlobalRTConfigInfo()";
    return written;
}

// ---------------------------------------------------------------------------
// Per-key records

bool KeyBoard::writeTriggerRecord(quint32 address, const QVariantMap& info, bool forceRapidTrigger)
{
    // Overwrites the full record without reading it first, so the map has to carry every field
    // that should survive. The caller holds the lock and has ensured the configuration that the
    // address was computed for.
    return writeMemory(address, encodeTrigger(info, forceRapidTrigger));
}

// Needs the lock held and the configuration ensured by the caller. On success the list has 132
// entries and the position in it is the key's index; on failure it is empty, never partly filled.
bool KeyBoard::readTriggerTable(QVariantList* records)
{
    records->clear();
    const quint32 base = settingAddress(TriggerInfoSetting);
    // Chunk 43, the last one, starts at offset 1032 and ends at 1056, the end of the table.
    for (int chunk = 0; chunk < TableChunks; ++chunk) {
        if (!readMemory(ChunkBytes, base + quint32(ChunkBytes * chunk))) {
            logWithValue("getTriggerInfoList Fail! ", false);
            records->clear();
            return false;
        }
        // Decoded before the next read, since memoryData() gives the data of the latest one.
        for (int r = 0; r < ChunkBytes / TriggerRecordSize; ++r)
            records->append(decodeTrigger(memoryData() + TriggerRecordSize * r));
    }
    return true;
}

ResultMap KeyBoard::getTriggerInfoList()
{
    const QString failMsg = QStringLiteral("获取触发参数信息失败！");
    const QVariantList none;
    // This overload drops the selection and does not fill it again. The cached setters refuse to
    // write until the overload that takes keys has succeeded.
    m_triggerInfoCache.clear();
    if (!hasProtocol(m_protocol, "getTriggerInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList records;
    if (!ensureConfiguration("getTriggerInfoList") || !readTriggerTable(&records))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取触发参数信息成功！"), records);
}

// Returns the records of the given keys in the given order, a repeated key appearing twice, and
// keeps them as the selection of the cached setters. The full table is read even for a single key.
ResultMap KeyBoard::getTriggerInfoList(QVariantList keys)
{
    const QString failMsg = QStringLiteral("获取触发参数信息失败！");
    const QVariantList none;
    // Cleared before any check, so a failed call leaves no selection from an earlier read for the
    // cached setters to write from.
    m_triggerInfoCache.clear();
    for (const QVariant& key : keys) {
        // Checked up front because records.at() below requires an index within the list. A value
        // that is not a number converts to 0 and selects key 0.
        if (!isTriggerKey(key.toInt())) {
            qDebug().noquote().nospace() << "getTriggerInfoList: no key " << key.toInt();
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
    }
    if (!hasProtocol(m_protocol, "getTriggerInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QMutexLocker lock(m_protocol->exchangeMutex());
    QVariantList records;
    if (!ensureConfiguration("getTriggerInfoList") || !readTriggerTable(&records))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    QVariantList selection;
    for (const QVariant& key : keys)
        selection.append(records.at(key.toInt()));
    // Position i of DataList belongs to keys[i]. Reading keys 10 and 20 puts key 20 at position 1,
    // so a cached setter then gets the pair 1 to 20.
    m_triggerInfoCache = QVariantMap{{QStringLiteral("state"), QStringLiteral("1")},
                                     {QStringLiteral("DataList"), selection}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取触发参数信息成功！"), selection);
}

// The position in the list is the key: entry 0 goes to key 0, entry 5 to key 5. A shorter list
// leaves the remaining keys untouched, and an ID inside an entry is not looked at.
bool KeyBoard::setTriggerInfoList(QVariantList list)
{
    if (list.isEmpty())
        return false;
    // The table holds 132 records; a longer list would write over what follows.
    if (list.size() > TriggerKeys) {
        qDebug().noquote().nospace() << "setTriggerInfoList: " << list.size()
                                     << " records for a table of " << TriggerKeys;
        return false;
    }
    if (!hasProtocol(m_protocol, "setTriggerInfoList"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("setTriggerInfoList"))
        return false;
    const quint32 base = settingAddress(TriggerInfoSetting);
    for (int i = 0; i < list.size(); ++i) {
        // Records are written one at a time, so a failure leaves the earlier ones changed. The
        // false argument lets each entry's own RTSwitch decide.
        if (!writeTriggerRecord(base + quint32(TriggerRecordSize * i), list.at(i).toMap(), false)) {
            logWithValue("setTriggerInfoList Fail! ", false);
            return false;
        }
    }
    return true;
}

// Shared by the NoCache setters: reads each listed key's record, lets change alter the word and
// the dead zone, and writes it back. m_triggerInfoCache is not updated, so a cached setter used
// afterwards still starts from the selection as last read.
bool KeyBoard::rewriteTriggerRecords(
    const char* operation, const QVariantList& list, const char* readFail, const char* writeFail,
    const std::function<void(const QVariantMap&, quint32&, quint8&)>& change)
{
    if (list.isEmpty())
        return false;
    // All keys are checked before anything is written, so a bad one late in the list cannot leave
    // the change half done. An entry without ID counts as key 0.
    for (const QVariant& element : list) {
        const int key = element.toMap().value(QStringLiteral("ID")).toInt();
        if (!isTriggerKey(key)) {
            qDebug().noquote().nospace() << operation << ": no key " << key << "; nothing written";
            return false;
        }
    }
    if (!hasProtocol(m_protocol, operation))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration(operation))
        return false;
    for (const QVariant& element : list) {
        const QVariantMap entry = element.toMap();
        const quint32 address = settingAddress(TriggerInfoSetting)
            + quint32(TriggerRecordSize * entry.value(QStringLiteral("ID")).toInt());
        // Each record is read right before its own write. A key listed twice therefore gets the
        // second change on top of the first. A failed exchange stops the loop, and the keys before
        // it stay changed.
        if (!readMemory(TriggerRecordSize, address)) {
            logWithValue(readFail, false);
            return false;
        }
        unsigned char record[TriggerRecordSize];
        // The full 8 bytes are copied, so the reserved bytes 5 to 7 go back as they were read.
        std::memcpy(record, memoryData(), sizeof record);
        quint32 w = le32(record);
        quint8 deadZone = record[DeadZoneByte];
        // Both values are passed by reference; whatever the callback leaves alone is written back
        // unchanged.
        change(entry, w, deadZone);
        putLittleEndian32(record, w);
        record[DeadZoneByte] = deadZone;
        if (!writeMemory(address, QByteArray(reinterpret_cast<const char*>(record), sizeof record))) {
            logWithValue(writeFail, false);
            return false;
        }
    }
    return true;
}

namespace {

// Clears the field, then puts in the masked value; all other bits stay. Setting travel 150 in
// 0x81E078C8 gives 0x81E07896. A value too large for the field loses its upper bits instead of
// spilling into the next field.
quint32 withField(quint32 w, int shift, quint32 mask, int value)
{
    return (w & ~(mask << shift)) | ((quint32(value) & mask) << shift);
}

} // namespace

bool KeyBoard::setTriggerTravelNoCache(QVariantList list)
{
    // Writing a travel switches the key's rapid trigger on.
    return rewriteTriggerRecords(
        "setTriggerTravelNoCache", list, "getTriggerTravel Fail! ", "setTriggerTravel Fail! ",
        [](const QVariantMap& e, quint32& w, quint8&) {
            w = withField(w, 0, FieldMask, e.value(QStringLiteral("TTravel")).toInt());
            // Set after the travel and independent of the entry, so an RTSwitch given there has no
            // effect.
            w |= 1u << RapidTriggerBit;
        });
}

bool KeyBoard::setContRapidTriggerNoCache(QVariantList list)
{
    return rewriteTriggerRecords(
        "setContRapidTriggerNoCache", list, "getContRapidTrigger Fail! ",
        "setContRapidTrigger Fail! ", [](const QVariantMap& e, quint32& w, quint8&) {
            // A mask of 1 makes this a one-bit field: the lowest bit of CRTSwitch counts, and the
            // rapid-trigger switch in bit 31 stays as it was.
            w = withField(w, ContinuousBit, 1, e.value(QStringLiteral("CRTSwitch")).toInt());
        });
}

bool KeyBoard::setSensitivityNoCache(QVariantList list)
{
    // Writing sensitivities switches continuous rapid trigger on.
    return rewriteTriggerRecords(
        "setSensitivityNoCache", list, "getSensitivity Fail! ", "setSensitivity Fail! ",
        [](const QVariantMap& e, quint32& w, quint8&) {
            // Both sensitivities are replaced each time. An entry that gives only one of them sets
            // the other to 0.
            w = withField(w, PressShift, FieldMask, e.value(QStringLiteral("PSensitivity")).toInt());
            w = withField(w, ReleaseShift, FieldMask,
                          e.value(QStringLiteral("RSensitivity")).toInt());
            w |= 1u << ContinuousBit;
        });
}

bool KeyBoard::setDeadZoneNoCache(QVariantList list)
{
    return rewriteTriggerRecords("setDeadZoneNoCache", list, "getDeadZone Fail! ",
                                 "setDeadZone Fail! ",
                                 [](const QVariantMap& e, quint32&, quint8& deadZone) {
                                     // Touches byte 4 alone; travel, sensitivities and both
                                     // switches are written back as read. Only the low eight bits
                                     // are kept.
                                     deadZone = quint8(e.value(QStringLiteral("DeadZone")).toInt());
                                 });
}

// ---------------------------------------------------------------------------
// Cached setters: they work on the selection of the last selection read; the
// hash maps a position in that selection to the key's index.

bool KeyBoard::writeCachedTriggers(const char* operation, const QHash<int, int>& keys,
                                   const char* failText,
                                   const std::function<void(QVariantMap&)>& change,
                                   bool forceRapidTrigger)
{
    if (!hasProtocol(m_protocol, operation))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Without a successful selection read there is nothing to build a record from, so the setter
    // fails before any exchange.
    if (m_triggerInfoCache.isEmpty())
        return false;
    QVariantList selection = m_triggerInfoCache.value(QStringLiteral("DataList")).toList();
    // All pairs are checked before the first write. The position must lie in the selection and the
    // key in the table; whether the key is the one read at that position is not compared, so the
    // caller has to pass matching pairs.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (it.key() < 0 || it.key() >= selection.size() || !isTriggerKey(it.value())) {
            qDebug().noquote().nospace() << operation << ": position " << it.key() << " (key "
                                         << it.value() << ") is not in the selection; nothing written";
            return false;
        }
    }
    if (!ensureConfiguration(operation))
        return false;
    // QHash has no fixed order, so after a failure it cannot be told from the arguments which keys
    // were already written. An empty hash skips the loop and the call succeeds.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // Starts from the cached record and does not read the keyboard again. The write below
        // replaces the key's full record, so the cached fields that change leaves alone are sent
        // along too.
        QVariantMap info = selection.at(it.key()).toMap();
        change(info);
        if (!writeTriggerRecord(settingAddress(TriggerInfoSetting)
                                    + quint32(TriggerRecordSize * it.value()),
                                info, forceRapidTrigger)) {
            logWithValue(failText, false);
            return false;
        }
        // Stored only after the write succeeded, and inside the loop, so that after a failure
        // halfway the selection shows the new values just for the keys that were really written.
        selection[it.key()] = info;
        m_triggerInfoCache.insert(QStringLiteral("DataList"), selection);
    }
    return true;
}

bool KeyBoard::setTriggerTravel(QHash<int, int> keys, int travel)
{
    // The selection keeps what the keyboard now holds: the travel as its field
    // stores it and rapid trigger on, so a later cached write keeps both.
    return writeCachedTriggers(
        "setTriggerTravel", keys, "setTriggerTravel Fail! ",
        [travel](QVariantMap& info) {
            // Masked the same way encodeTrigger does it, so the selection matches the stored
            // field: 1030 is kept as 6 in both.
            info.insert(QStringLiteral("TTravel"), uint(quint32(travel) & FieldMask));
            info.insert(QStringLiteral("RTSwitch"), uint(1));
        },
        true);
}

// Only the lowest bit of the argument counts. Rapid trigger is not forced, so its bit is written
// from the RTSwitch the selection holds.
bool KeyBoard::setContRapidTrigger(QHash<int, int> keys, int on)
{
    return writeCachedTriggers(
        "setContRapidTrigger", keys, "setContRapidTrigger Fail! ",
        [on](QVariantMap& info) { info.insert(QStringLiteral("CRTSwitch"), uint(on & 1)); }, false);
}

// Switches continuous rapid trigger on as well, like setSensitivityNoCache, and records that in
// the selection. A later setDeadZone on the same position therefore writes the switch as on.
bool KeyBoard::setSensitivity(QHash<int, int> keys, int press, int release)
{
    return writeCachedTriggers(
        "setSensitivity", keys, "setSensitivity Fail! ",
        [press, release](QVariantMap& info) {
            info.insert(QStringLiteral("PSensitivity"), uint(quint32(press) & FieldMask));
            info.insert(QStringLiteral("RSensitivity"), uint(quint32(release) & FieldMask));
            info.insert(QStringLiteral("CRTSwitch"), uint(1));
        },
        false);
}

bool KeyBoard::setDeadZone(QHash<int, int> keys, int deadZone)
{
    // Cut to one byte before it is cached, so the selection holds the number a fresh read would
    // give: 300 becomes 44.
    return writeCachedTriggers(
        "setDeadZone", keys, "setDeadZone Fail! ",
        [deadZone](QVariantMap& info) { info.insert(QStringLiteral("DeadZone"), deadZone & 0xFF); },
        false);
}

/*
 * Drives a mouse with one fixed configuration and moves its report rate, keys, macros, DPI levels
 * and host links between maps and device memory. A device operation checks isOpen, takes the
 * protocol's exchange mutex and works through m_dataBuf, which carries requests and replies alike;
 * data needed later is therefore copied out before the next exchange. The remembered rate, DPI
 * level and DPI table change only after the mouse has answered or accepted the write. Change
 * signals are sent once the lock's scope has ended. Configuration, sleep-time, parameter and
 * support answers are constants and need no open device.
 */
#include "MouseForTelink.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"
#include "MouseDpiTable.h"
#include "MouseMacroCodec.h"
#include "MousePrivate.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

namespace {

// The DPI block: read as 24 bytes, written as 20; Bluetooth LE moves it in
// 12-byte pieces. The level byte is followed by three bytes the mouse keeps.
constexpr int DpiUnit = 50;
// Two pieces cover the 24 bytes of a read; a 20-byte write goes out as 12 and 8.
constexpr int DpiPiece = 12;
constexpr quint8 DpiLevelReadCount = 8;
constexpr int DpiLevelWriteCount = 4;

// One key read takes 16 bytes from the key's entry on.
constexpr quint8 KeyReadCount = 16;

// Macros move in pieces of 24 bytes; the mouse needs half a second to store one.
constexpr int MacroStorePauseMs = 500;
constexpr quint8 MacroHeaderSize = 4;
constexpr quint8 MacroPieceRequest = 5 + MacroPiece;

// Multi-device switching: the host id and the RF buffer are read 24 bytes at a
// time; the mouse keeps eight link bytes of the host arrangement.
constexpr quint8 HostReadCount = 24;
constexpr int RfPiece = 24;
constexpr int HostCount = 8;
constexpr int LinkCount = 8;
// Requests and replies place the links differently: they go out from byte 3 on and come back from
// byte 1 on.
constexpr int LinkFirstByte = 3;
constexpr int LinkReplyByte = 1;
constexpr quint8 LinkForward = 0x80;
constexpr quint8 NoLink = 0x00;
// Taken as a link, 0xFF would join host 7 to itself, so getDeviceArray drops it together with the
// empty byte.
constexpr quint8 ErasedLink = 0xFF;
// A link byte holds the current host in bits 0 to 2, the next host in bits 3 to 5 and the
// direction in bit 7. Three bits cover the ids 0 to 7, which is why HostCount is 8.
constexpr quint8 HostIdMask = 0x07;
constexpr int NextIdShift = 3;

// The default-configuration and list answers share this entry; its ID must stay equal to the one
// getCurConfig reports.
QVariantMap factoryConfig()
{
    return {{QStringLiteral("ID"), 0}, {QStringLiteral("Name"), QString::fromLatin1(FactoryConfigName)}};
}

// "V" and the four version bytes, the last one first.
QString telinkVersionText(const unsigned char* reply)
{
    return QStringLiteral("V%1.%2.%3.%4")
        .arg(int(reply[4]))
        .arg(int(reply[3]))
        .arg(int(reply[2]))
        .arg(int(reply[1]));
}

// The link byte that puts host `next` after host `current`; none between a host
// and itself.
quint8 linkByte(int current, int next)
{
    if (current == next)
        return NoLink;
    // Host 5 after host 2 gives 0x80 + 40 + 2 = 0xAA, which getDeviceArray takes apart again. Both
    // ids must lie in 0 to 7, as a larger one would spill into the neighbouring bits.
    return quint8(LinkForward + 8 * next + current);
}

} // namespace

MouseForTelink::MouseForTelink(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    // The macro methods below read these members and not the constants, so a different slot count
    // or size set here reaches the listing, reading and writing alike.
    m_macroDataAddr = m_macroAddr;
    m_maxMacroNum = MacroSlots;
    m_maxMacroBufLen = MacroSlotSize;
    m_macroNamesInMemory = false;
}

// ---------------------------------------------------------------------------
// Versions

ResultMap MouseForTelink::versionResult(const char* operation, const QString& okMsg,
                                        const QString& timeoutMsg, const QString& failMsg)
{
    // Works on the reply the caller has just left in m_dataBuf, so it must run under the caller's
    // lock and before another exchange. Done gives the version text, busy the timeout message, and
    // any other status the failure message.
    const quint8 status = m_dataBuf[ReplyStatusByte];
    if (status == StatusDone)
        return getReturnResults(QStringLiteral("1"), okMsg,
                                QVariantMap{{QStringLiteral("Version"), telinkVersionText(m_dataBuf)}});
    if (status == StatusBusy) {
        qDebug().noquote().nospace() << operation << " TIMEOUT:" << int(status);
        return failureResult(timeoutMsg);
    }
    qDebug().noquote().nospace() << operation << " Error! " << int(status);
    return failureResult(failMsg);
}

ResultMap MouseForTelink::getFWVersion()
{
    const QString noAnswer = QStringLiteral("获取版本信息失败！");
    if (!isOpen("getFWVersion"))
        return failureResult(noAnswer);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Cleared first, so that the status of an earlier reply cannot be taken for the answer to this
    // request.
    clearDataBuf();
    const int called = m_protocol->getFWVersion(m_dataBuf);
    // A result of 1 says only that the call went through; whether the mouse delivered a version is
    // decided by the status byte in versionResult.
    if (called != 1)
        return failureResult(noAnswer);
    return versionResult("getFWVersion", QStringLiteral("获版本信息成功！"),
                         QStringLiteral("获版本信息超时！"), QStringLiteral("获版本信息失败！"));
}

ResultMap MouseForTelink::getDgFWVersion()
{
    const QString failMsg = QStringLiteral("获取dongle版本信息失败！");
    if (!isOpen("getDgFWVersion"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int called = m_protocol->getDgFWVersion(m_dataBuf);
    if (called != 1) {
        logWithValue("getDgFWVersion Fail! ", called);
        return failureResult(failMsg);
    }
    return versionResult("getDgFWVersion", QStringLiteral("获取dongle版本信息成功！"),
                         QStringLiteral("获取dongle版本信息超时！"), failMsg);
}

// ---------------------------------------------------------------------------
// The one configuration and the sleep time

bool MouseForTelink::setCurConfig(int)
{
    logUnsupported("setCurConfig");
    return false;
}

ResultMap MouseForTelink::getCurConfig()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取当前配置成功！"),
                            QVariantMap{{QStringLiteral("ConfigID"), 0}});
}

bool MouseForTelink::setDefaultConfig(int)
{
    logUnsupported("setDefaultConfig");
    return false;
}

ResultMap MouseForTelink::getDefaultConfig()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取默认配置成功！"),
                            factoryConfig());
}

ResultMap MouseForTelink::getConfigInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取配置信息成功！"),
                            QVariantList{factoryConfig()});
}

bool MouseForTelink::addConfigInfo(QVariantMap)
{
    logUnsupported("addConfigInfo");
    return false;
}

bool MouseForTelink::setConfigName(int, QString)
{
    logUnsupported("setConfigName");
    return false;
}

// The id is ignored: each one gets the name of the single configuration.
QString MouseForTelink::getConfigName(int)
{
    qDebug().noquote() << "getConfigName!";
    return QString::fromLatin1(FactoryConfigName);
}

bool MouseForTelink::deleteConfigInfo(int)
{
    logUnsupported("deleteConfigInfo");
    return false;
}

bool MouseForTelink::setSleepTime(int)
{
    // The mouse has no sleep-time setting: nothing is stored, so the page must
    // not show the value as set.
    logUnsupported("setSleepTime");
    return false;
}

ResultMap MouseForTelink::getSleepTime()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取休眠信息成功！"),
                            QVariantMap{{QStringLiteral("SleepTime"), 0}});
}

// ---------------------------------------------------------------------------
// Report rate and parameters

bool MouseForTelink::setReturnRate(int, int index)
{
    // The index is used below in the code table and in ReturnRateHz, so it is checked before
    // anything else.
    if (index < 0 || index >= ReturnRateCount) {
        qDebug().noquote().nospace() << "setReturnRate: no return rate " << index;
        return false;
    }
    // The remembered rate counts as set already: no write, no signal, and success even without an
    // open device.
    if (index == m_curReturnRate)
        return true;
    if (!isOpen("setReturnRate"))
        return false;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        // The write replaces a group of four bytes, of which only two are the rate, so the group
        // is read first to carry the other two over.
        if (!readDeviceMemory(ReturnRateReadCount, m_returnRateAddr)) {
            qDebug().noquote() << "setReturnRate Fail 0! ";
            return false;
        }
        // The wired and the wireless code alike; the two bytes behind them stay.
        QByteArray group(4, '\0');
        group[0] = char(m_returnRateCodes[index]);
        group[1] = char(m_returnRateCodes[index]);
        group[2] = char(m_dataBuf[ReplyDataByte + 2]);
        group[3] = char(m_dataBuf[ReplyDataByte + 3]);
        if (!writeDeviceMemory(m_returnRateAddr, group)) {
            qDebug().noquote() << "setReturnRate Fail! ";
            return false;
        }
        // Only a rate the mouse took is remembered and announced, so that asking
        // for it again after a failure writes it again.
        m_curReturnRate = index;
    }
    // Sent outside the locked block, so a directly connected slot can start an exchange of its own
    // without this call still holding the mutex.
    emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("ReturnRate"), ReturnRateHz[index]}});
    return true;
}

ResultMap MouseForTelink::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取汇报率信息失败！");
    if (!isOpen("getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(ReturnRateReadCount, m_returnRateAddr)) {
        logFail("getReturnRate Fail! ");
        return failureResult(failMsg);
    }
    // A code missing from the table reads as index 0.
    const int wired = m_returnRateIndex.value(m_dataBuf[ReplyDataByte], 0);
    const int wireless = m_returnRateIndex.value(m_dataBuf[ReplyDataByte + 1], 0);
    // The wired rate is the one remembered, and setReturnRate compares the next request with it.
    m_curReturnRate = wired;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取汇报率信息成功！"),
                            QVariantMap{{QStringLiteral("ReturnRate"), wired},
                                        {QStringLiteral("WiredReturnRate"), wired},
                                        {QStringLiteral("WirelessReturnRate"), wireless}});
}

// Fixed values for a mouse that stores none of these parameters; getSupportParameterInfo reports
// all nine as unsupported.
ResultMap MouseForTelink::getParameterListInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取参数列表信息成功"),
                            QVariantMap{{QStringLiteral("SilentHeight"), 1},
                                        {QStringLiteral("MotionSync"), 0},
                                        {QStringLiteral("BtnPressDelay"), 1},
                                        {QStringLiteral("BtnLiftDelay"), 1},
                                        {QStringLiteral("SleepTime"), 10},
                                        {QStringLiteral("Linear"), 0},
                                        {QStringLiteral("Ripple"), 0},
                                        {QStringLiteral("SensorAngle"), 0},
                                        {QStringLiteral("GlassOver"), 0}});
}

ResultMap MouseForTelink::getSupportParameterInfo()
{
    QVariantMap data;
    // Unsupported features are listed as false and not left out, so that a reader finds a value
    // for them. The two key lists do not overlap; a key put in both would end up true.
    for (const char* key :
         {"supSilentHeight", "supMotionSync", "supBtnPressDelay", "supBtnLiftDelay",
          "supSleepTime", "supLinear", "supRipple", "supSensorAngle", "supGlassOver",
          "supRFStrengthenSwitch", "supSensorMode", "supLowPowerSwitch", "supWireless8KSwitch",
          "supCurLightModel", "supMacro", "supMulMacro", "supKeyScanRate", "supSendPackageType"})
        data.insert(QString::fromLatin1(key), false);
    for (const char* key : {"supKey", "supDPIList", "supCurFwVersion", "supCurDongleFwVersion",
                            "supReturnRate"})
        data.insert(QString::fromLatin1(key), true);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"),
                            data);
}

// ---------------------------------------------------------------------------
// Keys

QVariantMap MouseForTelink::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId)
{
    // Decoding must use the same key set as setKey, or an entry would read back as something other
    // than what was written.
    return MouseKeyEntry::decodeTelink(keyType, p1, p2, p3, keyId,
                                       MouseKeyEntry::TelinkKeys::Standard);
}

bool MouseForTelink::setKey(QVariantMap keyMap)
{
    return writeKey(keyMap, MouseKeyEntry::TelinkKeys::Standard);
}

// Takes the key set as a parameter, so the checks and the address calculation serve other sets
// than the standard one.
bool MouseForTelink::writeKey(const QVariantMap& keyMap, MouseKeyEntry::TelinkKeys keys)
{
    // A map without KeyID yields 0 and therefore addresses the first key.
    const int keyId = keyMap.value(QStringLiteral("KeyID")).toInt();
    const int keyType = keyMap.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap keyInfo = keyMap.value(QStringLiteral("KeyInfo")).toMap();
    // Outside the eleven entries the write would land on the report rate or the
    // DPI block.
    if (!isKeyId(keyId)) {
        qDebug().noquote().nospace() << "setKey: no key " << keyId;
        return false;
    }
    quint8 entry[MouseKeyEntry::Size];
    // The encoder fills the entry while the arguments are evaluated. Since only a pointer to it is
    // passed, writeKeyEntry sees the finished bytes in whatever order that happens. The address is
    // the table start plus the entry size times the key id.
    return writeKeyEntry(MouseKeyEntry::encodeTelink(keyType, keyInfo, m_modifierIndex, m_mouseButtonIndex,
                                                         keys, entry),
                         entry, m_keyAddr + quint32(MouseKeyEntry::Size * keyId));
}

ResultMap MouseForTelink::getKeyInfoList(QVariantList keyIds, int)
{
    const QString failMsg = QStringLiteral("获取矩阵键值信息失败！");
    // All ids are checked before the first read, so one wrong id fails the whole request without
    // any exchange.
    for (const QVariant& id : keyIds) {
        if (!isKeyId(id.toInt())) {
            qDebug().noquote().nospace() << "getKeyInfoList: no key " << id.toInt();
            return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
        }
    }
    QVariantList entries;
    // Nothing asked for is a success and needs no open device.
    if (keyIds.isEmpty())
        return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), entries);
    if (!isOpen("getKeyInfoList"))
        return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
    // One lock for the whole list keeps other exchanges from getting in between the entries.
    QMutexLocker lock(m_protocol->exchangeMutex());
    for (int i = 0; i < keyIds.size(); ++i) {
        const int keyId = keyIds.at(i).toInt();
        if (!readDeviceMemory(KeyReadCount, m_keyAddr + quint32(MouseKeyEntry::Size * keyId))) {
            logFail("getKeyInfoList Fail! ");
            return getReturnResults(QStringLiteral("0"), failMsg, QVariantList());
        }
        // Valid only until the next read refills m_dataBuf, so the entry is decoded within the
        // same round. The position i is handed on besides the key id because ids may come in any
        // order.
        const unsigned char* entry = m_dataBuf + ReplyDataByte;
        entries.append(keyListEntry(i, keyId, entry));
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取矩阵键值信息成功！"), entries);
}

ResultMap MouseForTelink::getKeySupportInfo()
{
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取按键支持信息成功！"),
                            QVariantMap{{QStringLiteral("MaxCodeNum"), 3},
                                        {QStringLiteral("MaxModifyNum"), 3},
                                        {QStringLiteral("HideMouseFunc"), QVariantList()}});
}

// ---------------------------------------------------------------------------
// Macros

ResultMap MouseForTelink::getMacroInfo()
{
    // Lists the slots that hold a macro. The names are made up from the slot number, slot 0 being
    // "Macro1", since the mouse stores none.
    const QString failMsg = QStringLiteral("获取宏信息失败！");
    QVariantList macros;
    // Over Bluetooth LE the slots are not read: the list stays empty.
    if (!isBle() || m_macroListOverBle) {
        if (!isOpen("getMacroInfo"))
            return getReturnResults(QStringLiteral("0"), failMsg, macros);
        QMutexLocker lock(m_protocol->exchangeMutex());
        // One piece per slot is enough, because the length is taken from the start of the record.
        for (int id = 0; id < m_maxMacroNum; ++id) {
            if (!readDeviceMemory(MacroPiece, macroSlotAddress(id))) {
                logFail("getMacroInfo Fail! ");
                // The answer has code 0 but still carries the macros found before the failing
                // slot.
                return getReturnResults(QStringLiteral("0"), failMsg, macros);
            }
            const int length = MouseMacroCodec::storedLength(m_dataBuf + ReplyDataByte);
            // Zero marks an empty slot, and a length beyond the slot cannot belong to a stored
            // record. getMacro applies the same test, so a slot listed here passes it there too if
            // its content has not changed.
            if (length != 0 && length <= m_maxMacroBufLen)
                macros.append(QVariantMap{{QStringLiteral("ID"), id},
                                          {QStringLiteral("Name"),
                                           QStringLiteral("Macro%1").arg(id + 1)}});
        }
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功"), macros);
}

ResultMap MouseForTelink::getMacro(int id)
{
    const QString failMsg = QStringLiteral("获取宏的详细信息失败！");
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "getMacro: no macro slot " << id;
        return failureResult(failMsg);
    }
    if (!isOpen("getMacro"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slotAddress = macroSlotAddress(id);
    // Reads count bytes into the same place of the record. The replacement is as long as what it
    // replaces, so the record keeps its size. The optional pause follows each piece, with the
    // mutex still held.
    const auto readPiece = [&](int offset, int count, QByteArray* record) {
        if (!readDeviceMemory(quint8(count), slotAddress + quint32(offset))) {
            logFail("getMacro Fail! ");
            return false;
        }
        record->replace(offset, count,
                        QByteArray(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), count));
        if (m_macroReadPauseMs > 0)
            Clock::current().sleepMs(m_macroReadPauseMs);
        return true;
    };
    // Created in full slot size, so that each piece finds bytes to replace at its offset; the
    // length test below keeps all offsets inside it.
    QByteArray record(m_maxMacroBufLen, '\0');
    if (!readPiece(0, MacroPiece, &record))
        return failureResult(failMsg);
    // m_dataBuf still holds the first piece here, as no other read has happened since.
    const int length = MouseMacroCodec::storedLength(m_dataBuf + ReplyDataByte);
    if (length == 0 || length > m_maxMacroBufLen)
        return failureResult(QStringLiteral("获取的宏信息不存在！"));
    // For a length of 100, four whole pieces fit: the first is there already, the loop reads those
    // at 24, 48 and 72, and the remaining 4 bytes come from offset 96. For a length of 10 no whole
    // piece fits, the loop does nothing, and the 10 bytes are simply read again from offset 0.
    const int pieces = length / MacroPiece;
    for (int k = 1; k < pieces; ++k) {
        if (!readPiece(MacroPiece * k, MacroPiece, &record))
            return failureResult(failMsg);
    }
    const int rest = length - MacroPiece * pieces;
    if (rest > 0 && !readPiece(MacroPiece * pieces, rest, &record))
        return failureResult(failMsg);
    // Cuts off the zero filling and any bytes the first piece brought from behind the record's
    // end.
    record.truncate(length);
    return decodeMacroRecord(record, id);
}

QVariantMap MouseForTelink::decodeMacroRecord(const QByteArray& record, int id)
{
    // Uses the same record layout as the encoding in setMacro; the two have to change together.
    return MouseMacroCodec::decode(record, id, MouseMacroCodec::telinkRecord());
}

bool MouseForTelink::setMacro(QVariantMap macro)
{
    const int id = macro.value(QStringLiteral("ID")).toInt();
    // Checked before the address is calculated, so that a wrong id cannot direct the write outside
    // the macro slots.
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "setMacro: no macro slot " << id;
        return false;
    }
    QByteArray record;
    // Events that do not fit the slot: nothing is written.
    if (!MouseMacroCodec::encode(macro, m_maxMacroBufLen, MouseMacroCodec::telinkRecord(), &record))
        return false;
    return writeMacroRecord(id, record);
}

bool MouseForTelink::writeMacroRecord(int id, const QByteArray& record)
{
    if (!isOpen("setMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const quint32 slotAddress = macroSlotAddress(id);
    // mid() returns what is left at the end, so a 100-byte record goes out as four pieces of 24
    // and one of 4. A failed piece ends the write, and the pieces before it stay in the slot.
    for (int offset = 0; offset < record.size(); offset += MacroPiece) {
        if (!writeDeviceMemory(slotAddress + quint32(offset), record.mid(offset, MacroPiece))) {
            logFail("setMacro Fail! ");
            return false;
        }
    }
    // The mutex is held during the pause, which keeps other exchanges away from the mouse while it
    // stores the macro.
    Clock::current().sleepMs(MacroStorePauseMs);
    return true;
}

bool MouseForTelink::setMacroName(int, QString)
{
    // The mouse keeps no macro names: a rename stores nothing and must not be
    // shown as done.
    logUnsupported("setMacroName");
    return false;
}

bool MouseForTelink::deleteMacro(int id)
{
    if (!isMacroSlot(id)) {
        qDebug().noquote().nospace() << "deleteMacro: no macro slot " << id;
        return false;
    }
    if (!isOpen("deleteMacro"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // A zero length and repeat word empty the slot; the request goes out in the
    // length of a full piece.
    putMemoryRequest(MacroHeaderSize, macroSlotAddress(id));
    // Sent through the protocol directly because the request is longer than its data: it names 4
    // bytes but has the length of a request with a full piece.
    if (!m_protocol->setDeviceMemory(m_dataBuf, MacroPieceRequest)) {
        logFail("DeleteMacro Fail! ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// DPI levels

quint32 MouseForTelink::dpiBlockAddress() const
{
    // The block has its own address over Bluetooth LE. Reading and writing both ask here, so they
    // cannot end up at different places.
    return isBle() ? m_bleDpiAddr : m_dpiAddr;
}

quint32 MouseForTelink::dpiLevelAddress() const
{
    return isBle() ? m_bleDpiGearAddr : m_dpiGearAddr;
}

bool MouseForTelink::setDPIListInfo(QVariantMap table)
{
    // Over Bluetooth LE the block is split into pieces; otherwise it goes out in a single write.
    return writeDpiList(table, isBle());
}

ResultMap MouseForTelink::getDPIListInfo()
{
    return readDpiList(isBle());
}

bool MouseForTelink::writeDpiList(const QVariantMap& table, bool inPieces, quint16 unusedLevel)
{
    // Checked before any exchange, so a table that fails leaves both the mouse and the remembered
    // list as they were.
    if (!MouseDpiTable::isValid(table)) {
        qDebug().noquote() << "setDPIListInfo: the mouse holds 1 to 7 levels with the current"
                              " one among them";
        return false;
    }
    if (!isOpen("setDPIListInfo"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The new block also covers the three bytes behind the level byte, so their present values are
    // read first and encoded back into it.
    if (!readDeviceMemory(DpiLevelReadCount, dpiLevelAddress())) {
        qDebug().noquote() << "setDPIListInfo Fail 0! ";
        return false;
    }
    // A copy is needed, as the writes below use m_dataBuf again.
    const QByteArray kept(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte + 1),
                          MouseDpiTable::KeptBytes);
    const QByteArray block = MouseDpiTable::encodeScaled(table, DpiUnit, kept, unusedLevel);
    // With a 20-byte block, pieces give writes at offsets 0 and 12, the second of 8 bytes;
    // otherwise the step equals the block size and the loop runs once.
    const int piece = inPieces ? DpiPiece : MouseDpiTable::ScaledBlockSize;
    for (int offset = 0; offset < block.size(); offset += piece) {
        if (!writeDeviceMemory(dpiBlockAddress() + quint32(offset), block.mid(offset, piece))) {
            qDebug().noquote() << "setDPIListInfo Fail! ";
            return false;
        }
    }
    // Reached only when all pieces were written, so the remembered table does not run ahead of a
    // failed write.
    m_dpiListInfo = table;
    // The table write moved the mouse to its current level: the cache follows, so
    // that a later level change is never skipped.
    m_curDpiLevel = table.value(QStringLiteral("CurDpiGear")).toInt();
    return true;
}

ResultMap MouseForTelink::readDpiList(bool inPieces)
{
    // Both forms read the same 24 bytes and differ only in how many requests they take.
    if (inPieces)
        return readDpiList({DpiPiece, DpiPiece}, MouseDpiTable::MaxLevels);
    return readDpiList({MouseDpiTable::ScaledReadCount}, MouseDpiTable::MaxLevels);
}

// Collects the block piece by piece and decodes it once it is complete. shownLevels limits the
// listed values only; Size still comes from the mouse's own count byte.
ResultMap MouseForTelink::readDpiList(const QList<int>& pieces, int shownLevels)
{
    const QString failMsg = QStringLiteral("获取DPI信息失败！");
    if (!isOpen("getDPIListInfo"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Zero-filled, so bytes that a shorter list of pieces does not reach have a defined value when
    // decoded.
    unsigned char block[MouseDpiTable::ScaledReadCount] = {};
    int offset = 0;
    for (int piece : pieces) {
        // Keeps the copy inside the block: pieces of 20 and 20 would become 20 and 4, and anything
        // after that ends the loop.
        piece = qMin(piece, MouseDpiTable::ScaledReadCount - offset);
        if (piece <= 0)
            break;
        if (!readDeviceMemory(quint8(piece), dpiBlockAddress() + quint32(offset)))
            return failureResult(failMsg);
        // Saved at once, because the next piece arrives in the same buffer.
        std::memcpy(block + offset, m_dataBuf + ReplyDataByte, size_t(piece));
        offset += piece;
    }
    const QVariantList levels = MouseDpiTable::decodeScaled(block, DpiUnit).mid(0, shownLevels);
    // One list serves both axes, in line with supXY being false. The mouse counts from 0: a level
    // byte of 2 is level 3, a count byte of 4 means five levels.
    const QVariantMap table{{QStringLiteral("DPIListX"), levels},
                            {QStringLiteral("DPIListY"), levels},
                            {QStringLiteral("CurDpiGear"), block[MouseDpiTable::CurrentLevelByte] + 1},
                            {QStringLiteral("Size"), block[MouseDpiTable::LevelCountByte] + 1}};
    // setCurDPIGear takes the DPI values for its signal from this table.
    m_dpiListInfo = table;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI信息成功！"), table);
}

bool MouseForTelink::setCurDPIGear(int level)
{
    // Asking for the level already remembered succeeds without an exchange or a signal, and
    // without an open device.
    if (level == m_curDpiLevel)
        return true;
    if (level < 1 || level > MouseDpiTable::MaxLevels) {
        qDebug().noquote().nospace() << "setCurDPIGear: no DPI level " << level;
        return false;
    }
    if (!isOpen("setCurDPIGear"))
        return false;
    // Filled while the lock is held and sent after it is released. It stays empty if the
    // remembered table has no values for the level.
    QVariantMap notice;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        const quint32 address = dpiLevelAddress();
        if (!readDeviceMemory(DpiLevelReadCount, address)) {
            qDebug().noquote() << "setDPIGearInfo Fail! ";
            return false;
        }
        // The three bytes behind the level byte stay as read.
        QByteArray group(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte),
                         DpiLevelWriteCount);
        // The mouse counts levels from 0, so level 3 is written as 2.
        group[0] = char(level - 1);
        if (!writeDeviceMemory(address, group)) {
            qDebug().noquote() << "setDPIGearInfo Fail! ";
            return false;
        }
        m_curDpiLevel = level;
        const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
        const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
        // If no DPI table has been read or written yet, both lists are empty: the switch still
        // succeeds, but no signal is sent.
        if (level <= listX.size() && level <= listY.size())
            notice = {{QStringLiteral("DeviceName"), m_deviceName},
                      {QStringLiteral("DpiLevel"), level},
                      {QStringLiteral("DpiX"), listX.at(level - 1)},
                      {QStringLiteral("DpiY"), listY.at(level - 1)}};
    }
    if (!notice.isEmpty())
        emit emitDpiChange(notice);
    return true;
}

ResultMap MouseForTelink::getCurDPIGear()
{
    const QString failMsg = QStringLiteral("获取DPI当前档位错误！");
    if (!isOpen("getCurDPIGear"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(DpiLevelReadCount, dpiLevelAddress())) {
        qDebug().noquote() << "getCurDPIGear Fail! ";
        return failureResult(failMsg);
    }
    const int level = m_dataBuf[ReplyDataByte] + 1;
    // Brings the remembered level in line with the mouse, where it may have been changed by hand,
    // before setCurDPIGear compares with it again.
    m_curDpiLevel = level;
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI当前档位成功！"),
                            QVariantMap{{QStringLiteral("CurDpiGear"), level}});
}

ResultMap MouseForTelink::getDPISupportInfo()
{
    // These limits have to agree with the DPI code above: seven levels, values in units of DpiUnit
    // and one list for both axes.
    const QVariantMap data{{QStringLiteral("MaxGear"), 7},
                           {QStringLiteral("MaxValue"), 4000},
                           {QStringLiteral("MinValue"), 50},
                           {QStringLiteral("Type"), 0},
                           {QStringLiteral("StepValue"), 50},
                           {QStringLiteral("supXY"), false},
                           {QStringLiteral("ScaleValueList"),
                            QVariantList{800, 1000, 1200, 1600, 2400, 3200, 4000}}};
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取DPI支持数据成功"), data);
}

ResultMap MouseForTelink::getBleDPISupportInfo()
{
    // The class name in the call fixes it to this version, even if a derived class overrides
    // getDPISupportInfo.
    return MouseForTelink::getDPISupportInfo();
}

// ---------------------------------------------------------------------------
// Multi-device switching

QVector<int> MouseForTelink::getDeviceRFBuffer(int size)
{
    // The size counts bytes, while the result holds one word for four bytes. An empty result
    // stands for a size of 0 or less, a closed device or a failed read.
    if (size <= 0)
        return {};
    if (!isOpen("getDeviceRFBuffer"))
        return {};
    QMutexLocker lock(m_protocol->exchangeMutex());
    // A size of 40 makes one piece of 24 and a rest of 16 at offset 24.
    const int pieces = size / RfPiece;
    const int rest = size - RfPiece * pieces;
    QByteArray buffer;
    const auto readPiece = [&](int offset, int count) {
        if (!readDeviceMemory(quint8(count), m_rfBufferAddr + quint32(offset)))
            return false;
        // The whole 24 bytes of the reply, also behind a shorter read.
        buffer.append(reinterpret_cast<const char*>(m_dataBuf + ReplyDataByte), RfPiece);
        return true;
    };
    // The flag ends the loop at the first failed piece and also skips the rest, so a partial
    // buffer is not turned into words.
    bool read = true;
    for (int k = 0; k < pieces && read; ++k)
        read = readPiece(RfPiece * k, RfPiece);
    if (read && rest > 0)
        read = readPiece(RfPiece * pieces, rest);
    if (!read) {
        logFail("getDeviceRFBuffer Fail! ");
        return {};
    }
    // The words are the radio addresses of the paired hosts: they are not logged.
    QVector<int> words;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData());
    // Words are stored low byte first: 78 56 34 12 in hexadecimal becomes 0x12345678. A size that
    // is no multiple of four still yields a last full word; with 30, it takes bytes 28 to 31,
    // which exist because the buffer grows by 24 bytes per read.
    for (int i = 0; i < size; i += WordSize)
        words.append(int(quint32(bytes[i]) | (quint32(bytes[i + 1]) << 8)
                         | (quint32(bytes[i + 2]) << 16) | (quint32(bytes[i + 3]) << 24)));
    return words;
}

int MouseForTelink::getDeviceID()
{
    if (!isOpen("getDeviceID"))
        return -1;
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!readDeviceMemory(HostReadCount, m_deviceIdAddr)) {
        logFail("getDeviceID Fail! ");
        return -1;
    }
    // Only the first of the 24 bytes is the id. Being a byte it cannot be negative, which leaves
    // -1 free to report failure.
    return m_dataBuf[ReplyDataByte];
}

bool MouseForTelink::changeDeviceIndex(const int& index)
{
    if (!isOpen("changeDeviceIndex"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const uint16_t none = 0;
    // The index is the only argument that varies, and it is sent as a single byte.
    if (!m_protocol->setTelinkLWSwitchPairDongle(0, none, 0, uint8_t(index))) {
        logWithValue("changeDeviceIndex Fail! ", 0);
        return false;
    }
    return true;
}

bool MouseForTelink::setDeviceArray(QVector<int>& order)
{
    // The mouse keeps eight link bytes: a longer arrangement cannot be stored.
    if (order.size() > LinkCount + 1) {
        qDebug().noquote().nospace() << "setDeviceArray: " << order.size()
                                     << " hosts, the mouse links at most " << LinkCount + 1;
        return false;
    }
    if (!isOpen("setDeviceArray"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Clearing leaves the link bytes that the loop does not fill empty, so a short arrangement
    // ends where its links end.
    clearDataBuf();
    // Each link joins two neighbours, so n hosts need n - 1 bytes. The order 2, 5, 1 puts 0xAA (5
    // after 2) into byte 3 and 0x8D (1 after 5) into byte 4. An order of one host or none sends no
    // links.
    for (int i = 1; i < order.size(); ++i)
        m_dataBuf[LinkFirstByte + i - 1] = linkByte(order.at(i - 1), order.at(i));
    // The reply lands in the buffer: anything but status 1 is a refusal.
    if (!m_protocol->setMouseDgMatrixInfo(m_dataBuf) || m_dataBuf[ReplyStatusByte] != StatusDone) {
        logWithValue("setDeviceArray Fail! ", 0);
        return false;
    }
    return true;
}

QVector<int> MouseForTelink::getDeviceArray()
{
    if (!isOpen("getDeviceArray"))
        return {};
    // The links are copied out under the lock; putting them in order afterwards needs neither the
    // buffer nor the mutex.
    QList<quint8> links;
    {
        QMutexLocker lock(m_protocol->exchangeMutex());
        clearDataBuf();
        // A reply whose status is not 1 carries no link bytes.
        if (!m_protocol->getMouseDgMatrixInfo(m_dataBuf)
            || m_dataBuf[ReplyStatusByte] != StatusDone) {
            logWithValue("getDeviceArray Fail! ", 0);
            return {};
        }
        for (int i = 0; i < LinkCount; ++i) {
            const quint8 link = m_dataBuf[LinkReplyByte + i];
            if (link != NoLink && link != ErasedLink)
                links.append(link);
        }
    }
    if (links.isEmpty())
        return {};
    // A host that is its own neighbour has none on that side. Both walks below rely on this to
    // find the ends of the chain.
    int successor[HostCount];
    int predecessor[HostCount];
    for (int id = 0; id < HostCount; ++id)
        successor[id] = predecessor[id] = id;
    for (quint8 link : links) {
        // 0xAA gives current 2 and next 5.
        const int current = link & HostIdMask;
        const int next = (link >> NextIdShift) & HostIdMask;
        // A link from a host to itself says nothing about the order and is passed over.
        if (current == next)
            continue;
        if (link & LinkForward) {
            successor[current] = next;
            predecessor[next] = current;
        } else {
            // Without the direction bit the link reads the other way round: 0x2A, again with
            // current 2 and next 5, puts host 2 after host 5.
            successor[next] = current;
            predecessor[current] = next;
        }
    }
    // Links that form a cycle have no head: the walk back stops before a host it
    // met already, and the walk forward names each host once, eight at most.
    int head = links.first() & HostIdMask;
    bool seen[HostCount] = {};
    seen[head] = true;
    while (predecessor[head] != head && !seen[predecessor[head]]) {
        head = predecessor[head];
        seen[head] = true;
    }
    QVector<int> arrangement;
    bool listed[HostCount] = {};
    // The last host is its own successor and is listed already, which ends the loop: 2, 5, 1 for
    // the example above. Hosts without a link to this chain are not in the result.
    for (int id = head; !listed[id]; id = successor[id]) {
        arrangement.append(id);
        listed[id] = true;
    }
    return arrangement;
}

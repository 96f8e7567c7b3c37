/*
 * Carries the keyboard's memory exchanges over one shared buffer, m_dataBuf, and builds several
 * state reads and the configuration switch on them. A state read checks that a protocol exists,
 * takes the exchange lock, has the configuration's addresses settled where it depends on them,
 * then reads and decodes the reply before another exchange can overwrite it. Caches follow the
 * configuration the addresses point at, so both an address move and a switch empty them. The
 * low-level helpers take no lock themselves and rely on the caller holding it.
 */
#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "Clock.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

using namespace BaseDevicePrivate;

namespace {

constexpr int SwitchPauseMs = 300;
// 22 chunks of 24 bytes are 528 bytes, or 132 entries of 4 bytes: exactly one entry for each of
// the LightPositions. These numbers must change together, or a position that passes the range
// check could index past the list that was read.
constexpr int LightChunks = 22;
constexpr int LightChunkBytes = 24;
constexpr int LightEntryBytes = 4;
constexpr quint32 CustomLightBlockSize = 1024;

} // namespace

KeyBoard::KeyBoard(QString deviceName, QString connectType, QObject* parent)
    : BaseDevice(deviceName, connectType, parent)
{
}

// ---------------------------------------------------------------------------
// Memory helpers

bool KeyBoard::readMemory(quint8 count, quint32 address)
{
    // Without the read command the protocol "succeeds" and leaves the request in
    // the buffer: those bytes must never be taken for memory contents.
    if (!m_protocol->commands().contains(CmdMemoryRead)) {
        clearDataBuf();
        return false;
    }
    return readDeviceMemory(count, address);
}

// Points into the shared buffer, so the bytes last only until the next request is built there.
// Copy or decode them before another read or write.
const unsigned char* KeyBoard::memoryData() const
{
    return m_dataBuf + ReplyDataByte;
}

// The count byte in the request and the length of the frame are separate: with 4 data bytes and a
// count of 8, the request announces 8 while the frame length covers only the 4. A negative count
// means the size of the data.
bool KeyBoard::writeMemory(quint32 address, const QByteArray& data, int count)
{
    // Checked before the buffer is touched, so an oversized block fails with nothing sent.
    if (data.size() > DataBufSize - RequestDataByte)
        return false;
    putMemoryRequest(static_cast<quint8>(count < 0 ? data.size() : count), address);
    std::memcpy(m_dataBuf + RequestDataByte, data.constData(), size_t(data.size()));
    return m_protocol->setDeviceMemory(m_dataBuf,
                                       static_cast<quint8>(RequestDataByte + data.size()));
}

bool KeyBoard::ensureConfiguration(const char* operation)
{
    if (m_curConfigId >= 0) {
        // A configuration the keyboard reported by itself is known without a
        // read, but its addresses may not have been computed yet.
        if (m_addressConfiguration != m_curConfigId)
            getCurConfigAdd(m_curConfigId + 1);
        return true;
    }
    // No configuration is known yet, so the keyboard has to be asked; only the code "1" lets the
    // caller go on to use a configuration-relative address.
    const ResultMap current = getCurConfig();
    if (current.value(QStringLiteral("code")).toString() == QLatin1String("1"))
        return true;
    qDebug().noquote().nospace() << operation
                                 << ": the current configuration could not be read; nothing sent";
    return false;
}

int KeyBoard::getCurConfigAdd(int configNo)
{
    if (configNo >= 1 && configNo <= ConfigRows) {
        // The key and trigger caches hold the records of the configuration the
        // addresses pointed at: moving to another one (a switch the keyboard
        // reported by itself, say) leaves them stale.
        if (m_addressConfiguration != -1 && m_addressConfiguration != configNo - 1)
            dropConfigurationCaches();
        // Numbers here start at 1 but the note starts at 0, like m_curConfigId: configNo 3 is kept
        // as 2. A number out of range changes neither note nor caches, and recomputing the same
        // configuration keeps the caches.
        m_addressConfiguration = configNo - 1;
    }
    return BaseDevice::getCurConfigAdd(configNo);
}

void KeyBoard::dropConfigurationCaches()
{
    for (QVariantMap& cache : m_keyInfoCache)
        cache.clear();
    m_triggerInfoCache.clear();
    m_macroInfoCache.clear();
}

// The caller holds the exchange lock, so nothing else can change the word between the read and the
// write. readCount must be at least 4, since four reply bytes are copied. In the log, "Fail 0!"
// marks the read and "Fail!" the write.
bool KeyBoard::rewriteWord(const char* operation, quint8 readCount, quint32 address,
                           const std::function<void(unsigned char*)>& change)
{
    if (!readMemory(readCount, address)) {
        logWithValue(QByteArray(operation).append(" Fail 0! ").constData(), false);
        return false;
    }
    // A local copy is needed because the write builds its request in the same buffer the reply
    // lies in.
    unsigned char word[4];
    std::memcpy(word, memoryData(), sizeof word);
    change(word);
    if (!writeMemory(address, QByteArray(reinterpret_cast<const char*>(word), sizeof word))) {
        logWithValue(QByteArray(operation).append(" Fail! ").constData(), false);
        return false;
    }
    return true;
}

ResultMap KeyBoard::readWord(const char* operation, int setting, quint32 address,
                             const QString& okMsg, const QString& failMsg,
                             const std::function<QVariantMap(const unsigned char*)>& fields)
{
    if (!hasProtocol(m_protocol, operation))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (setting >= 0) {
        if (!ensureConfiguration(operation))
            return failureResult(failMsg);
        // Looked up only after ensureConfiguration, which may have just moved the addresses.
        address = m_settingAddr[setting];
    }
    if (!readMemory(8, address)) {
        logWithValue(QByteArray(operation).append(" Fail! ").constData(), false);
        return failureResult(failMsg);
    }
    return getReturnResults(QStringLiteral("1"), okMsg, fields(memoryData()));
}

// ---------------------------------------------------------------------------
// State reads

ResultMap KeyBoard::getDevicePerformanceMode()
{
    const QString failMsg = QStringLiteral("获取设备性能模式失败！");
    if (!hasProtocol(m_protocol, "getDevicePerformanceMode"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    // The lock spans both queries, so no other exchange falls between them. Evaluation mode takes
    // precedence: State 1 answers ModeID 3 without asking for the performance mode, and any other
    // State answers the ModeID read from the keyboard.
    const ResultMap evaluation = getEvaluationMode();
    if (evaluation.value(QStringLiteral("code")).toInt() != 1)
        return failureResult(failMsg);
    int mode = 3;
    if (evaluation.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("State")).toInt()
        != 1) {
        const ResultMap performance = getPerformanceMode();
        if (performance.value(QStringLiteral("code")).toInt() != 1)
            return failureResult(failMsg);
        mode = performance.value(QStringLiteral("DataMap"))
                   .toMap()
                   .value(QStringLiteral("ModeID"))
                   .toInt();
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备性能模式成功！"),
                            QVariantMap{{QStringLiteral("ModeID"), mode}});
}

ResultMap KeyBoard::getReturnRate()
{
    const QString failMsg = QStringLiteral("获取汇报率信息失败！");
    if (!hasProtocol(m_protocol, "getReturnRate"))
        return failureResult(failMsg);
    QMutexLocker lock(m_protocol->exchangeMutex());
    if (!ensureConfiguration("getReturnRate"))
        return failureResult(failMsg);
    if (!readMemory(8, settingAddress(ReturnRateSetting))) {
        logWithValue("getReturnRate Fail! ", false);
        return failureResult(failMsg);
    }
    const unsigned char* m = memoryData();
    // A rate byte that m_returnRateIndex does not hold is answered as 0, not as a failure.
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取汇报率信息成功！"),
                            QVariantMap{{QStringLiteral("WirelessReturnRate"),
                                         m_returnRateIndex.value(m[0], 0)},
                                        {QStringLiteral("Wireless8KSwitch"), int(m[1])},
                                        {QStringLiteral("WiredReturnRate"),
                                         m_returnRateIndex.value(m[2], 0)}});
}

ResultMap KeyBoard::getCustomLightModel(int mode, QVariantList positions)
{
    const QString failMsg = QStringLiteral("获取灯效模式详细信息失败！");
    const QVariantList none;
    if (!hasProtocol(m_protocol, "getCustomLightModel"))
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    // A mode outside the custom slots has no colour table.
    if (mode < 0 || mode >= m_maxLightNum) {
        qDebug().noquote().nospace() << "getCustomLightModel: no custom light mode " << mode;
        return getReturnResults(QStringLiteral("0"), failMsg, none);
    }
    // A position outside the light table would be answered from beyond it.
    for (const QVariant& position : positions) {
        const int p = position.toInt();
        if (p < 0 || p >= LightPositions) {
            qDebug().noquote().nospace() << "getCustomLightModel: no light at position " << p;
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        }
    }
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Mode 2, position 7 lies at 2 * 1024 + 7 * 4 = 2076 bytes from the table start, and is read
    // as entry 1 of chunk 1. The fourth byte of an entry is left out of the answer.
    const quint32 base = m_customLightModeAddr + CustomLightBlockSize * quint32(mode);
    QVariantList lights;
    for (int chunk = 0; chunk < LightChunks; ++chunk) {
        // One failed chunk discards the colours already read; failures answer an empty list, never
        // a partial one.
        if (!readMemory(LightChunkBytes, base + quint32(LightChunkBytes * chunk)))
            return getReturnResults(QStringLiteral("0"), failMsg, none);
        const unsigned char* m = memoryData();
        for (int entry = 0; entry < LightChunkBytes / LightEntryBytes; ++entry) {
            const unsigned char* e = m + LightEntryBytes * entry;
            lights.append(QVariantMap{{QStringLiteral("R"), int(e[0])},
                                      {QStringLiteral("G"), int(e[1])},
                                      {QStringLiteral("B"), int(e[2])}});
        }
    }
    QVariantList answer;
    // Answers in the order asked, repeating duplicates. An empty request still reads the whole
    // table and succeeds with an empty list.
    for (const QVariant& position : positions)
        answer.append(lights.at(position.toInt()));
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取灯效模式详细信息成功！"),
                            answer);
}

// ---------------------------------------------------------------------------
// Configuration switch

bool KeyBoard::setCurConfig(int index)
{
    // The device core has blocks for configurations 0 to 3 only: another index
    // would leave every address on the old configuration while the keyboard
    // reports the new one.
    if (!isConfigId(index)) {
        qDebug().noquote().nospace() << "setCurConfig: no configuration " << index;
        return false;
    }
    // Choosing the configuration already current succeeds without an exchange or a pause, even
    // when there is no protocol.
    if (index == m_curConfigId)
        return true;
    if (!hasProtocol(m_protocol, "setCurConfig"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    // Emptied before the outcome is known: after a failed switch the caches merely have to be read
    // again.
    dropConfigurationCaches();
    const bool switched = BaseDevice::setCurConfig(index);
    if (switched)
        m_curConfigId = index;
    // Runs after a failed switch too, and with the lock still held, so no other exchange under
    // that lock starts during the pause.
    Clock::current().sleepMs(SwitchPauseMs);
    return switched;
}

